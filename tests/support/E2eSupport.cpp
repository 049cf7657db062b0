/*
 * Runs end-to-end tests against real processes and sockets on loopback, all driven through the Qt
 * event loop. WaitFor spins that loop under a deadline. The server, forwarder and peer lambdas
 * only run while events are processed, so tests wait on them through WaitFor or a similar wait.
 * ServerProcess and RelayProcess start a program, collect its standard error into `log` and scan
 * that log for the listening line. ScriptedServer, Forwarder and FreeLoopbackPort pick random
 * ports in 20000..32767 on loopback.
 */
#include "E2eSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace sorvik::test {

// Checks `done` before the deadline, so a condition already true returns true at once. Otherwise
// each pass handles events for at most 20 ms, and the result is false only when time ran out with
// `done` still false.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The whole command line reaches the program as a single argument, not split on spaces; the rest
// of the environment is inherited.
void StartClient(QProcess& client, const QString& program, const QString& windowDir, const QString& commandLine) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVIK_WINDOW_DIR"), windowDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    client.setProcessEnvironment(env);
    client.start(program, {commandLine});
}

long ProcessCpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name: utime and stime are the 14th and 15th of the line.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The first field left is the 3rd, so index 11 is the 14th and index 12 the 15th; a missing
    // field reads as 0.
    return fields.value(11).toLong() + fields.value(12).toLong();
}

int FreeLoopbackPort() {
    // bounded(12768) gives 0..12767, hence ports 20000..32767. The probe closes when it leaves
    // scope, so the port was free only at that moment; after 200 taken ports the result is 0.
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12768));
        QTcpServer probe;
        if (probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port))) return port;
    }
    return 0;
}

ScriptedServer::ScriptedServer() {
    // Stops at the first port that listens; port_ stays 0 if all 200 tries fail.
    for (int tries = 0; tries < 200 && !server_.isListening(); ++tries) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12768));
        if (server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port))) port_ = port;
    }
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        // Drains every pending connection, since one signal can stand for several. The lambdas
        // capture the raw Peer, whose address stays fixed inside its unique_ptr while peers_
        // grows.
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            auto peer = std::make_unique<Peer>();
            peer->socket = s;
            Peer* p = peer.get();
            QObject::connect(s, &QTcpSocket::readyRead, [p] { p->received += p->socket->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, [p] { p->closed = true; });
            peers_.push_back(std::move(peer));
        }
    });
}

ScriptedServer::~ScriptedServer() {
    // The sockets' signals point at the peers: cut them before either goes.
    for (auto& peer : peers_) {
        QObject::disconnect(peer->socket, nullptr, nullptr, nullptr);
        delete peer->socket;
    }
}

std::vector<QByteArray> ScriptedServer::Frames(size_t i) const {
    std::vector<QByteArray> frames;
    const QByteArray& bytes = peers_.at(i)->received;
    // A tail shorter than 272 bytes is left out: 600 received bytes give frames at 0 and 272, and
    // the last 56 bytes wait for more.
    for (qsizetype at = 0; at + 272 <= bytes.size(); at += 272) frames.push_back(bytes.mid(at, 272));
    return frames;
}

void ScriptedServer::Send(size_t i, const QByteArray& frame) {
    // at() throws std::out_of_range for an unknown connection index; flush writes what it can at
    // once rather than waiting for the event loop.
    peers_.at(i)->socket->write(frame);
    peers_.at(i)->socket->flush();
}

ServerProcess::ServerProcess(const QString& program, const QStringList& options) {
    // The server picks a free port itself (in 20000..32767, which the client can read) and
    // names it in its listening line: one start, so a server that dies is never retried away.
    process.start(program, QStringList{"--port", "auto"} + options);
    // A program that does not start leaves port at 0.
    if (!process.waitForStarted(5000)) return;
    static const QRegularExpression listening("event=listening host=\\S+ port=(\\d+)");
    // Waits up to 10 s and stops early once the port is read or the process is no longer running.
    WaitFor(
        [&] {
            Read();
            // The match runs over the whole log so far, so a listening line split across two reads
            // is still found.
            const QRegularExpressionMatch m = listening.match(log);
            if (m.hasMatch()) port = m.captured(1).toInt();
            return port > 0 || process.state() != QProcess::Running;
        },
        10);
}

ServerProcess::~ServerProcess() {
    process.kill();
    process.waitForFinished(3000);
}

// Appends, so log keeps everything seen since start; the constructor and Lines both read through
// here.
void ServerProcess::Read() { log += QString::fromUtf8(process.readAllStandardError()); }

QStringList ServerProcess::Lines(const QString& event) {
    Read();
    QStringList out;
    for (const QString& line : log.split('\n'))
        if (line.contains("event=" + event + " ")) out << line;
    return out;
}

void ServerProcess::Command(const QByteArray& line) { process.write(line + "\n"); }

Forwarder::Forwarder(int targetPort, const QString& targetHost) : targetHost_(targetHost), targetPort_(targetPort) {
    // Stops once port_ is set; it stays 0 if no candidate listens within 200 tries.
    for (int tries = 0; tries < 200 && !port_; ++tries) {
        const int candidate = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12768));
        if (listener_.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate))) port_ = candidate;
    }
    QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* client = listener_.nextPendingConnection()) {
            // Each accepted client gets its own outgoing socket with no parent; Cut is what aborts
            // and deletes both.
            auto* server = new QTcpSocket;
            ++links_;
            pairs_.push_back({client, server});
            // Bytes the client sends before the outgoing link is up stay in the client's buffer
            // until the connected handler sends them all. Passing the other socket as context ends
            // each connection once that socket is destroyed.
            QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] {
                if (server->state() == QAbstractSocket::ConnectedState) server->write(client->readAll());
            });
            QObject::connect(server, &QTcpSocket::connected, client,
                             [client, server] { server->write(client->readAll()); });
            QObject::connect(server, &QTcpSocket::readyRead, client,
                             [client, server] { client->write(server->readAll()); });
            // A close on either side closes the other.
            QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
            QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            server->connectToHost(targetHost_, static_cast<quint16>(targetPort_));
        }
    });
}

Forwarder::~Forwarder() {
    Cut();
    listener_.close();
}

void Forwarder::Cut() {
    // pairs_ is emptied before the aborts, so links made later start a fresh list and a second
    // Cut, as in the destructor, never touches these again. links_ keeps its count.
    std::vector<Pair> pairs;
    pairs.swap(pairs_);
    for (const Pair& p : pairs) {
        // Signals are cut first so the aborts below run no forwarding or disconnect handlers.
        // deleteLater frees the sockets once the event loop runs.
        p.client->disconnect();
        p.server->disconnect();
        p.client->abort();
        p.server->abort();
        p.client->deleteLater();
        p.server->deleteLater();
    }
}

RelayProcess::RelayProcess(const QString& program, const QStringList& options) {
    auto* random = QRandomGenerator::global();
    // Tries up to 20 addresses 127.a.b.c, with a and c in 1..254 and b in 0..255. It stops once
    // address is set, or on a failure other than a taken address.
    for (int tries = 0; tries < 20 && address.isEmpty(); ++tries) {
        const QHostAddress candidate((127u << 24) | (random->bounded(1u, 255u) << 16) |
                                     (random->bounded(0u, 256u) << 8) | random->bounded(1u, 255u));
        QTcpServer probe;
        // A probe listen on port 8888 checks that the address is free. It is closed before the
        // relay starts so the relay can take the port.
        if (!probe.listen(candidate, 8888)) continue;
        probe.close();
        process.start(program, QStringList{"--listen", candidate.toString(), "--port", "8888"} + options);
        if (!process.waitForStarted(5000)) continue;
        const bool up = WaitFor(
            [&] {
                Read();
                return log.contains("event=listening") || process.state() != QProcess::Running;
            },
            10);
        // up alone is not enough: the wait also ends when the process exits, whether or not it
        // logged a listening line.
        if (up && process.state() == QProcess::Running) {
            address = candidate.toString();
        } else {
            // Only an address taken meanwhile is tried again elsewhere; a relay that ended for
            // any other reason fails the test with its log.
            process.kill();
            process.waitForFinished(2000);
            Read();
            if (!log.contains("cannot listen")) break;
            // The failed try's log is dropped so the next try's log starts fresh.
            log.clear();
        }
    }
}

RelayProcess::~RelayProcess() {
    process.kill();
    process.waitForFinished(3000);
}

void RelayProcess::Read() { log += QString::fromUtf8(process.readAllStandardError()); }

}  // namespace sorvik::test
