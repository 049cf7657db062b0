/*
 * Serves the operator's local control socket. Listen prepares the path and starts listening. Take
 * picks up each new connection, hands its first complete line to Server::Command, and the callback
 * writes the ok or error answer and closes the link. A socket that disconnects is deleted later,
 * and a QPointer keeps the answer from being written to it after that.
 */
#include "Control.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <sys/stat.h>

#include "Server.h"

namespace sorvik::server {

namespace {
// The longest command line read. A client that buffers more than this without a newline is
// dropped.
constexpr qint64 kMaxLine = 8192;
}

ControlSocket::ControlSocket(Server& server) : game_(server) {
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { Take(); });
}

ControlSocket::~ControlSocket() { server_.close(); }

bool ControlSocket::Listen(const QString& path, std::string* why) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *why = "cannot make the folder " + info.absolutePath().toStdString();
        return false;
    }
    if (info.exists()) {
        QLocalSocket probe;
        probe.connectToServer(path);
        // A server that accepts within 500 ms keeps its path. Otherwise the file is treated as
        // left behind and removed.
        if (probe.waitForConnected(500)) {
            *why = "another server answers on " + path.toStdString();
            return false;
        }
        QLocalServer::removeServer(path);  // left by a server that is gone
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // listen creates the socket file, so the mode is set to 0600 only after it succeeds.
    if (!server_.listen(path)) {
        *why = "cannot listen on " + path.toStdString() + ": " + server_.errorString().toStdString();
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return true;
}

void ControlSocket::Take() {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
            // Only the first line on a link is executed; any later data is ignored.
            if (s->property("taken").toBool()) return;
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > kMaxLine) s->abort();
                return;
            }
            s->setProperty("taken", true);
            const QString line = QString::fromUtf8(s->readLine(kMaxLine)).trimmed();
            QPointer<QLocalSocket> link(s);
            game_.Command(line, [link](bool ok, const QStringList& lines) {
                if (!link) return;  // the client went away
                QByteArray out = ok ? "ok\n" : "error\n";
                for (const QString& l : lines) out += l.toUtf8() + '\n';
                link->write(out);
                link->disconnectFromServer();
            });
        });
    }
}

}  // namespace sorvik::server
