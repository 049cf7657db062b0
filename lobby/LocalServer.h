#pragma once
// A game server and its video relay run by the lobby: the computer's table (on a loopback
// address of its own) or a game the player hosts for friends. The server picks free ports and
// says which in its log; the relay listens at port 8888 of the same address, where the
// clients look for it.

#include <QHostAddress>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace sorvik::lobby {

struct LocalServerOptions {
    QString programDir;    // where sorvik-server and sorvik-relay are
    QHostAddress address;  // where to listen
    int port = 0;          // the game port; 0: a free one
    int bots = 3;          // bots per table
    QString secretFile;    // the secret the keys are issued under
    QString database;      // --database; empty: none
    QString control;       // --control; empty: the server's default
    QString seed;          // --seed, for a reproducible table; empty: none
};

class LocalServer : public QObject {
public:
    explicit LocalServer(QObject* parent = nullptr);
    ~LocalServer() override;

    // Starts both. `ready(true, "")` once the server listens (with Port() and LobbyPort() known),
    // `ready(false, why)` when it ended or did not listen within 15 s.
    void Start(const LocalServerOptions& options, std::function<void(bool ok, const QString& why)> ready);
    // Stops both: the server tells every table it is closing first.
    void Stop();
    bool Running() const { return server_.state() != QProcess::NotRunning; }
    bool RelayRunning() const { return relay_.state() != QProcess::NotRunning; }
    int Port() const { return port_; }
    int LobbyPort() const { return lobbyPort_; }
    // The SHA-256 fingerprint of the lobby interface's certificate (hex), as the server said.
    QByteArray Fingerprint() const { return fingerprint_; }
    const LocalServerOptions& Options() const { return options_; }
    // The last lines the server wrote, for a message when it failed.
    QString LastLines() const { return tail_.join(u'\n'); }
    // Called when the server ends on its own (not through Stop), with its last lines.
    std::function<void(const QString& why)> onEnded;

    // The key the secret in `secretFile` issues to `name` (as sorvik-server --issue-key
    // prints it), or empty when the file holds no secret.
    static QString IssueKey(const QString& secretFile, const QString& name);
    // A loopback address of its own (127.x.y.z, never 127.0.0.1) where the relay's port 8888 is
    // free, so that tables side by side (two users, or a test beside a demo) never meet at one
    // relay. Null when none was found.
    static QHostAddress FreeLoopbackAddress();
    // A fresh 32-byte secret, hex, in a new file only the user can read. False when it could
    // not be written.
    static bool WriteSecret(const QString& path);

private:
    void ReadServerOutput();
    void Finish(bool ok, const QString& why);

    LocalServerOptions options_;
    QByteArray fingerprint_;
    QProcess server_, relay_;
    QByteArray pending_;
    QStringList tail_;
    int port_ = 0, lobbyPort_ = 0;
    bool stopping_ = false;
    std::function<void(bool, const QString&)> ready_;
};

}  // namespace sorvik::lobby
