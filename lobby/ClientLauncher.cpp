/*
 * Starts the table client as a child process and connects three things around it: the lobby link,
 * on which the lobby's window is registered under the title the client will look for; the
 * process's signals; and the messages the client posts back, which become Events. Launch must run
 * before TargetTitle switches from the caller's fallback title to the title the client was given.
 * Both the log and onEvent callbacks are optional.
 */
#include "ClientLauncher.h"

#include <QProcessEnvironment>
#include <cstdio>

#include "LobbyMessages.h"
#include "session/core/CommandLine.h"

namespace sorvik::lobby {
namespace {
QString Quoted(const QString& text) { return u'"' + text + u'"'; }
}  // namespace

ClientLauncher::ClientLauncher(QString clientPath, QString linkFolder, QObject* parent)
    : QObject(parent), link_(std::move(linkFolder)), clientPath_(std::move(clientPath)) {
    // The client's output goes to our standard error, so standard output carries only the log.
    client_.setProcessChannelMode(QProcess::MergedChannels);
    // With merged channels, everything the client writes to either stream arrives here. It is
    // flushed on each read so it interleaves with our own output as it happens.
    connect(&client_, &QProcess::readyReadStandardOutput, this, [this] {
        const QByteArray bytes = client_.readAllStandardOutput();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    });
    connect(&client_, &QProcess::started, this, [this] {
        Log(QStringLiteral("client started (pid %1)").arg(client_.processId()));
        Tell(Event::Started);
    });
    // Only a failed start is reported here. A client that crashes later is told by the finished
    // handler, through CrashExit.
    connect(&client_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        Log("client failed to start: " + client_.errorString());
        Tell(Event::FailedToStart);
    });
    // crashed_ and exitCode_ are set before Ended is told, so an onEvent handler can already read
    // ExitCode() and Crashed().
    connect(&client_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        crashed_ = status == QProcess::CrashExit;
        exitCode_ = code;
        Log(crashed_ ? QStringLiteral("client ended by a signal")
                     : QStringLiteral("client exited with code %1").arg(code));
        Tell(Event::Ended);
    });
    link_.onMessage = [this](uint32_t message, uint32_t wParam, uint32_t lParam) {
        OnMessage(message, wParam, lParam);
    };
}

// Stop can block for up to four seconds while the client is made to end. Only then is the lobby's
// window taken off the link.
ClientLauncher::~ClientLauncher() {
    Stop();
    link_.Unregister();
}

// The call is skipped only for a title already registered successfully, so a failed registration
// is tried again on every call.
void ClientLauncher::RegisterAs(const QString& title) {
    if (registered_ && title == registeredTitle_) return;
    registered_ = link_.Register(title);
    registeredTitle_ = title;
    if (registered_) {
        Log("registered as " + Quoted(title));
    } else {
        Log("could not register as " + Quoted(title) +
            " (another live window holds it, or the folder path is too long)");
    }
}

bool ClientLauncher::Launch(const ClientFields& fields) {
    if (Running()) {
        Log(QStringLiteral("client already running (pid %1)").arg(client_.processId()));
        return false;
    }
    // FieldWithTerminator is 1-based, hence bad - 1. For example, a "$" in the proxy host gives 7,
    // which is logged as "field 7 (proxy host)".
    if (const int bad = FieldWithTerminator(fields)) {
        Log(QStringLiteral("client not started: field %1 (%2) holds a \"$\"")
                .arg(bad)
                .arg(QString::fromLatin1(FieldNames()[bad - 1])));
        return false;
    }
    // The client finds the lobby by the title these fields give it.
    RegisterAs(LobbyWindowTitle(fields));
    clientTitle_ = ClientWindowTitle(fields);
    // The login stage and seated flag start over for each run, so stages reached by an earlier
    // client do not turn this client's first messages into the wrong events.
    started_ = true;
    loginStage_ = 0;
    seated_ = false;
    // The key goes in the client's environment, which only this user can read, and field 2
    // holds a placeholder: an argument list is there for every user of the machine to see.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited copy of the variable is dropped, so a key from the lobby's own environment
    // never reaches a client whose fields carry none.
    environment.remove(QString::fromLatin1(kLoginKeyVariable));
    if (!fields.loginKey.isEmpty()) environment.insert(QString::fromLatin1(kLoginKeyVariable), fields.loginKey);
    // The client meets this lobby in its link folder.
    environment.insert(QStringLiteral("SORVIK_WINDOW_DIR"), link_.Folder());
    client_.setProcessEnvironment(environment);
    Log("starting " + clientPath_ + " with " + MaskedClientCommandLine(fields) +
        (fields.loginKey.isEmpty() ? QString() : QStringLiteral(" (the key in its environment)")));
    // The whole line is one argument, with the key placeholder in field 2.
    client_.start(clientPath_, {BuildClientCommandLine(WithKeyHandedOver(fields))});
    return true;
}

// DescribeReceived may advance loginStage_ through the pointer, so the stage is taken beforehand.
// Events are then chosen by the step: 0 to 1 gives Connected, 1 to 2 gives Seated, and message 22
// at stage 1 or 2 gives Refused or Reconnecting. System commands only report the screen and
// return.
void ClientLauncher::OnMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
    const int before = loginStage_;
    Log("received " + DescribeReceived(message, wParam, lParam, &loginStage_));
    if (message == kWmSysCommand) {
        if (wParam == kScRestore) Tell(Event::ScreenBack);
        if (wParam == kScMinimize) Tell(Event::ScreenTaken);
        return;
    }
    if (message == 771 && before == 0 && loginStage_ == 1) Tell(Event::Connected);
    if (message == 771 && before == 1 && loginStage_ == 2) {
        seated_ = true;
        Tell(Event::Seated);
    }
    if (message == 22 && before == 1) Tell(Event::Refused);
    if (message == 22 && before == 2) Tell(Event::Reconnecting);
}

void ClientLauncher::PostOrder(uint32_t message, uint32_t wParam, const QString& fallbackTitle) {
    const QString title = TargetTitle(fallbackTitle);
    const QString order = DescribeOrder(message, wParam);
    if (link_.Post(title, message, wParam, 0)) {
        Log("sent " + order + " to " + Quoted(title));
    } else {
        Log("not sent " + order + ": no window " + Quoted(title));
    }
}

bool ClientLauncher::FindClientWindow(const QString& fallbackTitle) {
    const QString title = TargetTitle(fallbackTitle);
    const bool found = link_.FindWindow(title);
    Log("client window " + Quoted(title) + (found ? " found" : " not found"));
    return found;
}

// The client is asked to terminate first and is killed only if it has not finished within 3 s. It
// is then given 1 s more.
void ClientLauncher::Stop() {
    if (!Running()) return;
    Log(QStringLiteral("stopping the client (pid %1)").arg(client_.processId()));
    client_.terminate();
    if (!client_.waitForFinished(3000)) {
        client_.kill();
        client_.waitForFinished(1000);
    }
}

}  // namespace sorvik::lobby
