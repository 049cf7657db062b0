// The ledger's cost, side by side on one machine in one run: the in-memory server, SQLite and
// PostgreSQL (a cluster of its own in a temporary folder).
//   1. Settled hands per second: bot-only tables with --fast, every settlement committed (and
//      on the disk: WAL with synchronous=FULL, PostgreSQL with fsync on) before its table goes on.
//   2. The settlement's added latency at a steady pace: 64 bot tables, 100 ms think times; the time
//      from a hand's end to its commit, from the server's hand_end lines (ledger_us=).
// Usage: sorvik-ledger-bench [HANDS [TABLES [SECONDS]]]   (defaults 40000, 512, 20)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Databases.h"

using namespace sorvik::server;
using namespace sorvik::server::test;

namespace {

struct Row {
    const char* engine;
    double handsPerSecond = 0;
    double medianMs = 0, p99Ms = 0;
    size_t samples = 0;
};

double Throughput(const QString& database, const QString& control, int hands, int tables) {
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(SORVIK_SERVER_PATH),
            {"--bots", "4", "--tables", QString::number(tables), "--fast", "--hands", QString::number(hands), "--port",
             "auto", "--lobby-port", "off", "--database", database, "--control", control});
    if (!p.waitForFinished(600000)) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(" hands=(\\d+) seconds=([0-9.]+)").match(out);
    return m.hasMatch() ? m.captured(1).toDouble() / m.captured(2).toDouble() : -1;
}

void Latency(const QString& database, const QString& control, int seconds, Row& row) {
    QProcess p;
    p.start(QStringLiteral(SORVIK_SERVER_PATH),
            {"--bots", "4", "--tables", "64", "--think-ms", "100", "--ready-ms", "100", "--deal-ms", "100", "--port",
             "auto", "--lobby-port", "off", "--database", database, "--control", control});
    p.waitForStarted(5000);
    QElapsedTimer t;
    t.start();
    QByteArray err;
    while (t.elapsed() < seconds * 1000) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    p.terminate();
    p.waitForFinished(20000);
    err += p.readAllStandardError();
    std::vector<double> ms;
    static const QRegularExpression re("event=hand_end .*ledger_us=(\\d+)");
    for (auto it = re.globalMatch(QString::fromUtf8(err)); it.hasNext();)
        ms.push_back(it.next().captured(1).toDouble() / 1000);
    std::sort(ms.begin(), ms.end());
    row.samples = ms.size();
    if (!ms.empty()) {
        row.medianMs = ms[ms.size() / 2];
        row.p99Ms = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hands = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int tables = argc > 2 ? std::atoi(argv[2]) : 512;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;
    qputenv("SORVIK_DB_PASSWORD", PostgresCluster::kPassword);
    QTemporaryDir dir;
    const QString control = dir.path() + "/control";

    std::vector<Row> rows;
    const struct {
        const char* name;
        int engine;  // -1 memory
    } engines[] = {{"in memory (none)", -1}, {"sqlite", int(Engine::Sqlite)}, {"postgresql", int(Engine::Postgres)}};
    for (const auto& e : engines) {
        Row row{e.name};
        // A fresh ledger for each run.
        int runs = 0;
        auto location = [&]() -> QString {
            if (e.engine < 0) return "none";
            if (Engine(e.engine) == Engine::Sqlite)
                return QStringLiteral("sqlite:%1/ledger%2.sqlite").arg(dir.path()).arg(++runs);
            FreshLedger fresh;
            std::string why;
            if (!MakeFreshLedger(Engine::Postgres, fresh, &why)) {
                std::fprintf(stderr, "%s: %s\n", e.name, why.c_str());
                return {};
            }
            return fresh.text;
        };
        const QString a = location();
        if (a.isEmpty()) continue;
        row.handsPerSecond = Throughput(a, control, hands, tables);
        Latency(location(), control, seconds, row);
        rows.push_back(row);
        std::fprintf(stderr, "%s done\n", e.name);
    }
    std::printf("%-18s %14s %12s %12s %9s\n", "ledger", "hands/s fast", "median ms", "p99 ms", "samples");
    for (const Row& r : rows)
        std::printf("%-18s %14.0f %12.2f %12.2f %9zu\n", r.engine, r.handsPerSecond, r.medianMs, r.p99Ms, r.samples);
    std::printf(
        "(fast: %d hands on %d bot tables; latency: 64 tables, 100 ms think/ready/deal, %d s each;\n"
        " the latency is a hand's end to its settlement's commit; 0 in memory)\n",
        hands, tables, seconds);
    return 0;
}
