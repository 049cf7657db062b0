// The ledger on both engines, through its interface: what a settlement, a void, a refill and a
// grant write, that the totals always add up, that it all survives a reopening, and that a
// hand left open by a process that is gone is void at the next start.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "Databases.h"
#include "Ledger.h"
#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

// Runs every TEST_P below once per engine listed by INSTANTIATE_TEST_SUITE_P, each time on a
// ledger made empty by SetUp; the helpers turn the ledger's callback calls into plain return
// values by waiting for the callback to run.
class LedgerOnEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        EnsureApp();
        std::string why;
        // An ASSERT inside SetUp ends the test before its body runs, so no test starts on a ledger
        // that could not be made or opened.
        ASSERT_TRUE(MakeFreshLedger(GetParam(), fresh_, &why)) << why;
        ASSERT_TRUE(Reopen()) << openWhy_;
    }

    bool Reopen() {
        // The old ledger is destroyed before a new one opens the same location; the tests call
        // this to stand for the process ending and a new one starting.
        ledger_.reset();
        ledger_ = MakeSqlLedger(fresh_.where);
        ledger_->onAvailability = [this](bool up, const std::string&) { availability_.push_back(up); };
        // False means the open failed, with the reason left in openWhy_ for the test's message.
        return ledger_->Open(&openWhy_);
    }

    LedgerTotals Totals() {
        bool done = false;
        LedgerTotals out;
        ledger_->Totals([&](bool ok, LedgerTotals t) {
            EXPECT_TRUE(ok);
            out = t;
            done = true;
        });
        // The callback may come on a later turn of the event loop, so the result is only read
        // after WaitFor has seen done set, or after 20 s have passed.
        EXPECT_TRUE(WaitFor([&] { return done; }, 20000));
        // The rule that holds at every commit.
        EXPECT_EQ(out.accounts + out.house + out.inPlay, out.issued);
        return out;
    }

    // A missing account fails the expectation and returns a default AccountRecord, so the test
    // goes on and reports the later checks as well.
    AccountRecord Account(const std::string& name) {
        bool done = false;
        AccountRecord out;
        ledger_->Account(name, [&](bool ok, std::optional<AccountRecord> a) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(a.has_value()) << name;
            if (a) out = *a;
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done; }, 20000));
        return out;
    }

    LoginOutcome Login(const std::string& name, const LoginTerms& terms) {
        bool done = false;
        LoginOutcome out;
        ledger_->Login(name, terms, [&](const LoginOutcome& o) {
            out = o;
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done; }, 20000));
        return out;
    }

    bool Settle(const HandSettlement& s) {
        // An optional keeps "no answer yet" apart from a false answer; after a timeout,
        // value_or(false) counts the settlement as refused.
        std::optional<bool> result;
        ledger_->Settle(s, [&](bool ok) { result = ok; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }, 30000));
        return result.value_or(false);
    }

    // A hand of `who` with 1000-coin antes, opened in the ledger.
    int64_t OpenHand(const std::array<std::string, 4>& who) {
        HandOpening h;
        // OpenHand takes no callback, so the tests see its effect only through later calls such as
        // Totals, whose inPlay rises by the four antes, 4000.
        h.id = ledger_->NewHandId();
        h.table = 1;
        h.accounts = who;
        h.ante = 1000;
        h.cards = "AdKdQd|2c3c5h|7s7h7d|9c9d2s";
        ledger_->OpenHand(h);
        return h.id;
    }

    // Seat `winner` takes `lost` coins from each of the others, less 3% tax.
    static HandSettlement WonBy(int64_t id, int winner, int64_t lost) {
        HandSettlement s;
        s.id = id;
        s.winner = winner;
        s.pot = 40;
        // With lost = 1000: gross 3000, tax 3000 * 3 / 100 = 90 (integer division), the winner's
        // delta 2910 and each loser's -1000. The deltas add up to -90, which is the tax that goes
        // to the house.
        const int64_t gross = 3 * lost;
        s.tax = gross * 3 / 100;
        s.actions = "0s10 1x 2x 3x";
        for (int k = 0; k < 4; ++k) {
            s.delta[k] = k == winner ? gross - s.tax : -lost;
            s.stake[k] = lost;
            s.points[k] = k == winner ? gross : 0;
            s.level[k] = 1;
        }
        return s;
    }

    // Seat 0 loses `coins` to seat `to`, the others stay out of it.
    static HandSettlement LostTo(int64_t id, int to, int64_t coins) {
        HandSettlement s;
        s.id = id;
        s.winner = to;
        // With coins = 450000: tax 13500, so seat `to` gains 436500 while seat 0 loses 450000.
        s.tax = coins * 3 / 100;
        s.delta[0] = -coins;
        s.delta[to] = coins - s.tax;
        for (int k = 0; k < 4; ++k) s.level[k] = 1;
        return s;
    }

    // Straight into the database, beside the ledger.
    int64_t Scalar(const QString& sql) {
        // Stays -1 when the statement fails or gives no row; the tests also run DROP, DELETE and
        // UPDATE through this and ignore that value.
        int64_t value = -1;
        {
            // A second connection under its own name, apart from the one the ledger holds. The
            // inner block lets db and q go out of scope before removeDatabase, because Qt expects
            // no handle to a connection to be left when the connection is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(
                fresh_.where.kind == LedgerLocation::Kind::Sqlite ? "QSQLITE" : "QPSQL", "ledger-test-peek");
            if (fresh_.where.kind == LedgerLocation::Kind::Sqlite) {
                db.setDatabaseName(QString::fromStdString(fresh_.where.path));
            } else {
                db.setHostName(QString::fromStdString(fresh_.where.host));
                db.setPort(fresh_.where.port);
                db.setDatabaseName(QString::fromStdString(fresh_.where.database));
                db.setUserName(QString::fromStdString(fresh_.where.user));
                db.setPassword(QString::fromStdString(fresh_.where.password));
            }
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) value = q.value(0).toLongLong();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("ledger-test-peek");
        return value;
    }

    FreshLedger fresh_;
    std::unique_ptr<Ledger> ledger_;
    std::string openWhy_;
    std::vector<bool> availability_;
    // Going by the tests: a first login gets 500000 coins, and an account under 70000 at login is
    // filled back up to 500000, at most once in each 86400-second period.
    const LoginTerms terms_{500000, 70000, 86400};
    const std::array<std::string, 4> table_{"ann", "bot-1-2#1", "bot-1-3#2", "bot-1-4#3"};

    void SeatTable() {
        EXPECT_EQ(Login("ann", terms_).account.coins, 500000);
        // Together with ann's 500000 this issues 4 * 500000 = 2000000, the total the tests start
        // from.
        for (int s = 1; s < 4; ++s) ledger_->SeatBot(table_[s], 500000);
    }
};

TEST_P(LedgerOnEngine, ASettlementMovesEveryCoinOnceAndOutlivesTheProcess) {
    SeatTable();
    const int64_t id = OpenHand(table_);
    const LedgerTotals during = Totals();
    EXPECT_EQ(during.issued, 2000000);
    // After settlement: ann 500000 + 2910 = 502910, each bot 499000, and the house 90. That makes
    // 502910 + 3 * 499000 + 90 = 2000000, so the total issued does not change.
    EXPECT_EQ(during.inPlay, 4000);  // the antes

    ASSERT_TRUE(Settle(WonBy(id, 0, 1000)));
    const LedgerTotals after = Totals();
    EXPECT_EQ(after.inPlay, 0);
    EXPECT_EQ(after.house, 90);
    EXPECT_EQ(Account("ann").coins, 502910);
    EXPECT_EQ(Account(table_[1]).coins, 499000);
    EXPECT_EQ(Account("ann").wins, 1);
    EXPECT_EQ(Account(table_[2]).losses, 1);
    // A settled hand is settled once.
    EXPECT_FALSE(Settle(WonBy(id, 1, 1000)));
    EXPECT_EQ(Totals().house, 90);

    ASSERT_TRUE(Reopen()) << openWhy_;
    const LoginOutcome again = Login("ann", terms_);
    EXPECT_EQ(again.account.coins, 502910);
    EXPECT_EQ(again.account.logins, 2);
    // 502910 is above the 70000 minimum, so this second login gets no refill.
    EXPECT_EQ(again.refilled, 0);
    EXPECT_EQ(Totals().issued, 2000000);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM hands WHERE status = 'settled' AND id = %1").arg(id)), 1);
}

TEST_P(LedgerOnEngine, AHandLeftOpenIsVoidAtTheNextStartWithItsAntesBack) {
    SeatTable();
    const int64_t id = OpenHand(table_);
    EXPECT_EQ(Totals().inPlay, 4000);
    // The process ends without settling (the worker writes what it was given).
    ASSERT_TRUE(Reopen()) << openWhy_;
    const LedgerTotals t = Totals();
    EXPECT_EQ(t.inPlay, 0);
    EXPECT_EQ(t.issued, 2000000);
    EXPECT_EQ(Account("ann").coins, 500000);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM hands WHERE status = 'void' AND id = %1").arg(id)), 1);
    EXPECT_FALSE(Settle(WonBy(id, 0, 1000)));
    EXPECT_EQ(Account("ann").coins, 500000);
}

TEST_P(LedgerOnEngine, ARefillIsAnIssueAtMostOncePerPeriod) {
    struct Case {
        const char* name;
        int64_t refillSeconds;
        int64_t secondRefill;  // what the second login under the minimum is given
    };
    const Case cases[] = {{"once a day", 86400, 0}, {"every second", 1, 460000}, {"never", 0, 0}};
    for (const Case& c : cases) {
        // refillSeconds also makes each case's names its own, such as "loser-86400", so no case
        // finds accounts that an earlier case has moved.
        const std::string who = std::string("loser-") + std::to_string(c.refillSeconds);
        const std::array<std::string, 4> seats{who, table_[1] + who, table_[2] + who, table_[3] + who};
        const LoginTerms terms{500000, 70000, c.refillSeconds};
        Login(who, terms);
        for (int s = 1; s < 4; ++s) ledger_->SeatBot(seats[s], 500000);
        const int64_t before = Totals().issued;
        // Seat 0 loses 450000 and keeps 50000, which is under the 70000 minimum; the next login
        // fills it back to 500000 unless refillSeconds is 0.
        ASSERT_TRUE(Settle(LostTo(OpenHand(seats), 1, 450000))) << c.name;
        const LoginOutcome first = Login(who, terms);
        EXPECT_EQ(first.refilled, c.refillSeconds > 0 ? 450000 : 0) << c.name;
        EXPECT_EQ(Totals().issued, before + first.refilled) << c.name;
        // The wait of more than a second puts the second login in a new period for the one-second
        // case only.
        if (c.refillSeconds == 1) QThread::msleep(1100);
        // Down to 40000 again, under the minimum.
        ASSERT_TRUE(Settle(LostTo(OpenHand(seats), 2, first.account.coins - 40000))) << c.name;
        const LoginOutcome second = Login(who, terms);
        EXPECT_EQ(second.refilled, c.secondRefill) << c.name;
        EXPECT_EQ(Totals().issued, before + first.refilled + second.refilled) << c.name;
        // The refill rows in the issues table must add up to exactly what the two logins reported.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COALESCE(SUM(coins), 0) FROM issues WHERE kind = 'refill' AND "
                                        "account = '%1'")
                             .arg(QString::fromStdString(who))),
                  first.refilled + second.refilled)
            << c.name;
    }
}

TEST_P(LedgerOnEngine, AGrantIsAnIssueWithItsReason) {
    SeatTable();
    std::optional<GrantOutcome> g;
    ledger_->Grant("ann", 1234, "a prize", [&](GrantOutcome o) { g = o; });
    ASSERT_TRUE(WaitFor([&] { return g.has_value(); }, 20000));
    EXPECT_TRUE(g->ok);
    EXPECT_EQ(g->coins, 501234);
    EXPECT_EQ(Totals().issued, 2001234);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM issues WHERE kind = 'grant' AND reason = 'a prize' AND coins = 1234"), 1);
    g.reset();
    // An unknown name is refused with a reason and creates no account; the check below shows that
    // the total issued does not change.
    ledger_->Grant("nobody", 1234, "a prize", [&](GrantOutcome o) { g = o; });
    ASSERT_TRUE(WaitFor([&] { return g.has_value(); }, 20000));
    EXPECT_FALSE(g->ok);
    EXPECT_EQ(g->why, "no_such_account");
    EXPECT_EQ(Totals().issued, 2001234);
}

// A seat's bot keeps its account from run to run: what it is short of its stake is issued,
// what it holds above it stays, and a person's account is never taken for a bot's.
TEST_P(LedgerOnEngine, ABotsAccountIsToppedUpNeverMadeAgain) {
    SeatTable();
    // Gross 300000, tax 9000, so ann gains 291000 and each bot falls to 400000.
    ASSERT_TRUE(Settle(WonBy(OpenHand(table_), 0, 100000)));  // every bot loses 100000
    // Ann loses 200000 and goes to 591000. Bot 2 gains 200000 - 6000 = 194000 and goes from 400000
    // to 594000.
    ASSERT_TRUE(Settle(LostTo(OpenHand(table_), 2, 200000)));  // bot 2 wins 194000 back
    ASSERT_EQ(Account(table_[2]).coins, 594000);
    const int64_t issued = Totals().issued;
    ASSERT_TRUE(Reopen()) << openWhy_;
    // After the reopen, bots 1 and 3 are each topped up by 100000 to their 500000 stake. Bot 2
    // keeps its 594000, and the SeatBot for ann leaves her person's account alone.
    for (int s = 1; s < 4; ++s) ledger_->SeatBot(table_[s], 500000);
    ledger_->SeatBot("ann", 500000);
    EXPECT_EQ(Account(table_[1]).coins, 500000);
    EXPECT_EQ(Account(table_[2]).coins, 594000);
    EXPECT_EQ(Account(table_[3]).coins, 500000);
    EXPECT_EQ(Account("ann").coins, 591000);
    EXPECT_FALSE(Account("ann").bot);
    EXPECT_EQ(Totals().issued, issued + 2 * 100000);
    // 3 issues from the first seating plus the 2 top-ups; the accounts count of 4 shows that the
    // bots were not made a second time.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM issues WHERE kind = 'bot'"), 5);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM accounts"), 4);
}

// A ledger of the first version (before revoked keys and bans) is brought up to date, its
// accounts untouched; an operator's change is kept across a reopening.
TEST_P(LedgerOnEngine, AnOlderLedgerIsMigratedAndKeepsItsAccounts) {
    SeatTable();
    // The ledger is closed before its tables are changed behind its back, so the next open finds a
    // ledger that looks older.
    ledger_.reset();
    Scalar("DROP TABLE access");
    // Without the access table and the version-2 row, the ledger looks like one of version 1, and
    // the open must bring it up to version 2.
    Scalar("DELETE FROM schema_version WHERE version = 2");
    ASSERT_TRUE(Reopen()) << openWhy_;
    EXPECT_EQ(Scalar("SELECT MAX(version) FROM schema_version"), 2);
    EXPECT_EQ(Account("ann").coins, 500000);
    EXPECT_TRUE(ledger_->AccessAtOpen().empty());
    std::optional<bool> kept;
    // The access setting {2, "spam"} has to be written to last; the reopen below reads it back as
    // generation 2 and ban reason "spam".
    ledger_->SetAccess("ann", {2, "spam"}, [&](bool ok) { kept = ok; });
    ASSERT_TRUE(WaitFor([&] { return kept.has_value(); }, 20000));
    EXPECT_TRUE(*kept);
    ASSERT_TRUE(Reopen()) << openWhy_;
    const auto access = ledger_->AccessAtOpen();
    ASSERT_EQ(access.count("ann"), 1u);
    EXPECT_EQ(access.at("ann").generation, 2);
    EXPECT_EQ(access.at("ann").banned, "spam");
}

TEST_P(LedgerOnEngine, ALedgerOfANewerSchemaIsRefusedUntouched) {
    SeatTable();
    ledger_.reset();
    EXPECT_EQ(Scalar("SELECT MAX(version) FROM schema_version"), 2);
    // A version above any this code knows; the open must fail and leave both the version and the
    // account as they were.
    Scalar("UPDATE schema_version SET version = 99");
    EXPECT_FALSE(Reopen());
    EXPECT_NE(openWhy_.find("schema version 99, newer"), std::string::npos) << openWhy_;
    EXPECT_EQ(Scalar("SELECT MAX(version) FROM schema_version"), 99);
    EXPECT_EQ(Scalar("SELECT coins FROM accounts WHERE name = 'ann'"), 500000);
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerOnEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

// PostgreSQL going away under the ledger: a settlement it cannot write fails (its results are
// never sent), the ledger says it is unavailable, and when the database is back the hand is
// void with its antes returned.
TEST(LedgerOnPostgres, ASettlementTheDatabaseNeverTookIsVoidOnceItIsBack) {
    EnsureApp();
    std::string why;
    FreshLedger fresh;
    ASSERT_TRUE(MakeFreshLedger(Engine::Postgres, fresh, &why)) << why;
    // The shared cluster is what the test stops and starts to take the database away from under
    // the ledger.
    PostgresCluster* pg = PostgresCluster::Shared(&why);
    ASSERT_TRUE(pg) << why;
    auto ledger = MakeSqlLedger(fresh.where);
    std::vector<bool> availability;
    ledger->onAvailability = [&](bool up, const std::string&) { availability.push_back(up); };
    ASSERT_TRUE(ledger->Open(&why)) << why;
    bool logged = false;
    ledger->Login("ann", {500000, 70000, 86400}, [&](const LoginOutcome&) { logged = true; });
    for (int s = 1; s < 4; ++s) ledger->SeatBot("bot" + std::to_string(s), 500000);
    HandOpening h;
    h.id = ledger->NewHandId();
    h.accounts = {"ann", "bot1", "bot2", "bot3"};
    h.ante = 1000;
    h.cards = "-";
    ledger->OpenHand(h);
    ledger->Drain(20000);
    // The login's answer must have arrived before the database is stopped.
    ASSERT_TRUE(WaitFor([&] { return logged; }, 20000));

    ASSERT_TRUE(pg->StopImmediately());
    HandSettlement s;
    s.id = h.id;
    s.winner = 0;
    // The same numbers WonBy(id, 0, 1000) would give, written by hand.
    s.delta = {2910, -1000, -1000, -1000};
    s.tax = 90;
    std::optional<bool> settled;
    ledger->Settle(s, [&](bool ok) { settled = ok; });
    ASSERT_TRUE(WaitFor([&] { return settled.has_value(); }, 30000));
    // The database is stopped, so the settlement fails and the ledger reports that it is down,
    // both through Available and through its callback.
    EXPECT_FALSE(*settled);
    EXPECT_FALSE(ledger->Available());
    ASSERT_TRUE(WaitFor([&] { return !availability.empty(); }, 5000));
    EXPECT_FALSE(availability.back());

    ASSERT_TRUE(pg->Start());
    // Once the database is back, the ledger becomes available again without a new Open, and the
    // test waits up to 30 s for that.
    ASSERT_TRUE(WaitFor([&] { return ledger->Available(); }, 30000));
    std::optional<LedgerTotals> totals;
    ledger->Totals([&](bool ok, LedgerTotals t) {
        // Only a successful read is kept, so a failed one leaves the wait to time out.
        if (ok) totals = t;
    });
    ASSERT_TRUE(WaitFor([&] { return totals.has_value(); }, 20000));
    // The unwritten settlement leaves no tax with the house, and the hand's antes are back in the
    // accounts, so ann has 500000 again.
    EXPECT_EQ(totals->inPlay, 0);
    EXPECT_EQ(totals->house, 0);
    EXPECT_EQ(totals->accounts, totals->issued);
    std::optional<AccountRecord> ann;
    ledger->Account("ann", [&](bool, std::optional<AccountRecord> a) { ann = a; });
    ASSERT_TRUE(WaitFor([&] { return ann.has_value(); }, 20000));
    EXPECT_EQ(ann->coins, 500000);
}

}  // namespace
}  // namespace sorvik::server
