// A long run at a full table: sorvik-server with one table and no bots, four real clients
// (offscreen), each started by its own lobby stand-in and each letting its turns run out, for
// the given minutes. At the end it checks that every hand the server settled was settled by
// every client with the same coins, that no client ended or reconnected unasked, that each
// client's resident memory and open descriptors stayed within 10% of their values after the
// first five minutes, and that the server saw no invalid frame. Prints a table of figures.
//
// Usage: sorvik-soak STAGE_FOLDER MINUTES [WORK_FOLDER]
//   STAGE_FOLDER: the staged tree (build/stage); each client gets its own hard-linked copy,
//   so each writes its statistics in its own program folder.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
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
    s.fds = static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s STAGE_FOLDER MINUTES [WORK_FOLDER]\n", argv[0]);
        return 2;
    }
    const QString stage = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const double minutes = QString::fromLocal8Bit(argv[2]).toDouble();
    const double baselineAt = std::min(5.0, minutes / 4) * 60;  // seconds
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/sorvik-soak-XXXXXX"));
    const QString work = argc > 3 && argv[3][0] ? QString::fromLocal8Bit(argv[3]) : temp.path();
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
        p.lobby->start(stage + QStringLiteral("/bin/sorvik-lobby"),
                       {"--autostart", "--user", p.name, "--key", "key", "--host", "127.0.0.1", "--port",
                        QString::number(port), "--window-dir", p.folder + QStringLiteral("/windows"), "--client",
                        p.folder + QStringLiteral("/stage/games/svk/sorvik"), "--lobby-title",
                        QStringLiteral("Soak%1").arg(i + 1)});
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
    while (clock.elapsed() < minutes * 60000) {
        sorvik::test::WaitFor([] { return false; }, 5);
        if (!baselineTaken && clock.elapsed() >= baselineAt * 1000) {
            for (Player& p : players) p.first = Measure(p.pid);
            baselineTaken = true;
        }
    }
    for (Player& p : players) p.last = Measure(p.pid);
    const QString log = serverLog();

    // The server's hands: coins per seat after each, and who sits where.
    std::vector<QStringList> serverCoins;
    std::map<QString, int> seatOf;
    int invalid = 0;
    const QRegularExpression coinsRe(QStringLiteral("coins=([-0-9|]+)"));
    const QRegularExpression seatRe(QStringLiteral("event=seat .*seat=(\\d+) name=(\\S+)"));
    for (const QString& line : log.split('\n')) {
        if (line.contains(QLatin1String("event=hand_end "))) serverCoins.push_back(coinsRe.match(line).captured(1).split('|'));
        if (line.contains(QLatin1String("event=invalid "))) ++invalid;
        const auto seat = seatRe.match(line);
        if (seat.hasMatch()) seatOf[seat.captured(2)] = seat.captured(1).toInt();
    }

    bool ok = invalid == 0;
    std::printf("\nhands settled by the server: %zu; invalid frames seen by the server: %d\n", serverCoins.size(), invalid);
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
        if (clientLog.contains(QLatin1String("event=reconnect"))) unasked << QStringLiteral("reconnect");
        if (clientLog.contains(QLatin1String("event=end"))) unasked << QStringLiteral("ended");
        if (!Alive(p.pid)) unasked << QStringLiteral("gone");
        // The hand in flight at the stop may be settled by the server and not yet by a client.
        const bool handsOk = agree == hands && hands + 1 >= static_cast<int>(serverCoins.size()) && hands > 0;
        const bool memoryOk = Within(static_cast<double>(p.first.rssKb), static_cast<double>(p.last.rssKb), 0.10);
        const bool fdsOk = Within(p.first.fds, p.last.fds, 0.10);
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
