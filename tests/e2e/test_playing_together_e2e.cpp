// People at one table, with the real programs on loopback: sorvik-server with issued keys,
// and for each player a sorvik-lobby (offscreen, its own lobby-link folder) that starts the
// real client with --key-file. What the programs did is read from the server's log, the
// lobbies' logs and each client's event log.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "E2eSupport.h"

using namespace sorvik::test;

namespace {

// The server as the README starts it (issued keys, at most three bots per table), on
// loopback and with short waits so that hands go quickly.
struct KeyedServer {
    // `plainKey`: one key for all, carried by the login itself (a LAN game), instead of issued keys.
    explicit KeyedServer(const QString& plainKey = {}) {
        secret = dir.filePath("secret");
        QFile f(secret);
        if (f.open(QIODevice::WriteOnly)) f.write("a-secret-for-the-playing-together-tests\n");
        f.close();
        const QStringList keys = plainKey.isEmpty() ? QStringList{"--secret-file", secret} : QStringList{"--key", plainKey};
        server = std::make_unique<ServerProcess>(
            QStringLiteral(SORVIK_SERVER_PATH),
            QStringList{"--listen", "127.0.0.1", "--think-ms", "150", "--ready-ms", "700", "--start-seconds", "1",
                        "--deal-ms", "1000", "--turn-seconds", "3"} +
                keys);
    }
    // The player's key, issued as the operator does, in a file only the user can read.
    QString KeyFile(const QString& name) {
        QProcess issue;
        issue.start(QStringLiteral(SORVIK_SERVER_PATH), {"--secret-file", secret, "--issue-key", name});
        issue.waitForFinished(10000);
        const QByteArray key = issue.readAllStandardOutput().trimmed();
        keys << key;
        const QString path = dir.filePath(name + ".key");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(key + "\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // The lobby interface's port, from the server's log.
    QString LobbyPort() {
        const QRegularExpression line("event=lobby_listening host=\\S+ port=(\\d+)");
        WaitFor([&] { return Logged(line.pattern()); }, 5);
        return line.match(server->log).captured(1);
    }
    bool Logged(const QString& pattern) {
        server->Read();
        return server->log.contains(QRegularExpression(pattern));
    }
    QTemporaryDir dir;
    QString secret;
    std::unique_ptr<ServerProcess> server;
    QList<QByteArray> keys;
};

// One player: a lobby stand-in that seats them at once.
// It asks the server's lobby interface (over TLS) for the ticket the table logs in with.
struct Player {
    Player(const QString& name, const QString& keyFile, KeyedServer& server, QStringList more = {})
        : windows(QStringLiteral("/tmp/svkXXXXXX")) {
        const int port = server.server->port;
        if (!more.contains("--lobby-port")) more << "--lobby-port" << server.LobbyPort();
        events = windows.filePath("events.log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SORVIK_LOG", events);
        env.remove("SORVIK_LOGIN_KEY");
        lobby.setProcessEnvironment(env);
        lobby.setWorkingDirectory(windows.path());
        lobby.start(
            QStringLiteral(SORVIK_LOBBY_PATH),
            QStringList{"--user", name, "--key-file", keyFile, "--host", "127.0.0.1", "--port", QString::number(port),
                        "--window-dir", windows.path(), "--client", QStringLiteral(SORVIK_CLIENT_PATH), "--autostart"} +
                more);
    }
    ~Player() {
        lobby.terminate();
        if (!lobby.waitForFinished(10000)) lobby.kill();
    }
    QString Log() {
        out += QString::fromUtf8(lobby.readAllStandardOutput());
        lobby.readAllStandardError();
        return out;
    }
    // The client the lobby started last.
    qint64 ClientPid() {
        const auto matches = QRegularExpression("client started \\(pid (\\d+)\\)").globalMatch(Log());
        qint64 pid = 0;
        for (auto it = matches; it.hasNext();) pid = it.next().captured(1).toLongLong();
        return pid;
    }
    // The client's event log lines of one event.
    QStringList Events(const QString& event) {
        QFile f(events);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
            if (line.contains("event=" + event)) lines << line;
        return lines;
    }
    QTemporaryDir windows;
    QString events;
    QProcess lobby;
    QString out;
};

// Every process's argument list on the machine, as `ps` shows them to every user.
QByteArray AllCommandLines() {
    QByteArray all;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile f("/proc/" + pid + "/cmdline");
        if (f.open(QIODevice::ReadOnly)) all += f.readAll() + '\n';
    }
    return all;
}

// The coins the server's log gives a seat after a settled hand ("coins=a|b|c|d").
QString ServerCoins(const QString& handEndLine, int seat) {
    return QRegularExpression("coins=([0-9|]+)").match(handEndLine).captured(1).split('|').value(seat);
}

// The server's line of the first hand settled after `name` sat down at the table (the first
// hand that player's client settles).
QString FirstHandEndAfterSeat(const QString& log, const QString& name) {
    bool seated = false;
    for (const QString& line : log.split('\n')) {
        if (line.contains(QRegularExpression("event=seat table=\\d+ seat=\\d name=" + name + "$"))) seated = true;
        if (seated && line.contains("event=hand_end ")) return line;
    }
    return {};
}

QString Field(const QString& line, const QString& name) {
    return QRegularExpression(" " + name + "=(\\S+)").match(line).captured(1);
}

}  // namespace

TEST(PlayingTogether, FriendsWithIssuedKeysShareATableAndAThirdTakesABotsSeat) {
    KeyedServer s;
    ASSERT_GT(s.server->port, 0);
    Player ann("ann", s.KeyFile("ann"), s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=seat table=1 seat=\\d name=ann"); }, 30))
        << ann.Log().toStdString();
    WaitFor([] { return false; }, 2);
    Player bob("bob", s.KeyFile("bob"), s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=seat table=1 seat=\\d name=bob"); }, 30))
        << s.server->log.toStdString();
    EXPECT_TRUE(s.Logged("event=bot_left table=1"));
    EXPECT_FALSE(s.Logged("table_open table=2"));
    // Both lobbies were told what happened: connected, then accepted.
    ASSERT_TRUE(WaitFor(
        [&] { return ann.Log().contains("771 login accepted") && bob.Log().contains("771 login accepted"); }, 10));

    // While they play, no process shows a key in its argument list.
    const QByteArray commandLines = AllCommandLines();
    for (const QByteArray& key : s.keys) {
        ASSERT_EQ(key.size(), 64);
        EXPECT_FALSE(commandLines.contains(key));
    }
    EXPECT_TRUE(ann.Log().contains("(the key in its environment)")) << ann.Log().toStdString();

    // They play a hand at that table, and each client settles it with the server's coins.
    ASSERT_TRUE(
        WaitFor([&] { return !ann.Events("hand_settled").isEmpty() && !bob.Events("hand_settled").isEmpty(); }, 120))
        << s.server->log.toStdString();
    s.server->Read();
    for (auto [p, name] : {std::pair{&ann, "ann"}, std::pair{&bob, "bob"}}) {
        const QString line = p->Events("hand_settled").value(0);
        const QString handEnd = FirstHandEndAfterSeat(s.server->log, name);
        EXPECT_EQ(Field(line, "coins"), ServerCoins(handEnd, Field(line, "seat").toInt())) << line.toStdString() << "\n"
                                                                                           << handEnd.toStdString();
    }

    // A third person takes a bot's seat at their table (after the hand, if one is being played).
    Player carol("carol", s.KeyFile("carol"), s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=seat table=1 seat=\\d name=carol"); }, 90))
        << s.server->log.toStdString();
    EXPECT_EQ(s.server->Lines("bot_left").size(), 2);
    EXPECT_FALSE(s.Logged("table_open table=2"));
    EXPECT_FALSE(s.Logged("event=table_end"));
    ASSERT_TRUE(WaitFor([&] { return !carol.Events("hand_settled").isEmpty(); }, 120)) << s.server->log.toStdString();
    EXPECT_TRUE(ann.Events("end").isEmpty());
}

TEST(PlayingTogether, AClientKilledMidHandIsSeatedAgainWithTheServersCoins) {
    KeyedServer s;
    ASSERT_GT(s.server->port, 0);
    Player ann("ann", s.KeyFile("ann"), s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=turn table=1 hand=1"); }, 60)) << s.server->log.toStdString();
    const qint64 first = ann.ClientPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=seat_held table=1 seat=\\d name=ann"); }, 10));
    const int handsBefore = static_cast<int>(s.server->Lines("hand_end").size());
    ASSERT_TRUE(WaitFor([&] { return ann.Log().contains("client ended by a signal"); }, 10));

    // Seated again from the same lobby: the fresh login takes the held seat.
    ann.lobby.write("start\n");
    ASSERT_TRUE(WaitFor([&] { return s.Logged("name=ann kind=take_back table=1"); }, 10))
        << s.server->log.toStdString();
    EXPECT_NE(ann.ClientPid(), first);
    EXPECT_FALSE(s.Logged("name_in_use"));
    // The new client sees that hand to its end, with the coins the server settled.
    ASSERT_TRUE(WaitFor([&] { return !ann.Events("hand_settled").isEmpty(); }, 120)) << s.server->log.toStdString();
    const QString settled = ann.Events("hand_settled").value(0);
    s.server->Read();
    const QString handEnd = s.server->Lines("hand_end").value(handsBefore);
    ASSERT_FALSE(handEnd.isEmpty());
    EXPECT_EQ(Field(settled, "coins"), ServerCoins(handEnd, Field(settled, "seat").toInt()))
        << settled.toStdString() << "\n"
        << handEnd.toStdString();
    EXPECT_TRUE(ann.Events("reconnect").isEmpty());
}

TEST(PlayingTogether, FriendsWhoNameATableMeetThereAndNobodyElseSitsThere) {
    KeyedServer s;
    ASSERT_GT(s.server->port, 0);
    ASSERT_FALSE(s.LobbyPort().isEmpty()) << s.server->log.toStdString();
    const QStringList atTheirTable = {"--table", "friends", "--lobby-port", s.LobbyPort()};
    Player cat("cat", s.KeyFile("cat"), s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=seat table=1 seat=\\d name=cat"); }, 30));
    Player ann("ann", s.KeyFile("ann"), s, atTheirTable);
    Player bob("bob", s.KeyFile("bob"), s, atTheirTable);
    ASSERT_TRUE(WaitFor(
        [&] {
            return s.Logged("name=ann kind=login table=2 table_name=friends") &&
                   s.Logged("name=bob kind=login table=2 table_name=friends");
        },
        30))
        << s.server->log.toStdString() << ann.Log().toStdString();
    for (Player* p : {&ann, &bob}) {
        EXPECT_TRUE(p->Log().contains("seat reserved at \"friends\"")) << p->Log().toStdString();
        EXPECT_TRUE(WaitFor([&] { return p->Log().contains("771 login accepted"); }, 10));
    }
    EXPECT_EQ(s.server->Lines("reserved").size(), 2);
    EXPECT_TRUE(s.Logged("event=seat table=2 seat=\\d name=bob"));
}

// A server of one plain key (issued keys are checked by the lobby before any table starts).
TEST(PlayingTogether, AWrongKeyIsShownInABoxThatStaysUntilItIsClosed) {
    KeyedServer s(QString(64, 'b'));
    ASSERT_GT(s.server->port, 0);
    const QString wrong = s.dir.filePath("wrong.key");
    QFile f(wrong);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, 'a') + "\n");
    f.close();
    Player ann("ann", wrong, s);
    ASSERT_TRUE(WaitFor([&] { return s.Logged("event=login_refused conn=\\d+ result=3 why=key_mismatch"); }, 30));
    ASSERT_TRUE(WaitFor([&] { return ann.Log().contains("22 login refused"); }, 10)) << ann.Log().toStdString();
    // The client used to end 0.1 s after the refusal, before anyone could read why; now its box
    // is up and the lobby does not have the screen back yet.
    WaitFor([] { return false; }, 3);
    EXPECT_FALSE(ann.Log().contains("client exited")) << ann.Log().toStdString();
    EXPECT_FALSE(ann.Log().contains("system command restore")) << ann.Log().toStdString();
    EXPECT_FALSE(ann.Log().contains("login accepted"));
    EXPECT_TRUE(ann.Events("end").isEmpty());
}
