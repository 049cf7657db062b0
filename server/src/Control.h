#pragma once
// The operator's control socket: a Unix socket only its owner may use (mode 0600). A client
// (sorvik-admin) sends one command line; the answer is "ok" or "error" on a line of its own,
// then the lines of the answer, and the link closes.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <string>

namespace sorvik::server {

class Server;

class ControlSocket : public QObject {
public:
    explicit ControlSocket(Server& server);
    ~ControlSocket() override;
    // Listens at `path`. A socket file left by a server that is gone is replaced; one a live
    // server answers on is not. False with the reason.
    bool Listen(const QString& path, std::string* why);
    QString Path() const { return server_.fullServerName(); }

private:
    void Take();
    Server& game_;
    QLocalServer server_;
};

}  // namespace sorvik::server
