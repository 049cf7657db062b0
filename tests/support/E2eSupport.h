#pragma once
// Real processes on loopback: a scripted game server, the test process as the lobby, and
// waits on the event loop with a deadline.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "Wire.h"

namespace sorvik::test {

// A loopback port in 20000..32767 that nothing listens on now; 0 when none was found.
int FreeLoopbackPort();

// Starts the client program offscreen with one command line, on a private lobby-link folder.
void StartClient(QProcess& client, const QString& program, const QString& windowDir, const QString& commandLine);

// The user and system time a process has used, in clock ticks; -1 when it cannot be read.
long ProcessCpuTicks(qint64 pid);

// Runs the event loop until `done` holds or `seconds` pass; true when it held.
bool WaitFor(const std::function<bool()>& done, double seconds);

// A game server program on a port it picks itself (`--port auto`), its standard error
// collected; `port` stays 0 when it never came up. Killed when destroyed.
struct ServerProcess {
    ServerProcess(const QString& program, const QStringList& options);
    ~ServerProcess();
    void Read();
    // The log lines of one event ("event=NAME ...").
    QStringList Lines(const QString& event);
    // A line on the server's standard input (its operator commands).
    void Command(const QByteArray& line);
    QProcess process;
    QString log;
    int port = 0;
};

// The video relay at port 8888 (where the clients look for it) of a loopback address of its
// own, 127.x.y.z, so that tests and demos running beside it never share it. `address` stays
// empty when it did not come up (its log says why): the test then fails.
struct RelayProcess {
    RelayProcess(const QString& program, const QStringList& options);
    ~RelayProcess();
    void Read();
    QProcess process;
    QString address;
    QString log;
};

// A TCP forwarder on 127.0.0.1 (a port in 20000..32767) to a server's port: what a client
// sends goes to the server and back. `Cut` drops every link through it at once, as a network
// that fails does; new links are forwarded again.
class Forwarder {
public:
    explicit Forwarder(int targetPort, const QString& targetHost = QStringLiteral("127.0.0.1"));
    ~Forwarder();
    int Port() const { return port_; }
    void Cut();
    int Links() const { return links_; }  // links forwarded so far

private:
    struct Pair {
        QTcpSocket* client;
        QTcpSocket* server;
    };
    QTcpServer listener_;
    QString targetHost_;
    int targetPort_;
    int port_ = 0;
    int links_ = 0;
    std::vector<Pair> pairs_;
};

// Listens on 127.0.0.1 at a port in 20000..32767 (the client reads ports as 16-bit
// signed numbers); collects every connection and the bytes each one sent.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    int Port() const { return port_; }
    struct Peer {
        QTcpSocket* socket;
        QByteArray received;
        bool closed = false;
    };
    std::vector<std::unique_ptr<Peer>>& Peers() { return peers_; }
    // Frames of 272 bytes received on connection `i`.
    std::vector<QByteArray> Frames(size_t i) const;
    void Send(size_t i, const QByteArray& frame);

private:
    QTcpServer server_;
    int port_ = 0;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace sorvik::test
