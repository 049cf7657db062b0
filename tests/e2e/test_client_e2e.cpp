// The real client process, offscreen, against a scripted server on loopback, with this
// test process as the lobby on a private lobby-link folder.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "E2eSupport.h"
#include "platform/UnixLobbyLink.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

QByteArray ExpectedLoginFrame(const QByteArray& user, const QByteArray& key) {
    return BytesOf(protocol::Login{.name = QString::fromLatin1(user), .key = key}.Encode().value());
}

QByteArray LoginReply() { return BytesOf(protocol::LoginReply{.countdown = 10, .result = 1, .newsUrl = {}}.Encode()); }

// A ready-or-leave frame that leaves.
bool IsLeave(const QByteArray& f) {
    const auto leave = protocol::ReadyOrLeave::Decode(FrameOf(f));
    return leave && leave->choice == protocol::ReadyOrLeave::Leave;
}

struct Lobby {
    explicit Lobby(const QString& dir) : link(dir) {
        link.Register(QString::fromUtf8("Morvel山庄"));
        link.onMessage = [this](uint32_t m, uint32_t w, uint32_t) { got.push_back(m == kWmSysCommand ? w : m); };
    }
    bool Has(uint32_t code) const { return std::find(got.begin(), got.end(), code) != got.end(); }
    UnixLobbyLink link;
    std::vector<uint32_t> got;
};

}  // namespace

TEST(ClientProcess, LogsInAnswersTheLobbyLeavesAndComesBack) {
    QTemporaryDir dir(QStringLiteral("/tmp/svkXXXXXX"));
    ASSERT_TRUE(dir.isValid());
    Lobby lobby(dir.path());
    ScriptedServer server;
    ASSERT_GT(server.Port(), 0);

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString line = QStringLiteral("alice$s3cret$127.0.0.1$%1$上海$0$$0$$$0$Morvel山庄$$").arg(server.Port());
    StartClient(client, QStringLiteral(SORVIK_CLIENT_PATH), dir.path(), line);
    ASSERT_TRUE(client.waitForStarted(10000));

    // The client connects, tells the lobby, and sends the login frame byte for byte.
    ASSERT_TRUE(WaitFor([&] { return !server.Peers().empty() && !server.Frames(0).empty(); }, 20));
    EXPECT_EQ(server.Frames(0)[0], ExpectedLoginFrame("alice", "s3cret"));
    ASSERT_TRUE(WaitFor([&] { return lobby.Has(771); }, 5));
    EXPECT_TRUE(lobby.Has(22));

    // Asked before the login is answered: 1126.
    lobby.got.clear();
    UnixLobbyLink asker(dir.path());
    ASSERT_TRUE(WaitFor([&] { return asker.FindWindow("Sorvik"); }, 5));
    asker.Post("Sorvik", 771, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return lobby.Has(1126); }, 5));

    server.Send(0, LoginReply());
    ASSERT_TRUE(WaitFor([&] { return lobby.Has(771); }, 5));  // login accepted

    // Not playing: the status query is answered 1024.
    lobby.got.clear();
    asker.Post("Sorvik", 1125, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return lobby.Has(1024); }, 5));

    // The exit order: the leave frame, the socket closed, the process still running.
    asker.Post("Sorvik", 1024, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Peers()[0]->closed; }, 10));
    const auto frames = server.Frames(0);
    ASSERT_GE(frames.size(), 2u);
    const QByteArray leave = frames.back();
    EXPECT_TRUE(IsLeave(leave));
    EXPECT_FALSE(WaitFor([&] { return client.state() == QProcess::NotRunning; }, 1.5));

    // Sent to the table again: a fresh connection with the same login frame.
    asker.Post("Sorvik", 22, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Peers().size() == 2 && !server.Frames(1).empty(); }, 20));
    EXPECT_EQ(server.Frames(1)[0], ExpectedLoginFrame("alice", "s3cret"));

    client.kill();
    client.waitForFinished(5000);
}

TEST(ClientProcess, AReceiveRingOverflowRestoresTheLobbyAndEnds) {
    QTemporaryDir dir(QStringLiteral("/tmp/svkXXXXXX"));
    ASSERT_TRUE(dir.isValid());
    Lobby lobby(dir.path());
    ScriptedServer server;
    ASSERT_GT(server.Port(), 0);
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    StartClient(client, QStringLiteral(SORVIK_CLIENT_PATH), dir.path(),
                QStringLiteral("alice$k$127.0.0.1$%1$上海$0$$0$$$0$Morvel山庄$$").arg(server.Port()));
    ASSERT_TRUE(client.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return !server.Peers().empty() && !server.Frames(0).empty(); }, 20));
    server.Send(0, LoginReply());
    ASSERT_TRUE(WaitFor([&] { return lobby.Has(771); }, 5));
    lobby.got.clear();

    // The pump takes one frame per 50 ms tick; 200 frames at once (54400 bytes) are more than
    // the receive ring's 128. Frames of type 0 have no handler, so nothing else can end it.
    // A client that drained them instead would run on: nothing else ends it.
    server.Send(0, QByteArray(200 * 272, '\0'));
    ASSERT_TRUE(WaitFor([&] { return client.state() == QProcess::NotRunning; }, 20));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 1);
    // The lobby got the screen back, and the table left without a leave frame.
    EXPECT_TRUE(WaitFor([&] { return lobby.Has(kScRestore); }, 2));
    for (const QByteArray& f : server.Frames(0)) EXPECT_FALSE(IsLeave(f));
}

TEST(ClientProcess, EndsWithoutAMessageOnABadCommandLine) {
    QTemporaryDir dir(QStringLiteral("/tmp/svkXXXXXX"));
    Lobby lobby(dir.path());
    QProcess client;
    const QString twelveFields = QStringLiteral("alice$k$127.0.0.1$9000$x$0$$0$$$0$Morvel山庄$");
    StartClient(client, QStringLiteral(SORVIK_CLIENT_PATH), dir.path(), twelveFields);
    ASSERT_TRUE(client.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return client.state() == QProcess::NotRunning; }, 20));
    EXPECT_TRUE(WaitFor([&] { return lobby.Has(kScRestore); }, 2));
}

TEST(LobbyProcess, AnInvitationLinkLeavesNoKeyInTheArgumentList) {
    // A link opened from the desktop comes as the lobby's argument, which every user of the
    // machine can read in /proc: the lobby takes the key out of it at once.
    QTemporaryDir home(QStringLiteral("/tmp/svkXXXXXX"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(variable, home.path());
    QProcess lobby;
    lobby.setProcessEnvironment(env);
    const QString key = QStringLiteral("k3y0f4nn0nly4nn");
    lobby.start(QStringLiteral(SORVIK_LOBBY_PATH),
                {"--window-dir", home.filePath("links"), "sorvik://127.0.0.1:1/friends?name=ann&key=" + key});
    ASSERT_TRUE(lobby.waitForStarted(10000));
    QString out;
    ASSERT_TRUE(WaitFor(
        [&] {
            out += QString::fromUtf8(lobby.readAllStandardOutput());
            return out.contains("Not signed in");
        },
        20))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Invitation to 127.0.0.1:1 for ann")) << out.toStdString();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(lobby.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    EXPECT_TRUE(arguments.contains("sorvik://xxx")) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains(key.toLatin1()));
    EXPECT_FALSE(out.contains(key)) << "the key reached the log";
    lobby.terminate();
    EXPECT_TRUE(lobby.waitForFinished(10000));
}

TEST(LobbyProcess, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const auto& [option, expected] : {std::pair{"--help", "--demo"}, std::pair{"--version", "sorvik-lobby "}}) {
        QProcess lobby;
        lobby.setProcessEnvironment(env);
        lobby.start(QStringLiteral(SORVIK_LOBBY_PATH), {option});
        ASSERT_TRUE(lobby.waitForFinished(10000)) << option;
        EXPECT_EQ(lobby.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(lobby.exitCode(), 0) << option;
        EXPECT_TRUE(lobby.readAllStandardOutput().contains(expected)) << option;
    }
}
