/*
 * Tests for the client's frame dispatcher, driven through `ClientHarness`. They cover taking the
 * session tag from frames, the guard that turns a fault into a lobby restore and the program's
 * end, login and reconnect replies, and overflow of the receive ring. Each case starts a fresh
 * harness. It calls `Connect` or `LogIn` first where the case needs them, then clears
 * `lobby.posted` so `Codes()` holds only what the tested frame posts. Wherever `Call` or `Run` is
 * expected false, `desktop.ended` is checked as true alongside it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

// The tag of a bare type-2 frame, 0xCDAB, is adopted. The reconnect reply's own tag 0x0011 is not
// adopted, yet the reply still marks the session reconnected and does not end the program.
TEST(Dispatcher, SessionTagFromEveryFrameButTheReconnectReply) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    PacketFrame other = BareFrame(2);
    StampSessionTag(other, 0xCDAB);
    h.client->DispatchFrame(other);
    EXPECT_EQ(h.client->transport().SessionTag, 0xCDAB);
    PacketFrame reply = protocol::ReconnectReply{true}.Encode();
    StampSessionTag(reply, 0x0011);
    h.client->DispatchFrame(reply);
    EXPECT_EQ(h.client->transport().SessionTag, 0xCDAB);
    EXPECT_TRUE(h.client->session().Reconnected);
    EXPECT_FALSE(h.desktop.ended);
}

// `strict` is turned off so the out-of-range `at(7)` (kind 1) is handled like the `DispatchFault`
// (kind 0) instead of stopping the process. Either way the program ends and exactly one
// `kScRestore` is posted. No bytes are written to the socket, which was emptied first, and no
// message box appears.
TEST(Dispatcher, AFaultRestoresTheLobbyAndEndsTheProgram) {
    // A deliberate fault, and (as the shipped program meets it) a bug.
    for (int kind = 0; kind < 2; ++kind) {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.LogIn();
        h.client->guard().strict = false;
        h.lobby.posted.clear();
        h.socket.raw.clear();
        EXPECT_FALSE(h.Call([&] {
            h.client->guard().RunGuarded([&] {
                if (kind == 0) throw DispatchFault("bad field");
                (void)std::array<int, 4>{}.at(static_cast<size_t>(7));
            });
        }));
        EXPECT_TRUE(h.desktop.ended);
        ASSERT_EQ(h.lobby.posted.size(), 1u);
        EXPECT_EQ(std::get<1>(h.lobby.posted[0]), kScRestore);
        EXPECT_TRUE(h.socket.raw.empty());  // no leave frame
        EXPECT_TRUE(h.desktop.boxes.empty());
    }
}

// In strict mode a bug kills the process with a message naming the frame's type, checked inside
// `EXPECT_DEATH`'s child. A `DispatchFault` is still handled normally and ends the program.
TEST(Dispatcher, InAStrictRunABugStopsTheProgramWithTheFrameAndADeliberateFaultDoesNot) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    ASSERT_TRUE(h.client->guard().strict);  // the tests run strict
    PacketFrame frame = protocol::TurnUpdate{}.Encode();
    EXPECT_DEATH(h.client->guard().RunGuarded([] { (void)std::array<int, 4>{}.at(size_t(7)); }, &frame),
                 "bug while handling a frame of type 6");
    EXPECT_FALSE(h.Call([&] { h.client->guard().RunGuarded([] { throw DispatchFault("bad field"); }, &frame); }));
    EXPECT_TRUE(h.desktop.ended);
}

// The accepted reply clears the pending login and leaves the closed phase. It starts the
// keep-alive, hides the earlier exit notice, stores option 9, the countdown and the news address,
// and posts only `kLobbyConnected`. The second harness shows that an active boss key sets the
// countdown reload to 2 in place of the reply's 12.
TEST(LoginReply, Accepted) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.Connect();
    h.lobby.posted.clear();
    h.client->exitDialogs().ShowExitMessage("old notice");
    h.client->state().Phase = TablePhase::Closed;
    const PacketFrame reply =
        protocol::LoginReply{.option9 = 0x5A, .countdown = 12, .result = 1, .newsUrl = "http://127.0.0.1/news"}
            .Encode();
    h.client->DispatchFrame(reply);
    const TableState& s = h.client->state();
    const SessionFacts& session = h.client->session();
    EXPECT_TRUE(session.LoginAccepted);
    EXPECT_FALSE(h.client->pumpState().LoginPending);
    EXPECT_FALSE(s.Closed());
    EXPECT_TRUE(h.client->keepAlive().KeepAliveRunning());
    EXPECT_FALSE(h.client->exitWindows().frmOtherExit().isVisible());
    EXPECT_EQ(session.ServerOption9, 0x5A);
    EXPECT_EQ(s.CountdownReload, 12);
    EXPECT_EQ(session.NewsUrl, "http://127.0.0.1/news");
    EXPECT_EQ(h.lobby.Codes(), std::vector<uint32_t>{kLobbyConnected});
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("连接服务器成功！")});
    EXPECT_EQ(h.controls().Sysmsg[1]->Items().size(), 1);

    ClientHarness boss;  // the boss key keeps the countdown short
    ASSERT_TRUE(boss.Start());
    boss.client->bossKey().Activate();
    boss.client->DispatchFrame(reply);
    EXPECT_EQ(boss.client->state().CountdownReload, 2);
}

// Any result other than 1 is a refusal. Result 2 has its own text, while 0 and 7 share one.
// `kLobbyReconnect` is posted before the box appears and `kScRestore` after it closes. The program
// ends only once the box is gone.
TEST(LoginReply, RefusedShowsTheReasonInABoxThenEndsTheProgram) {
    const struct {
        uint8_t result;
        const char* text;
    } cases[] = {{2, "启动游戏失败，请检查您的防火墙，并重新在大厅就座后进入游戏！"},
                 {0, "验证错误，请重新在大厅就座后进入游戏！"},
                 {7, "验证错误，请重新在大厅就座后进入游戏！"}};
    for (const auto& c : cases) {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.Connect();
        h.lobby.posted.clear();
        // What stands while the box is up: the lobby told, the reason on the message line, the
        // lobby not restored yet and the program still running.
        std::vector<uint32_t> codesWhileShown;
        QStringList lineWhileShown;
        bool endedWhileShown = true;
        // The hook runs while the box is up. `endedWhileShown` starts true, so a hook that never
        // ran fails the check.
        h.desktop.whileShown = [&] {
            codesWhileShown = h.lobby.Codes();
            lineWhileShown = h.controls().Sysmsg[0]->Items();
            endedWhileShown = h.desktop.ended;
        };
        const PacketFrame reply = protocol::LoginReply{.result = c.result, .newsUrl = {}}.Encode();
        EXPECT_FALSE(h.Call([&] { h.client->DispatchFrame(reply); })) << int(c.result);
        ASSERT_EQ(h.desktop.boxes.size(), 1u) << int(c.result);
        EXPECT_EQ(h.desktop.boxes[0].first, QString::fromUtf8(c.text));
        EXPECT_EQ(h.desktop.boxes[0].second, "Sorvik");
        EXPECT_EQ(codesWhileShown, std::vector<uint32_t>{kLobbyReconnect});
        EXPECT_EQ(lineWhileShown, QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(endedWhileShown);
        EXPECT_TRUE(h.desktop.ended);
        EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(h.lobby.Codes(), (std::vector<uint32_t>{kLobbyReconnect, kScRestore}));
        EXPECT_FALSE(h.client->session().LoginAccepted);
    }
}

TEST(LoginReply, TheServerClosingTheLinkWhileTheRefusalIsReadChangesNothing) {
    // As the server does: the refusal, then the link closed, while the player reads the box
    // (its nested loop runs two seconds of the program's timers and events).
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.Connect();
    h.lobby.posted.clear();
    // The frames sent so far, which the refusal must not add to.
    const size_t sent = h.socket.Frames().size();
    h.desktop.whileShown = [&] { h.socket.PeerClose(); };
    const PacketFrame reply = protocol::LoginReply{.result = 3, .newsUrl = {}}.Encode();
    h.socket.Deliver(reply);
    // The peer's close arrives inside the box's loop, yet it yields no second box, no extra lobby
    // codes and no new frames. `Run` is false because the refusal ends the program.
    EXPECT_FALSE(h.Run(5));
    EXPECT_EQ(h.desktop.boxes.size(), 1u);
    EXPECT_EQ(h.lobby.Codes(), (std::vector<uint32_t>{kLobbyReconnect, kScRestore}));
    EXPECT_EQ(h.socket.Frames().size(), sent);  // no leave frame, no second login
    EXPECT_FALSE(h.client->session().LoginAccepted);
}

// An accepted reconnect reply sets `LoginAccepted` and shows the waiting notice. A refused one
// shows a box and posts only `kScRestore`, since the codes from `Connect` were cleared.
TEST(ReconnectReply, AcceptedOrRefused) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    PacketFrame reply = protocol::ReconnectReply{true}.Encode();
    h.client->DispatchFrame(reply);
    EXPECT_TRUE(h.client->session().LoginAccepted);
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("正在重连服务器，请等待...！")});

    ClientHarness refused;
    ASSERT_TRUE(refused.Start());
    refused.Connect();  // what the connection tells the lobby is over before the reply
    refused.lobby.posted.clear();
    reply = protocol::ReconnectReply{false}.Encode();
    EXPECT_FALSE(refused.Call([&] { refused.client->DispatchFrame(reply); }));
    ASSERT_EQ(refused.desktop.boxes.size(), 1u);
    EXPECT_EQ(refused.desktop.boxes[0].first, QString::fromUtf8("重连服务器失败，退出后请重新入座！"));
    EXPECT_EQ(refused.lobby.Codes(), std::vector<uint32_t>{kScRestore});
}

TEST(ReceiveOverflow, EndsTheProgramAfterRestoringTheLobby) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.lobby.posted.clear();
    // `kRingSize - 1` bytes are still taken without ending the program. One more byte overflows
    // the ring, which posts `kScRestore` and ends the program.
    std::vector<uint8_t> flood(kRingSize - 1, 0);
    ASSERT_TRUE(h.Call([&] { h.socket.Deliver(flood.data(), flood.size()); }));
    const uint8_t one = 0;
    EXPECT_FALSE(h.Call([&] { h.socket.Deliver(&one, 1); }));
    EXPECT_EQ(h.lobby.Codes(), std::vector<uint32_t>{kScRestore});
}
