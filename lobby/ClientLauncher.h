#pragma once
// Starts the table client with the 13-field command line, answers it on the lobby link, posts
// the lobby's orders to it, and tells what it reports: connected, seated, refused, the screen
// handed back, ended. Every message is logged in both directions.

#include <QObject>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <functional>

#include "ClientCommandLine.h"
#include "platform/UnixLobbyLink.h"

namespace sorvik::lobby {

class ClientLauncher : public QObject {
public:
    enum class Event {
        Started,       // the process runs
        Connected,     // connected to the server, login sent
        Seated,        // the login was accepted
        Refused,       // the login was refused (the client shows why, then ends)
        Reconnecting,  // at the table, the link was lost: the client tries again
        ScreenBack,    // the client handed the screen back to the lobby
        ScreenTaken,   // the client asked the lobby to step aside (minimise)
        Ended,         // the process ended (ExitCode(), Crashed())
        FailedToStart,
    };

    // `linkFolder` empty: the default lobby-link folder.
    ClientLauncher(QString clientPath, QString linkFolder = {}, QObject* parent = nullptr);
    ~ClientLauncher() override;

    // Registers the lobby's window under the title the client will look for.
    void RegisterAs(const QString& title);
    // Starts the client; refused (false) while one runs or when a field holds a "$".
    bool Launch(const ClientFields& fields);
    bool Running() const { return client_.state() != QProcess::NotRunning; }
    // Posts `message` to the client's window and logs whether it was there.
    void PostOrder(uint32_t message, uint32_t wParam, const QString& fallbackTitle);
    bool FindClientWindow(const QString& fallbackTitle);
    // Ends the client, if it runs.
    void Stop();
    void Unregister() { link_.Unregister(); }

    int ExitCode() const { return exitCode_; }
    bool Crashed() const { return crashed_; }
    bool EverSeated() const { return seated_; }
    QString Folder() const { return link_.Folder(); }
    QString LinkProblem() const { return link_.Problem(); }

    std::function<void(const QString&)> log;
    std::function<void(Event)> onEvent;

private:
    void OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
    QString TargetTitle(const QString& fallback) const { return started_ ? clientTitle_ : fallback; }
    void Log(const QString& text) {
        if (log) log(text);
    }
    void Tell(Event e) {
        if (onEvent) onEvent(e);
    }

    UnixLobbyLink link_;
    QProcess client_;
    QString clientPath_;
    QString registeredTitle_;
    bool registered_ = false;
    QString clientTitle_;  // the title the running client was given
    bool started_ = false;
    int loginStage_ = 0;  // what the client has told of its login (see DescribeReceived)
    bool seated_ = false;
    int exitCode_ = 0;
    bool crashed_ = false;
};

}  // namespace sorvik::lobby
