/*
 * Runs sorvik-server as a child process and reads its stderr one line at a time to learn its game
 * port, lobby port and certificate fingerprint. Once both ports are known, it starts sorvik-relay
 * at port 8888 of the same address. Start stores a one-shot ready callback. Finish hands that
 * callback one result and then clears it, so any later log line, exit or timeout does nothing.
 * Stop terminates both children, and stopping_ keeps the finished handler from reporting an end
 * the lobby asked for.
 */
#include "LocalServer.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpServer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

#include "protocol/LoginKeys.h"

namespace sorvik::lobby {
namespace {
// How long Start waits for both listening lines before it fails; the failure message shows the
// value in seconds.
constexpr int kStartMs = 15000;
// How many of the server's most recent log lines LastLines keeps for error messages.
constexpr int kTailLines = 12;
}  // namespace

LocalServer::LocalServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QProcess::readyReadStandardError, this, [this] { ReadServerOutput(); });
    connect(&server_, &QProcess::finished, this, [this] {
        ReadServerOutput();
        // While ready_ is still set, start-up has not succeeded, so an exit now is a start
        // failure. After success, an exit that Stop did not cause goes to onEnded instead.
        if (ready_) return Finish(false, tr("the server ended before it listened:\n%1").arg(LastLines()));
        if (!stopping_ && onEnded) onEnded(LastLines());
    });
    connect(&server_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failure to launch while start-up is pending is reported here; the finished
        // handler deals with exits.
        if (e == QProcess::FailedToStart && ready_)
            Finish(false, tr("sorvik-server could not be started: %1").arg(server_.errorString()));
    });
    // The relay's output is not parsed, so it goes straight to the lobby's own stdout and stderr.
    relay_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Should the lobby end without stopping them (killed, or its display gone), the server and
    // the relay get SIGTERM: the server then tells its tables it is closing.
    for (QProcess* p : {&server_, &relay_}) p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Destruction stops both children, so neither outlives this object.
LocalServer::~LocalServer() { Stop(); }

void LocalServer::Start(const LocalServerOptions& o, std::function<void(bool, const QString&)> ready) {
    options_ = o;
    ready_ = std::move(ready);
    // Ports are zeroed so that success waits for listening lines from this run, not an earlier
    // one.
    port_ = lobbyPort_ = 0;
    stopping_ = false;
    tail_.clear();
    const QString host = o.address.toString();
    // A port of 0 becomes "auto" and the server chooses one; for example, o.port 24000 passes
    // "24000".
    QStringList args{"--listen",      host,
                     "--port",        o.port > 0 ? QString::number(o.port) : QStringLiteral("auto"),
                     "--bots",        QString::number(o.bots),
                     "--secret-file", o.secretFile};
    if (!o.database.isEmpty()) args << "--database" << o.database;
    if (!o.control.isEmpty()) args << "--control" << o.control;
    if (!o.seed.isEmpty()) args << "--seed" << o.seed;
    // The lobby interface's certificate lives beside the secret, so invitations stay good.
    const QDir beside = QFileInfo(o.secretFile).absoluteDir();
    args << "--tls-cert" << beside.filePath(QStringLiteral("tls-cert.pem")) << "--tls-key"
         << beside.filePath(QStringLiteral("tls-key.pem"));
    // Cleared before start, so Fingerprint() stays empty until this run's server logs its tls
    // event.
    fingerprint_.clear();
    server_.start(QDir(o.programDir).filePath(QStringLiteral("sorvik-server")), args);
    // The timer fails the start only if no result was given by then, because Finish clears ready_.
    QTimer::singleShot(kStartMs, this, [this] {
        if (ready_) Finish(false, tr("the server did not listen within %1 s").arg(kStartMs / 1000));
    });
}

void LocalServer::ReadServerOutput() {
    const QByteArray bytes = server_.readAllStandardError();
    // The server's log goes on to ours, as it did when the lobby did not read it.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    // Bytes after the last newline stay in pending_ until the rest of their log line arrives.
    pending_ += bytes;
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        // Each kept log line is cut to 300 characters, and only the last kTailLines of them
        // survive.
        tail_ << line.left(300);
        if (tail_.size() > kTailLines) tail_.removeFirst();
        static const QRegularExpression tls(QStringLiteral("event=tls .*fingerprint=([0-9a-f]{64})"));
        if (const QRegularExpressionMatch t = tls.match(line); t.hasMatch()) fingerprint_ = t.captured(1).toLatin1();
        static const QRegularExpression listening(QStringLiteral("event=(lobby_)?listening host=\\S+ port=(\\d+)"));
        const QRegularExpressionMatch m = listening.match(line);
        if (!m.hasMatch()) continue;
        (m.captured(1).isEmpty() ? port_ : lobbyPort_) = m.captured(2).toInt();
        // The relay starts, and the caller hears of success, only when both ports are known.
        // Requiring ready_ means this happens once per Start.
        if (port_ > 0 && lobbyPort_ > 0 && ready_) {
            relay_.start(
                QDir(options_.programDir).filePath(QStringLiteral("sorvik-relay")),
                {"--listen", options_.address.toString(), "--port", "8888", "--secret-file", options_.secretFile});
            Finish(true, {});
        }
    }
    // A log line of more than 64 KiB with no newline is dropped rather than left to grow without
    // limit.
    if (pending_.size() > 65536) pending_.clear();
}

void LocalServer::Finish(bool ok, const QString& why) {
    // ready_ is emptied before Stop runs. Otherwise the finished handler, which can run while Stop
    // waits, would still see a pending start and call Finish a second time.
    auto ready = std::move(ready_);
    ready_ = nullptr;
    if (!ok) Stop();
    if (ready) ready(ok, why);
}

void LocalServer::Stop() {
    stopping_ = true;
    for (QProcess* p : {&server_, &relay_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();  // the server tells every table it is closing
        // Each child gets 5 s to exit after SIGTERM, and is then killed.
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(1000);
        }
    }
}

// The read error is discarded: a missing or unreadable secret file gives an empty key.
QString LocalServer::IssueKey(const QString& secretFile, const QString& name) {
    QString error;
    const std::optional<QByteArray> secret = ReadSecretFile(secretFile, &error);
    return secret ? QString::fromLatin1(KeyFor(*secret, name)) : QString();
}

QHostAddress LocalServer::FreeLoopbackAddress() {
    for (int tries = 0; tries < 50; ++tries) {
        auto* random = QRandomGenerator::global();
        // The second and last octets are 1 to 254 and the third is 0 to 255, so the address is
        // never in 127.0.x.x and never 127.0.0.1.
        const quint32 ip = (127u << 24) | (random->bounded(1u, 255u) << 16) | (random->bounded(0u, 256u) << 8) |
                           random->bounded(1u, 255u);
        const QHostAddress address(ip);
        // The probe closes when it leaves scope, which frees port 8888 again for the relay.
        QTcpServer relayProbe;
        if (relayProbe.listen(address, 8888)) return address;
    }
    // After 50 addresses whose port 8888 was taken, a null address is returned.
    return {};
}

bool LocalServer::WriteSecret(const QString& path) {
    // Thirty-two bytes from the system generator, stored as 64 hex characters.
    QByteArray secret(32, Qt::Uninitialized);
    for (char& c : secret) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // Missing parent folders are made first. QSaveFile writes a temporary file and commit replaces
    // the target in one step, so a failed write leaves any existing secret as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A short write returns before commit, and the temporary file is discarded.
    if (file.write(secret.toHex()) != 64) return false;
    return file.commit();
}

}  // namespace sorvik::lobby
