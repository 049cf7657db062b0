// The operator's control socket through sorvik-admin, against the real server on a real
// ledger: what each command answers, a grant that outlives the server, stop, and an admin
// command with no server to talk to.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "Databases.h"
#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

// Exit code and both output streams of one sorvik-admin run; code -1 marks a run that timed out or
// did not exit normally.
struct AdminRun {
    int code = -1;
    QString out, err;
};

// Runs sorvik-admin with --control and the socket path ahead of the command and waits up to 30 s;
// on timeout the result keeps code -1 and empty text.
AdminRun Admin(const QString& control, const QStringList& command) {
    QProcess p;
    p.start(SORVIK_ADMIN_PATH, QStringList{"--control", control} + command);
    AdminRun r;
    if (!p.waitForFinished(30000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// "name\tnumber" lines into a map.
std::map<QString, int64_t> Figures(const QString& text) {
    // A repeated name keeps its last value, and a value that does not parse counts as 0.
    std::map<QString, int64_t> m;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        m[line.section('\t', 0, 0)] = line.section('\t', 1).toLongLong();
    return m;
}

// Parameterized over Engine, so the same scenario runs against SQLite and PostgreSQL ledgers.
class ControlOnEngine : public ::testing::TestWithParam<Engine> {};

TEST_P(ControlOnEngine, TheOperatorSeesAndSteersAndAGrantOutlivesTheServer) {
    EnsureApp();
    // Set in this process before any server is started, so the servers launched below find the
    // PostgreSQL password there.
    qputenv("SORVIK_DB_PASSWORD", PostgresCluster::kPassword);
    std::string why;
    FreshLedger fresh;
    ASSERT_TRUE(MakeFreshLedger(GetParam(), fresh, &why)) << why;
    QTemporaryDir dir;
    const QString control = dir.path() + "/run/control";
    // The control socket sits in a run/ subfolder that does not exist yet; the lobby port is off
    // and three bots fill the tables.
    const QStringList args = {"--bots", "3", "--lobby-port", "off", "--database", fresh.text, "--control", control};
    {
        ServerProcess server(args);
        ASSERT_TRUE(server.Started()) << server.Stderr().toStdString();
        ASSERT_TRUE(server.WaitStderr("event=control_listening", 5000));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(control).constData(), &st), 0);
        // Only the owner may read or write the socket (0600).
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));

        LoopbackClient ann(server.Port(), server.Host());
        ASSERT_TRUE(ann.WaitConnected());
        ann.Send(LoginFrame("ann", ""));
        // Waiting for ann's seat event means she is at a table before players and tables are asked
        // about.
        ASSERT_TRUE(server.WaitStderr("event=seat ", 10000));

        struct Case {
            QStringList command;
            int code;
            QString wanted;  // in the answer (standard output, or standard error when refused)
        };
        // 501000 is the balance the grant of 1000 is expected to leave, so ann starts at 500000;
        // account and accounts must then show that same figure. Refusals exit with 1 and name the
        // reason.
        const Case cases[] = {
            {{"players"}, 0, "ann\t1\t0\t"},
            {{"tables"}, 0, "1\tbetween\t0\tann,"},
            {{"grant", "ann", "1000", "a", "prize"}, 0, "ann\t501000\n"},
            {{"account", "ann"}, 0, "coins\t501000\n"},
            {{"accounts"}, 0, "ann\t501000\n"},
            {{"grant", "nobody", "5", "why"}, 1, "no_such_account"},
            {{"grant", "ann", "-5", "why"}, 1, "grant NAME COINS REASON"},
            {{"account", "nobody"}, 1, "no such account"},
            {{"notice", "99", "hello"}, 1, "no such table"},
            {{"issue-key", "ann"}, 1, "--secret-file"},
            {{"launch"}, 1, "unknown command"},
        };
        for (const Case& c : cases) {
            const AdminRun r = Admin(control, c.command);
            EXPECT_EQ(r.code, c.code) << c.command.join(' ').toStdString() << ": " << r.err.toStdString();
            // A successful command's text is looked for on standard output, a refused one's on
            // standard error.
            EXPECT_TRUE((c.code == 0 ? r.out : r.err).contains(c.wanted))
                << c.command.join(' ').toStdString() << ": " << r.out.toStdString() << r.err.toStdString();
        }
        const AdminRun totals = Admin(control, {"totals"});
        ASSERT_EQ(totals.code, 0);
        QStringList names;
        for (const QString& line : totals.out.split('\n', Qt::SkipEmptyParts)) names << line.section('\t', 0, 0);
        // totals lists its four lines in this fixed order.
        EXPECT_EQ(names, (QStringList{"issued", "accounts", "house", "in_play"}));
        auto f = Figures(totals.out);
        // Every coin issued is accounted for: accounts, house and in_play add up to issued.
        EXPECT_EQ(f["accounts"] + f["house"] + f["in_play"], f["issued"]);
        // The lower bound counts four starting balances of 500000 plus the 1000 granted.
        EXPECT_GE(f["issued"], 4 * 500000 + 1000);

        EXPECT_EQ(Admin(control, {"kick", "ann"}).code, 0);
        EXPECT_TRUE(ann.WaitClosed());
        // stop carries its remaining words as the message; the server must then exit with 0.
        const AdminRun stop = Admin(control, {"stop", "back", "soon"});
        EXPECT_EQ(stop.code, 0);
        ASSERT_TRUE(server.WaitFinished(20000));
        EXPECT_EQ(server.ExitCode(), 0);
    }
    // With no server on the socket, sorvik-admin exits with 3.
    const AdminRun none = Admin(control, {"totals"});
    EXPECT_EQ(none.code, 3);
    EXPECT_TRUE(none.err.contains("no sorvik-server answers")) << none.err.toStdString();

    // Started again on the same ledger: the account is as it was left.
    ServerProcess server(args);
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.WaitStderr("event=control_listening", 5000));
    const AdminRun account = Admin(control, {"account", "ann"});
    EXPECT_EQ(account.code, 0);
    auto a = Figures(account.out);
    EXPECT_EQ(a["coins"], 501000);
    // One login, from the first run; restarting the server leaves the count as stored.
    EXPECT_EQ(a["logins"], 1);
    // SIGTERM stops it as `stop` does.
    server.Terminate();
    ASSERT_TRUE(server.WaitFinished(20000));
    EXPECT_EQ(server.ExitCode(), 0);
    EXPECT_TRUE(server.Stderr().contains("event=signal action=stop"));
}

// Test names end in "sqlite" or "postgresql" through EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ControlOnEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace sorvik::server
