/*
 * Drives the client's start-up from its launch line and checks what follows. Each test builds a
 * ClientHarness, whose fake socket, desktop and lobby record connections, message boxes,
 * registrations and posted messages. It then calls Start with the default line or with one built
 * by LineFields, whose Join gives the '$'-separated text. Start returns false for refused or
 * malformed lines, and the tests then read the client's parts and the harness records.
 */
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Alias for the command code that marks a restore in the bad-line test when it is the second value
// of the first posted lobby message.
const uint32_t kRestore = kScRestore;

}  // namespace

TEST(Startup, DirectConnectionWithTheFixedLobbyTitle) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(h.socket.host_, "127.0.0.7");
    EXPECT_EQ(h.socket.port_, 9000);
    EXPECT_EQ(h.socket.connects, 1);
    EXPECT_TRUE(h.client->pump().PumpRunning());
    EXPECT_TRUE(h.client->transport().Slots.ConnectSlot.Armed);
    EXPECT_EQ(h.client->lobby().Title(), QString::fromUtf8("Morvel山庄"));
    EXPECT_EQ(h.lobby.registered, "Sorvik");
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("正在连接服务器...")});
    EXPECT_TRUE(h.client->parameters().LoginKey.isEmpty());  // the key lives only in the frame
    EXPECT_EQ(h.client->connection().LoginFrame[32], 'k');
    EXPECT_EQ(h.client->state().Seats[0].SeatBit, 0);
    EXPECT_TRUE(h.client->toolbar().ToolbarUsed[2]);  // start locked until released
    // A good start posts nothing to the lobby, unlike the malformed lines below, which can post a
    // restore.
    EXPECT_TRUE(h.lobby.posted.empty());
}

// In these rows the window is 1040 × 796 clipped to the screen in each axis. Both scales are
// 0.78125 exactly when the screen is under 768 high, as 800 × 600 and 1280 × 720 are.
TEST(Startup, WindowSizeAndLayoutScaleFollowTheScreen) {
    const struct {
        QSize screen;
        QSize window;
        double scale;
    } cases[] = {{{1280, 1024}, {1040, 796}, 1.0},
                 {{1024, 768}, {1024, 768}, 1.0},
                 {{800, 600}, {800, 600}, 0.78125},
                 {{1280, 720}, {1040, 720}, 0.78125}};
    for (const auto& c : cases) {
        ClientHarness h;
        h.desktop.screen = c.screen;
        ASSERT_TRUE(h.Start());
        EXPECT_EQ(h.client->form().size(), c.window) << c.screen.width();
        EXPECT_EQ(h.client->scale().ScaleX, c.scale) << c.screen.width();
        EXPECT_EQ(h.client->scale().ScaleY, c.scale) << c.screen.width();
    }
    // At 800 × 600, AnNiu[0] sits at its design point 573, 730 times 0.78125, that is 447.65625
    // and 570.3125, which the 0.01 tolerance accepts.
    ClientHarness compact;
    compact.desktop.screen = {800, 600};
    ASSERT_TRUE(compact.Start());
    EXPECT_NEAR(compact.controls().AnNiu[0]->Left(), 447.66, 0.01);
    EXPECT_NEAR(compact.controls().AnNiu[0]->Top(), 570.31, 0.01);
    EXPECT_EQ(compact.client->pictureTables().ToolbarPictures[4], 285);
}

// A refused start returns false, shows exactly one box and opens no socket. For the link-folder
// problem, the lobby's own text must appear inside the box.
TEST(Startup, EmptyLineAndSecondInstanceShowAWarning) {
    ClientHarness empty;
    EXPECT_FALSE(empty.Start("   "));
    ASSERT_EQ(empty.desktop.boxes.size(), 1u);
    EXPECT_EQ(empty.desktop.boxes[0].first, QString::fromUtf8("本游戏需从游戏大厅中启动！"));
    EXPECT_EQ(empty.desktop.boxes[0].second, QString::fromUtf8("警告"));
    EXPECT_EQ(empty.socket.connects, 0);

    ClientHarness second;
    second.lobby.otherInstance = true;
    EXPECT_FALSE(second.Start());
    ASSERT_EQ(second.desktop.boxes.size(), 1u);
    EXPECT_EQ(second.desktop.boxes[0].first, QString::fromUtf8("Sorvik已经运行！"));
    EXPECT_EQ(second.socket.connects, 0);

    // A link folder that cannot be used is said to be that, not another client.
    ClientHarness unsafe;
    unsafe.lobby.problem = QStringLiteral("/tmp/sorvik-windows-0: belongs to another user");
    EXPECT_FALSE(unsafe.Start());
    ASSERT_EQ(unsafe.desktop.boxes.size(), 1u);
    EXPECT_TRUE(unsafe.desktop.boxes[0].first.contains(unsafe.lobby.problem));
    EXPECT_EQ(unsafe.socket.connects, 0);
}

// These lines fail without a box or a connection. Per the rows, a restore is posted for the first
// three but for neither port case.
TEST(Startup, BadLinesEndSilentlyAndRestoreTheLobbyWhenItsTitleIsKnown) {
    const QString good = LineFields().Join();
    LineFields doubleByteName;
    doubleByteName.user = QString::fromUtf8("张三");
    LineFields bigPort;
    bigPort.port = "32768";
    LineFields emptyPort;
    emptyPort.port = "";
    // Dropping the final '$' and then everything after the last remaining '$' removes the last
    // field but keeps the separator before it, giving one field fewer than the default line.
    QString twelve = good;
    twelve.chop(1);
    twelve = twelve.left(twelve.lastIndexOf('$') + 1);
    const struct {
        const char* what;
        QString line;
        bool restored;
    } cases[] = {
        {"no final $", good.left(good.size() - 1), true},
        {"12 fields", twelve, true},
        {"double-byte user name", doubleByteName.Join(), true},
        {"port 32768", bigPort.Join(), false},
        {"empty port", emptyPort.Join(), false},
    };
    for (const auto& c : cases) {
        ClientHarness h;
        EXPECT_FALSE(h.Start(c.line)) << c.what;
        EXPECT_TRUE(h.desktop.boxes.empty()) << c.what;
        EXPECT_EQ(h.socket.connects, 0) << c.what;
        const bool restored = !h.lobby.posted.empty() && std::get<1>(h.lobby.posted[0]) == kRestore;
        EXPECT_EQ(restored, c.restored) << c.what;
    }
}

TEST(Startup, CustomTitles) {
    LineFields f;
    f.customTitles = "01";
    f.lobbyTitle = "My Lobby";
    f.caption = "Table 7";
    ClientHarness h;
    h.lobby.lobbyTitle = "My Lobby";
    ASSERT_TRUE(h.Start(f.Join()));
    EXPECT_EQ(h.client->lobby().Title(), "My Lobby");
    EXPECT_EQ(h.client->form().windowTitle(), "Table 7");
    EXPECT_EQ(h.lobby.registered, "Table 7");

    // f still carries the custom lobby title and caption, so customTitles alone brings back the
    // fixed titles.
    f.customTitles = "2";
    ClientHarness fixed;
    ASSERT_TRUE(fixed.Start(f.Join()));
    EXPECT_EQ(fixed.client->lobby().Title(), QString::fromUtf8("Morvel山庄"));
    EXPECT_EQ(fixed.client->form().windowTitle(), "Sorvik");
}

// Proxy type 3 still lets Start succeed, yet after Run(10) there is no connect, no further message
// and no end of the program.
TEST(Startup, UnknownProxyTypeMakesNoConnection) {
    LineFields f;
    f.proxyType = "3";
    ClientHarness h;
    ASSERT_TRUE(h.Start(f.Join()));
    ASSERT_TRUE(h.Run(10));
    EXPECT_EQ(h.socket.connects, 0);
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("正在连接服务器...")});
    EXPECT_FALSE(h.desktop.ended);
}

// Locations of 10 and 11 copies of one character are shown whole, and the longer one is drawn two
// points smaller.
TEST(Startup, LongLocationShrinksItsFont) {
    int sizes[2];
    for (int i = 0; i < 2; ++i) {
        LineFields f;
        f.location = QString(10 + i, QChar(0x4E2D));
        ClientHarness h;
        ASSERT_TRUE(h.Start(f.Join()));
        EXPECT_EQ(h.controls().Location->Caption(), f.location);
        sizes[i] = h.controls().Location->font().pointSize();
    }
    EXPECT_EQ(sizes[1], sizes[0] - 2);
}

TEST(Startup, AKeyHandedOverInTheEnvironmentIsUsedAndLeavesTheEnvironment) {
    const char* const variable = "SORVIK_LOGIN_KEY";  // the name the lobby uses
    const QByteArray key = "5f0e2a9c41d7b3e8";
    // The lobby leaves a placeholder in field 2.
    LineFields f;
    f.key = "-";
    const struct {
        const char* what;
        bool otherInstance;
    } cases[] = {{"a start", false}, {"a second instance", true}};
    for (const auto& c : cases) {
        qputenv(variable, key);
        ClientHarness h;
        h.lobby.otherInstance = c.otherInstance;
        const bool started = h.Start(f.Join());
        // Read before unsetting, so the check sees what Start left, then removed so the next case
        // begins from the same environment.
        const bool stillSet = qEnvironmentVariableIsSet(variable);
        qunsetenv(variable);
        EXPECT_FALSE(stillSet) << c.what;
        EXPECT_EQ(started, !c.otherInstance) << c.what;
        if (!started) continue;
        h.Connect();
        const auto logins = h.socket.FramesOfType(msg::Login);
        ASSERT_EQ(logins.size(), 1u);
        // The frame carries the key in the form Login::KeyField makes from the raw value.
        EXPECT_EQ(As<protocol::Login>(logins[0]).key, protocol::Login::KeyField(key));
        EXPECT_EQ(h.peers.LoginKey, key);  // the video relay's login too
    }
}
