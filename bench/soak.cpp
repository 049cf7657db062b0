// A long run at a full table: sorvik-server with one table and no bots, four real clients
// (offscreen), each started by its own lobby stand-in and each letting its turns run out, for
// the given minutes. At the end it checks that every hand the server settled was settled by
// every client with the same coins, that no client ended or reconnected unasked, that each
// client's resident memory and open descriptors stayed within 10% of their values after the
// first five minutes, and that the server saw no invalid frame. Prints a table of figures.
//
// Usage: sorvik-soak STAGE_FOLDER MINUTES [WORK_FOLDER] [--faults]
//   STAGE_FOLDER: the staged tree (build/stage); each client gets its own hard-linked copy,
//   so each writes its statistics in its own program folder.
//   --faults: the first client talks to the server through a faulty link of this program's:
//   the server's bytes arrive in random small chunks throughout, the link is cut during every
//   fourth hand (the client must reconnect and play on); in the last four minutes it stalls
//   for 6 s between hands (the silence watchdog counts only during a hand: the client must
//   stay and play on), and two hands later it goes down for good during a hand (the client's
//   reconnects run out: it must leave the table and hand the screen back to its lobby).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <deque>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

#include "E2eSupport.h"

namespace {

struct Sample {
    qint64 rssKb = 0;
    int fds = 0;
    double cpuSeconds = 0;
};

// The process whose command line holds `needle` (the client's user name field), or 0.
qint64 FindProcess(const QByteArray& needle) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = cmd.readAll();
        if (line.contains(needle) && line.contains("games/svk/sorvik")) return pid;
    }
    return 0;
}

bool Alive(qint64 pid) { return pid > 0 && QFile::exists(QStringLiteral("/proc/%1/status").arg(pid)); }

Sample Measure(qint64 pid) {
    Sample s;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) s.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    s.fds = static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                 .size());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray all = stat.readAll();
        const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
        s.cpuSeconds = static_cast<double>(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
                       static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return s;
}

bool Within(double base, double end, double fraction) { return base > 0 && std::abs(end - base) <= fraction * base; }

// Between one client and the server: client bytes go straight on; server bytes wait in a
// queue that a 5 ms tick empties in random chunks of 1..64 bytes. A cut drops both sockets
// and what was queued; a stall forwards nothing either way for a while.
class FaultyLink : public QObject {
public:
    explicit FaultyLink(quint16 serverPort) : serverPort_(serverPort) {
        // The client reads ports as 16-bit signed numbers: one below 32768.
        for (int tries = 0; tries < 50 && !server_.isListening(); ++tries)
            server_.listen(QHostAddress(QStringLiteral("127.0.0.1")),
                           static_cast<quint16>(sorvik::test::FreeLoopbackPort()));
        connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
        connect(&tick_, &QTimer::timeout, this, [this] { Pump(); });
        tick_.start(5);
    }
    quint16 Port() const { return server_.serverPort(); }
    void Cut() {
        if (!client_) return;
        ++cuts;
        bytesLost += queue_.size() + (upstream_ ? upstream_->bytesAvailable() : 0);
        queue_.clear();
        client_->abort();
        if (upstream_) upstream_->abort();
    }
    // Cut, and refuse every new link from now on.
    void GoDown() {
        refusing_ = true;
        Cut();
    }
    void Stall(int ms) {
        ++stalls;
        stalledUntil_.start();
        stallMs_ = ms;
    }
    bool Connected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    int connections = 0, cuts = 0, stalls = 0;
    qint64 bytesLost = 0, chunks = 0, bytesToClient = 0;

private:
    bool Stalled() const { return stalledUntil_.isValid() && stalledUntil_.elapsed() < stallMs_; }
    void Accept() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            if (refusing_) {
                s->abort();
                s->deleteLater();
                continue;
            }
            ++connections;
            if (client_) client_->deleteLater();
            if (upstream_) upstream_->deleteLater();
            queue_.clear();
            client_ = s;
            upstream_ = new QTcpSocket(this);
            upstream_->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), serverPort_);
            QTcpSocket* up = upstream_;
            connect(s, &QTcpSocket::disconnected, this, [up] { up->disconnectFromHost(); });
            connect(up, &QTcpSocket::disconnected, this, [s] { s->disconnectFromHost(); });
        }
    }
    void Pump() {
        if (!client_ || !upstream_ || !client_->isOpen() || !upstream_->isOpen() || Stalled()) return;
        if (upstream_->state() == QAbstractSocket::ConnectedState && client_->bytesAvailable() > 0)
            upstream_->write(client_->readAll());
        queue_.append(upstream_->readAll());
        if (queue_.isEmpty() || client_->state() != QAbstractSocket::ConnectedState) return;
        const int n = std::min<int>(static_cast<int>(queue_.size()), 1 + QRandomGenerator::global()->bounded(64));
        client_->write(queue_.left(n));
        queue_.remove(0, n);
        ++chunks;
        bytesToClient += n;
    }
    QTcpServer server_;
    quint16 serverPort_;
    QTimer tick_;
    QTcpSocket* client_ = nullptr;
    QTcpSocket* upstream_ = nullptr;
    QByteArray queue_;
    QElapsedTimer stalledUntil_;
    int stallMs_ = 0;
    bool refusing_ = false;
};

struct Player {
    QString name;
    QString folder;
    std::unique_ptr<QProcess> lobby;
    qint64 pid = 0;
    Sample first, last;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool faults = args.removeAll(QStringLiteral("--faults")) > 0;
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s STAGE_FOLDER MINUTES [WORK_FOLDER] [--faults]\n", argv[0]);
        return 2;
    }
    const QString stage = QDir(args[1]).absolutePath();
    const double minutes = args[2].toDouble();
    const double baselineAt = std::min(5.0, minutes / 4) * 60;  // seconds
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/sorvik-soak-XXXXXX"));
    const QString work = args.size() > 3 && !args[3].isEmpty() ? args[3] : temp.path();
    QDir().mkpath(work);

    const int port = sorvik::test::FreeLoopbackPort();
    QProcess server;
    server.setStandardErrorFile(work + QStringLiteral("/server.log"));
    server.start(stage + QStringLiteral("/bin/sorvik-server"),
                 {"--port", QString::number(port), "--bots", "0", "--seed", "17", "--start-seconds", "2",
                  "--turn-seconds", "6"});
    auto serverLog = [&] {
        QFile f(work + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    if (!sorvik::test::WaitFor([&] { return serverLog().contains(QLatin1String("event=listening")); }, 10)) {
        std::fprintf(stderr, "soak: the server did not start\n");
        return 1;
    }

    std::unique_ptr<FaultyLink> link;
    if (faults) link = std::make_unique<FaultyLink>(static_cast<quint16>(port));
    std::vector<Player> players(4);
    for (int i = 0; i < 4; ++i) {
        Player& p = players[static_cast<size_t>(i)];
        p.name = QStringLiteral("soak%1").arg(i + 1);
        p.folder = work + QLatin1Char('/') + p.name;
        QDir().mkpath(p.folder);
        // Hard links: the client's program folder is its own, the files are shared.
        if (QProcess::execute(QStringLiteral("cp"), {"-al", stage, p.folder + QStringLiteral("/stage")}) != 0) {
            std::fprintf(stderr, "soak: cannot copy %s\n", qPrintable(stage));
            return 1;
        }
        p.lobby = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SORVIK_LOG"), p.folder + QStringLiteral("/client.log"));
        p.lobby->setProcessEnvironment(env);
        p.lobby->setStandardOutputFile(p.folder + QStringLiteral("/lobby.log"));
        p.lobby->setStandardErrorFile(QProcess::nullDevice());
        p.lobby->start(
            stage + QStringLiteral("/bin/sorvik-lobby"),
            {"--autostart", "--user", p.name, "--key", "key", "--host", "127.0.0.1", "--port",
             QString::number(i == 0 && link ? link->Port() : port), "--window-dir",
             p.folder + QStringLiteral("/windows"), "--client", p.folder + QStringLiteral("/stage/games/svk/sorvik"),
             "--lobby-title", QStringLiteral("Soak%1").arg(i + 1)});
    }
    for (Player& p : players)
        if (!sorvik::test::WaitFor([&] { return (p.pid = FindProcess(p.name.toUtf8() + '$')) != 0; }, 20)) {
            std::fprintf(stderr, "soak: %s's client did not start\n", qPrintable(p.name));
            return 1;
        }

    QElapsedTimer clock;
    clock.start();
    bool baselineTaken = false;
    std::printf("soak: %d clients on port %d for %.1f minutes; files in %s\n", 4, port, minutes, qPrintable(work));
    std::fflush(stdout);
    int cutAtStart = 0;  // the hand whose link was cut, by its start's count
    int handsAtStall = -1, handsAtDown = -1;
    qint64 stallAt = -1;
    int lastEnds = 0;
    while (clock.elapsed() < minutes * 60000) {
        sorvik::test::WaitFor([] { return false; }, link ? 0.5 : 5);
        if (!baselineTaken && clock.elapsed() >= baselineAt * 1000) {
            for (Player& p : players) p.first = Measure(p.pid);
            baselineTaken = true;
        }
        if (!link) continue;
        const QString now = serverLog();
        const int starts = static_cast<int>(now.count(QLatin1String("event=hand_start ")));
        const int ends = static_cast<int>(now.count(QLatin1String("event=hand_end ")));
        const bool lastMinutes = clock.elapsed() > (minutes * 60 - 240) * 1000;
        // A cut in every fourth hand, a few seconds into it.
        static QElapsedTimer sinceStart;
        static int seenStarts = 0;
        if (starts != seenStarts) {
            seenStarts = starts;
            sinceStart.start();
        }
        if (!lastMinutes && starts > ends && starts % 4 == 0 && cutAtStart != starts && sinceStart.elapsed() > 4000 &&
            link->Connected()) {
            cutAtStart = starts;
            link->Cut();
        }
        // One stall right after a hand ends, in the last minutes; two hands later, down for good.
        if (lastMinutes && stallAt < 0 && ends > lastEnds && starts == ends) {
            handsAtStall = ends;
            stallAt = clock.elapsed();
            link->Stall(6000);
        }
        if (handsAtStall >= 0 && handsAtDown < 0 && ends >= handsAtStall + 2 && starts > ends &&
            sinceStart.elapsed() > 4000) {
            handsAtDown = ends;
            link->GoDown();
        }
        lastEnds = ends;
    }
    for (Player& p : players)
        if (Alive(p.pid)) p.last = Measure(p.pid);
    const QString log = serverLog();

    // The server's hands: coins per seat after each, and who sits where.
    std::vector<QStringList> serverCoins;
    std::map<QString, int> seatOf;
    int invalid = 0;
    const QRegularExpression coinsRe(QStringLiteral("coins=([-0-9|]+)"));
    const QRegularExpression seatRe(QStringLiteral("event=seat .*seat=(\\d+) name=(\\S+)"));
    for (const QString& line : log.split('\n')) {
        if (line.contains(QLatin1String("event=hand_end ")))
            serverCoins.push_back(coinsRe.match(line).captured(1).split('|'));
        if (line.contains(QLatin1String("event=invalid "))) ++invalid;
        const auto seat = seatRe.match(line);
        if (seat.hasMatch()) seatOf[seat.captured(2)] = seat.captured(1).toInt();
    }

    bool ok = invalid == 0;
    std::printf("\nhands settled by the server: %zu; invalid frames seen by the server: %d\n", serverCoins.size(),
                invalid);
    std::printf("%-7s %5s %6s %8s %8s %7s %5s %5s %9s %7s  %s\n", "client", "seat", "hands", "agree", "rss0 kB",
                "rss kB", "fd0", "fd", "cpu s", "cpu %", "unasked events");
    for (Player& p : players) {
        QFile f(p.folder + QStringLiteral("/client.log"));
        const QString clientLog = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        int hands = 0, agree = 0;
        const QRegularExpression settledRe(QStringLiteral("event=hand_settled game=(\\d+) seat=(\\d+) coins=(-?\\d+)"));
        for (const QString& line : clientLog.split('\n')) {
            const auto m = settledRe.match(line);
            if (!m.hasMatch()) continue;
            const size_t game = m.captured(1).toULongLong();
            ++hands;
            if (game >= 1 && game <= serverCoins.size() &&
                serverCoins[game - 1].value(m.captured(2).toInt()) == m.captured(3))
                ++agree;
        }
        QStringList unasked;
        const bool faulty = link && &p == &players[0];
        const int reconnects = static_cast<int>(clientLog.count(QLatin1String("event=reconnect")));
        if (reconnects > 0 && !faulty) unasked << QStringLiteral("reconnect");
        if (clientLog.contains(QLatin1String("event=end")) && !faulty) unasked << QStringLiteral("ended");
        if (clientLog.contains(QLatin1String("event=left_table")) && !faulty) unasked << QStringLiteral("left");
        if (!Alive(p.pid) && !faulty) unasked << QStringLiteral("gone");
        // The hand in flight at the stop may be settled by the server and not yet by a client;
        // the client behind the faulty link leaves after the stall.
        const int expectedHands = faulty && handsAtDown >= 0 ? handsAtDown : static_cast<int>(serverCoins.size());
        const bool handsOk = agree == hands && hands + 1 >= expectedHands && hands > 0;
        const bool memoryOk =
            faulty || Within(static_cast<double>(p.first.rssKb), static_cast<double>(p.last.rssKb), 0.10);
        // Once the faulty link is down for good, its seat is given up after the hold and the
        // others wait at the table for a fourth person (people only): their video link to the
        // gone player closes, so fewer descriptors is right then, and only more would be a leak.
        const bool tableMayEnd = link && handsAtDown >= 0;
        const bool fdsOk =
            faulty || (tableMayEnd ? p.last.fds <= p.first.fds * 1.1 : Within(p.first.fds, p.last.fds, 0.10));
        if (faulty) {
            QFile lobbyFile(p.folder + QStringLiteral("/lobby.log"));
            const QString lobbyLog =
                lobbyFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(lobbyFile.readAll()) : QString();
            const bool ended = clientLog.contains(QLatin1String("event=left_table"));
            const bool restored = lobbyLog.contains(QLatin1String("restore"));
            const int cutsDuringPlay = link->cuts - (handsAtDown >= 0 ? 1 : 0);
            const bool cutsSurvived = reconnects >= cutsDuringPlay;
            // After the stall the client played on; after the link went down it left.
            const bool stallSurvived = handsAtStall < 0 || hands >= handsAtStall + 2;
            const bool downEnded = handsAtDown < 0 || (ended && restored);
            std::printf(
                "faulty link (%s): %d cuts during hands, %d reconnects by the client, %d links made; "
                "%d stall of 6 s between hands after hand %d: played on %s; down for good after hand %d: "
                "table left %s, lobby given the screen back %s; "
                "%lld chunks of 1..64 bytes, %lld bytes to the client, %lld bytes in flight dropped "
                "by the cuts (about %lld frames)\n",
                qPrintable(p.name), cutsDuringPlay, reconnects, link->connections, link->stalls, handsAtStall,
                stallSurvived ? "yes" : "no", handsAtDown, ended ? "yes" : "no", restored ? "yes" : "no",
                static_cast<long long>(link->chunks), static_cast<long long>(link->bytesToClient),
                static_cast<long long>(link->bytesLost), static_cast<long long>((link->bytesLost + 271) / 272));
            ok = ok && cutsSurvived && stallSurvived && downEnded;
        }
        ok = ok && handsOk && memoryOk && fdsOk && unasked.isEmpty();
        std::printf("%-7s %5d %6d %8d %8lld %7lld %5d %5d %9.1f %7.2f  %s%s%s%s\n", qPrintable(p.name),
                    seatOf.count(p.name) ? seatOf[p.name] : -1, hands, agree, static_cast<long long>(p.first.rssKb),
                    static_cast<long long>(p.last.rssKb), p.first.fds, p.last.fds, p.last.cpuSeconds,
                    100.0 * p.last.cpuSeconds / (static_cast<double>(clock.elapsed()) / 1000.0),
                    unasked.isEmpty() ? "none" : qPrintable(unasked.join(',')), handsOk ? "" : " HANDS DIFFER",
                    memoryOk ? "" : " MEMORY GREW", fdsOk ? "" : " DESCRIPTORS GREW");
    }
    std::printf("(rss0/fd0: after %.0f s; rss/fd/cpu: at the end, after %.0f s)\n", baselineAt,
                static_cast<double>(clock.elapsed()) / 1000.0);
    std::printf("%s\n", ok ? "soak: passed" : "soak: FAILED");

    for (Player& p : players) {
        p.lobby->terminate();
        p.lobby->waitForFinished(5000);
    }
    server.terminate();
    server.waitForFinished(5000);
    return ok ? 0 : 1;
}
