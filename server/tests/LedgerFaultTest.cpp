// The real server on a real ledger, with faults: killed at random moments and started again on
// the same database, the database stopping under it, the SQLite file filling up. After each,
// every coin is accounted for (accounts + house + in play = issued), no hand is half applied,
// every hand acknowledged in the log is settled in the ledger, and the server plays on.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "Databases.h"
#include "LedgerCheck.h"
#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

// The port is a free one, new each run: the instance names the server across its runs.
QStringList BotTables(const FreshLedger& fresh, const QString& control) {
    return {"--bots",   "4",        "--tables",  "8",     "--fast",     "--lobby-port", "off",
            "--database", fresh.text, "--control", control, "--instance", "one"};
}

void UsePassword() { qputenv("SORVIK_DB_PASSWORD", PostgresCluster::kPassword); }

class LedgerFaults : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        EnsureApp();
        UsePassword();
        std::string why;
        ASSERT_TRUE(MakeFreshLedger(GetParam(), fresh_, &why)) << why;
        control_ = dir_.path() + "/control";
    }
    // Runs the server until its log has `hands` more settled hands than `from`.
    static bool PlayOn(ServerProcess& s, size_t hands, int ms) {
        return WaitFor([&] { return AcknowledgedHands(s.Stderr()).size() >= hands; }, ms);
    }
    FreshLedger fresh_;
    QTemporaryDir dir_;
    QString control_;
};

TEST_P(LedgerFaults, KilledAtRandomMomentsTheLedgerLosesNothingAcknowledged) {
    std::mt19937 rng(26);
    std::set<int64_t> acknowledged;
    LedgerState last;
    const int kills = 50;
    for (int k = 0; k < kills; ++k) {
        ServerProcess server(BotTables(fresh_, control_));
        ASSERT_TRUE(server.Started()) << "restart " << k << ": " << server.Stderr().toStdString();
        // A moment somewhere in the middle of hands being played and settled.
        const int ms = 50 + int(rng() % 400);
        WaitFor([] { return false; }, ms);
        server.Kill();
        const std::set<int64_t> now = AcknowledgedHands(server.Stderr());
        acknowledged.insert(now.begin(), now.end());
        last = CheckLedger(fresh_.where, acknowledged);
        ASSERT_TRUE(last.read) << "after kill " << k;
        ASSERT_EQ(last.problem, "") << "after kill " << k;
    }
    std::printf("%s: %d kills, %lld hands settled, %lld void, %zu acknowledged in the logs\n", EngineName(GetParam()),
                kills, (long long)last.settled, (long long)last.voided, acknowledged.size());
    // Thousands of hands in all, most of them settled and acknowledged.
    EXPECT_GE(last.settled, 2000);
    EXPECT_GE(acknowledged.size(), size_t(1000));
    // A seat's bots keep one account from run to run (one per bot per run made 1,600 here).
    EXPECT_LT(last.accountRows, 200);
    // The hands the last process left open are void when a server starts on the ledger again.
    ServerProcess server(BotTables(fresh_, control_));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(PlayOn(server, 10, 30000));
    server.Terminate();
    ASSERT_TRUE(server.WaitFinished(30000));
    EXPECT_EQ(server.ExitCode(), 0);
    const LedgerState end = CheckLedger(fresh_.where, AcknowledgedHands(server.Stderr()));
    EXPECT_EQ(end.problem, "");
    EXPECT_EQ(end.open, 0);
    EXPECT_EQ(end.inPlay, 0);
    EXPECT_GT(end.voided, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerFaults, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

// PostgreSQL stopped at once mid-run and started again: the server says the ledger is gone
// and refuses logins, then takes the work up again and loses nothing it acknowledged.
TEST(LedgerFaultsOnPostgres, TheDatabaseStoppedAndStartedAgainMidRun) {
    EnsureApp();
    UsePassword();
    std::string why;
    FreshLedger fresh;
    ASSERT_TRUE(MakeFreshLedger(Engine::Postgres, fresh, &why)) << why;
    PostgresCluster* pg = PostgresCluster::Shared(&why);
    ASSERT_TRUE(pg) << why;
    QTemporaryDir dir;
    ServerProcess server(BotTables(fresh, dir.path() + "/control"));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WaitFor([&] { return AcknowledgedHands(server.Stderr()).size() >= 200; }, 60000));

    ASSERT_TRUE(pg->StopImmediately());
    ASSERT_TRUE(server.WaitStderr("event=ledger_unavailable", 30000)) << server.Stderr().right(2000).toStdString();
    EXPECT_TRUE(server.Stderr().contains("logins=refused"));
    // A login is refused meanwhile, and the log says why.
    {
        LoopbackClient client(server.Port(), server.Host());
        ASSERT_TRUE(client.WaitConnected());
        client.Send(LoginFrame("ann", ""));
        EXPECT_TRUE(server.WaitStderr("why=ledger_unavailable", 10000));
    }
    // A minute without the database.
    WaitFor([] { return false; }, 60000);
    EXPECT_EQ(server.Stderr().count("event=ledger_available"), 0);
    const size_t before = AcknowledgedHands(server.Stderr()).size();
    ASSERT_TRUE(pg->Start());
    ASSERT_TRUE(server.WaitStderr("event=ledger_available", 30000));
    // It plays on.
    ASSERT_TRUE(WaitFor([&] { return AcknowledgedHands(server.Stderr()).size() >= before + 200; }, 60000));
    server.Terminate();
    ASSERT_TRUE(server.WaitFinished(30000));
    EXPECT_EQ(server.ExitCode(), 0);
    const LedgerState end = CheckLedger(fresh.where, AcknowledgedHands(server.Stderr()));
    EXPECT_EQ(end.problem, "");
    EXPECT_EQ(end.open, 0);
}

// Two servers on one PostgreSQL ledger, one of them killed: a third one starting makes void
// the dead one's open hands and none of the live one's, whose every hand is settled.
TEST(LedgerFaultsOnPostgres, TwoServersShareOneLedgerAndAStartVoidsOnlyTheDeadOnesHands) {
    EnsureApp();
    UsePassword();
    std::string why;
    FreshLedger fresh;
    ASSERT_TRUE(MakeFreshLedger(Engine::Postgres, fresh, &why)) << why;
    QTemporaryDir dir;
    // At a pace that keeps every table's hand open in the ledger most of the time.
    auto tables = [&](const char* name) {
        return QStringList{"--bots",       "4",     "--tables",   "8",        "--think-ms",     "30",
                           "--ready-ms",   "30",    "--deal-ms",  "30",       "--lobby-port",   "off",
                           "--database",   fresh.text, "--control", dir.path() + "/" + name, "--instance", name};
    };
    ServerProcess live(tables("live"));
    ServerProcess dead(tables("dead"));
    ASSERT_TRUE(live.Started()) << live.Stderr().toStdString();
    ASSERT_TRUE(dead.Started()) << dead.Stderr().toStdString();
    ASSERT_TRUE(WaitFor([&] { return AcknowledgedHands(dead.Stderr()).size() >= 40; }, 60000));
    dead.Kill();
    // The third one starts while the live one plays on, many of its hands open.
    ServerProcess third(tables("third"));
    ASSERT_TRUE(third.Started()) << third.Stderr().toStdString();
    EXPECT_TRUE(third.WaitStderr("voided_open_hands=", 30000)) << third.Stderr().right(2000).toStdString();
    const size_t before = AcknowledgedHands(live.Stderr()).size();
    ASSERT_TRUE(WaitFor([&] { return AcknowledgedHands(live.Stderr()).size() >= before + 40; }, 60000));
    for (ServerProcess* s : {&live, &third}) {
        s->Terminate();
        ASSERT_TRUE(s->WaitFinished(30000));
    }
    EXPECT_FALSE(live.Stderr().contains("why=ledger")) << live.Stderr().right(2000).toStdString();
    std::set<int64_t> acknowledged;
    for (ServerProcess* s : {&live, &dead, &third})
        for (int64_t id : AcknowledgedHands(s->Stderr())) acknowledged.insert(id);
    const LedgerState end = CheckLedger(fresh.where, acknowledged);
    EXPECT_EQ(end.problem, "");
    EXPECT_EQ(end.open, 0);
    EXPECT_GT(end.voided, 0);
}

// The SQLite file full (a page cap): the server says so and makes no hand it cannot write;
// on a file with room it takes the work up again, and nothing acknowledged is lost.
TEST(LedgerFaultsOnSqlite, AFullFileRefusesNewWorkAndLosesNothing) {
    EnsureApp();
    std::string why;
    FreshLedger fresh;
    ASSERT_TRUE(MakeFreshLedger(Engine::Sqlite, fresh, &why)) << why;
    QTemporaryDir dir;
    std::set<int64_t> acknowledged;
    {
        QStringList args = BotTables(fresh, dir.path() + "/control");
        args << "--sqlite-max-pages"
             << "80";
        ServerProcess server(args);
        ASSERT_TRUE(server.Started()) << server.Stderr().toStdString();
        ASSERT_TRUE(server.WaitStderr("event=ledger_unavailable", 60000)) << server.Stderr().right(2000).toStdString();
        EXPECT_TRUE(server.Stderr().contains("full")) << server.Stderr().right(2000).toStdString();
        WaitFor([] { return false; }, 1000);
        server.Kill();
        acknowledged = AcknowledgedHands(server.Stderr());
        EXPECT_GT(acknowledged.size(), size_t(0));
        const LedgerState st = CheckLedger(fresh.where, acknowledged);
        EXPECT_EQ(st.problem, "");
    }
    ServerProcess server(BotTables(fresh, dir.path() + "/control"));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WaitFor([&] { return AcknowledgedHands(server.Stderr()).size() >= 100; }, 60000));
    server.Terminate();
    ASSERT_TRUE(server.WaitFinished(30000));
    EXPECT_EQ(server.ExitCode(), 0);
    const std::set<int64_t> more = AcknowledgedHands(server.Stderr());
    acknowledged.insert(more.begin(), more.end());
    const LedgerState end = CheckLedger(fresh.where, acknowledged);
    EXPECT_EQ(end.problem, "");
    EXPECT_EQ(end.open, 0);
}

}  // namespace
}  // namespace sorvik::server
