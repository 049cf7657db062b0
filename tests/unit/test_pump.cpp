/*
 * Tests the client's pump, the periodic tick on the harness's fake loop that connects, sends
 * queued frames, takes received frames from the ring and runs the keep-alive, the turn and start
 * clocks and the watch on the link. Each test starts a ClientHarness, usually logs in, sets state
 * or arms a slot by hand, then advances the fake clock with RunFor or Run. It then checks the
 * frames on the fake socket, the codes posted to the lobby and the table's controls. The measured
 * gap between two frames sent in a row is 0.05 s, one tick. Run returns false once the program has
 * ended.
 */
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// The tag's low byte is `tag` and its high byte `tag + 1`, so tag 10 stamps 0x0B0A; two different
// bytes show which half ended up where.
PacketFrame Tagged(uint8_t type, uint8_t tag) {
    PacketFrame f = BareFrame(type);
    StampSessionTag(f, uint16_t(tag | (tag + 1) << 8));
    return f;
}

}  // namespace

TEST(Pump, ConnectsThenSendsTheLoginFrameDirectly) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.loop.RunFor(0.15);  // the connect slot waits four ticks
    EXPECT_TRUE(h.socket.raw.empty());
    h.Connect();
    // Exactly one frame is on the wire after the connect, and it is the stored login frame written
    // directly, not taken from the send queue.
    ASSERT_EQ(h.socket.Frames().size(), 1u);
    EXPECT_EQ(h.socket.Frames()[0], h.client->connection().LoginFrame);
    EXPECT_EQ(h.lobby.Codes(), (std::vector<uint32_t>{kLobbyReconnect, kLobbyConnected}));
    EXPECT_TRUE(h.client->transport().Slots.ExitClock.Armed);
    EXPECT_FALSE(h.client->transport().Slots.ConnectSlot.Armed);
}

TEST(Pump, QueuedFramesLeaveOnePerTick) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.socket.raw.clear();
    h.socket.sendTimes.clear();
    for (uint8_t i = 0; i < 3; ++i) {
        // Byte 9 of each frame carries `i`, so the order on the wire can be checked below.
        PacketFrame f = ActionFrame(h.client->state().Seats[0].SeatBit, i, 0);
        h.client->transport().SendFrame(f);
    }
    ASSERT_TRUE(h.Run(0.2));
    ASSERT_EQ(h.socket.Frames().size(), 3u);
    for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(h.socket.Frames()[i][9], i);
    // The gaps are exactly one tick, 0.05 s: at most one queued frame is sent per tick.
    EXPECT_NEAR(h.socket.sendTimes[1] - h.socket.sendTimes[0], 0.05, 1e-9);
    EXPECT_NEAR(h.socket.sendTimes[2] - h.socket.sendTimes[1], 0.05, 1e-9);
}

TEST(Pump, ReceivedFramesAreDispatchedOnePerTickInOrder) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    std::string block;
    for (uint8_t i = 0; i < 5; ++i) {
        // The five frames carry tags 10, 20, 30, 40 and 50 and are delivered as one block.
        const PacketFrame f = Tagged(2, static_cast<uint8_t>(10 * (i + 1)));
        block.append(reinterpret_cast<const char*>(f.data()), f.size());
    }
    h.socket.Deliver(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    auto& t = h.client->transport();
    h.loop.RunFor(0.1);  // the first one within two ticks
    EXPECT_EQ(t.SessionTag & 0xFF, 10);
    for (uint8_t i = 1; i < 5; ++i) {
        h.loop.RunFor(0.05);
        // After frame i the transport holds that frame's tag; for i = 1 that is 21 << 8 | 20 =
        // 0x1514. The shift binds before the |.
        EXPECT_EQ(t.SessionTag, (10 * (i + 1) + 1) << 8 | 10 * (i + 1));
    }
    EXPECT_EQ(t.ReceiveRing.Pending(), 0);
}

TEST(Pump, KeepAliveCarriesTheSeatAndNoTag) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    // Seat value 4 must show up in the keep-alive below.
    h.client->state().Seats[0].SeatBit = 4;
    h.socket.Deliver(Tagged(2, 0x77));  // the server's tag must not go back out
    h.socket.raw.clear();
    ASSERT_TRUE(h.Run(10.1));
    const auto alive = h.socket.FramesOfType(msg::KeepAlive);
    // 10.1 seconds of running hold exactly two keep-alives.
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(As<protocol::KeepAlive>(alive[0]).seat, 4);
    // The keep-alive goes out with tag 0, while the transport still keeps the server's 0x77 from
    // the frame delivered before.
    EXPECT_EQ(SessionTagOf(alive[0]), 0);
    EXPECT_EQ(h.client->transport().SessionTag & 0xFF, 0x77);
}

TEST(Pump, LeaveFrameRestoresTheLobbyInItsTick) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.lobby.posted.clear();
    PacketFrame leave = LeaveFrame(h.client->state().Seats[0].SeatBit);
    h.client->transport().SendFrame(leave);
    // Within a single tick of 0.05 s the leave frame is sent, the form is minimized and the lobby
    // gets one restore order.
    ASSERT_TRUE(h.Run(0.05));
    ASSERT_EQ(h.socket.FramesOfType(msg::ReadyOrLeave).size(), 1u);
    EXPECT_TRUE(h.client->form().isMinimized());
    ASSERT_EQ(h.lobby.posted.size(), 1u);
    EXPECT_EQ(std::get<1>(h.lobby.posted[0]), kScRestore);

    ClientHarness gone;  // without a lobby the program ends right after sending
    ASSERT_TRUE(gone.Start());
    gone.LogIn();
    gone.lobby.lobbyPresent = false;
    PacketFrame leave2 = LeaveFrame(gone.client->state().Seats[0].SeatBit);
    gone.client->transport().SendFrame(leave2);
    // Without a lobby, Run returns false because the program ended, yet the leave frame was still
    // sent first.
    EXPECT_FALSE(gone.Run(0.05));
    EXPECT_EQ(gone.socket.FramesOfType(msg::ReadyOrLeave).size(), 1u);
}

TEST(Pump, TurnCountdownAndTimeout) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    TableState& s = h.client->state();
    s.TurnSeconds = 15;
    s.MyTurn = true;
    h.client->pumpState().TurnClockLast = h.loop.Now();
    h.client->transport().Slots.TurnClock.Arm();
    h.controls().Number->show();
    h.socket.raw.clear();
    // Each second lowers the caption by one, from 14 down to 0; the number turns red from 5 down.
    for (int expected = 14; expected >= 0; --expected) {
        h.loop.RunFor(1.0);
        EXPECT_EQ(h.controls().Number->Caption(), QString::number(expected));
        const QColor c = h.controls().Number->palette().color(QPalette::WindowText);
        EXPECT_EQ(c == QColor(255, 0, 0), expected < 6) << expected;
    }
    EXPECT_TRUE(h.controls().Number->isVisible());
    h.loop.RunFor(1.0);  // one second after 0 the turn runs out
    EXPECT_FALSE(h.controls().Number->isVisible());
    EXPECT_FALSE(h.client->transport().Slots.TurnClock.Armed);
    // On the time-out the turn clock is disarmed and TurnSeconds goes back to CountdownReload.
    EXPECT_EQ(s.TurnSeconds, s.CountdownReload);
    EXPECT_FALSE(s.MyTurn);
    h.loop.RunFor(0.1);
    const auto actions = h.socket.FramesOfType(msg::PlayerAction);
    ASSERT_EQ(actions.size(), 1u);
    // The give-up action goes out within 0.1 s of the time-out, as the one PlayerAction frame.
    EXPECT_EQ(As<protocol::PlayerAction>(actions[0]).action, 1);  // gave up
}

TEST(Pump, StartCountdownSendsOneReadyFrame) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    TableState& s = h.client->state();
    s.Seats[0].SeatBit = 2;
    s.TurnSeconds = 15;
    h.client->pumpState().StartClockLast = h.loop.Now();
    h.client->transport().Slots.StartClock.Arm();
    h.socket.raw.clear();
    // With 15 seconds set, no ready frame has gone out after 15.5 s, and exactly one has after 5 s
    // more.
    ASSERT_TRUE(h.Run(15.5));
    EXPECT_TRUE(h.socket.FramesOfType(msg::ReadyOrLeave).empty());
    ASSERT_TRUE(h.Run(5));
    const auto ready = h.socket.FramesOfType(msg::ReadyOrLeave);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]), (protocol::ReadyOrLeave{2, protocol::ReadyOrLeave::Ready}));
    EXPECT_FALSE(h.client->transport().Slots.StartClock.Armed);
    EXPECT_TRUE(s.Armed());
    EXPECT_TRUE(h.client->toolbar().ToolbarUsed[2]);
    EXPECT_FALSE(h.controls().AnNiu[2]->isEnabled());
}

TEST(Pump, SilenceDuringAHandLeavesAfter5000EmptySteps) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.client->state().Phase = TablePhase::Playing;
    h.socket.Deliver(BareFrame(2));  // arms the receive slot
    // The cut is expected between 499.9 and 500.1 seconds after the last frame; the client closes
    // the socket and minimizes, but the program does not end.
    ASSERT_TRUE(h.Run(499.9));
    EXPECT_FALSE(h.client->form().isMinimized());
    EXPECT_TRUE(h.client->state().Playing());
    ASSERT_TRUE(h.Run(0.2));
    EXPECT_TRUE(h.client->form().isMinimized());
    EXPECT_FALSE(h.client->state().Playing());
    EXPECT_EQ(h.socket.State(), kSocketClosed);
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("已经与服务器断开连接，请重新入座！")});
    EXPECT_FALSE(h.desktop.ended);
}

TEST(Pump, LostLinkBetweenHandsGoesBackToTheLobby) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.lobby.posted.clear();
    // Between hands, a closed link stops the pump and sends the client back to the lobby, with no
    // reconnect.
    h.socket.PeerClose();
    ASSERT_TRUE(h.Run(0.2));
    EXPECT_TRUE(h.client->form().isMinimized());
    ASSERT_FALSE(h.lobby.posted.empty());
    EXPECT_EQ(std::get<1>(h.lobby.posted[0]), kScRestore);
    EXPECT_FALSE(h.client->pump().PumpRunning());
    EXPECT_FALSE(h.client->reconnect().ReconnectRunning());
}

TEST(Pump, LostLinkDuringAHandStartsReconnecting) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.client->state().Phase = TablePhase::Playing;
    h.socket.PeerClose();
    ASSERT_TRUE(h.Run(0.2));
    // During a hand the form stays up and the pump, the keep-alive and the reconnect all keep
    // running.
    EXPECT_FALSE(h.client->form().isMinimized());
    EXPECT_FALSE(h.client->session().LoginAccepted);
    EXPECT_TRUE(h.client->keepAlive().KeepAliveRunning());
    EXPECT_TRUE(h.client->reconnect().ReconnectRunning());
    EXPECT_TRUE(h.client->pump().PumpRunning());
}

TEST(Pump, ConnectWaitGivesUpAfter30Seconds) {
    ClientHarness h;
    h.socket.acceptAfterMs = -1;  // the server never answers
    ASSERT_TRUE(h.Start());
    // The wait runs inside the pump's tick 200 ms after the connect call.
    ASSERT_TRUE(h.Call([&] { h.loop.RunUntil([&] { return h.client->form().isMinimized(); }, 60); }));
    // The limit counts from the connect call, which falls 0.2 s after start-up, so it fires at
    // about 30.2 s.
    EXPECT_NEAR(h.loop.Now(), 30.2, 0.051);
    EXPECT_FALSE(h.client->pump().PumpRunning());
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("连接服务器超时，请重新入座！")});
    EXPECT_TRUE(h.socket.raw.empty());
    // The lobby can send the client to the table again.
    h.socket.acceptAfterMs = 0;
    // After the give-up, the lobby's reconnect order starts a new connect, which now gets in and
    // sends the login frame.
    h.lobby.SendToClient(kLobbyReconnect);
    h.Connect();
    EXPECT_EQ(h.socket.Frames().size(), 1u);
}
