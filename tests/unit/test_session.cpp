// The session layer on its own, with a fake table above it: no window is made. The pump's
// order in a tick, the link watch, the leave frame, the router's tag and fault rules, and the
// connect wait's time limit.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ClientHarness.h"
#include "SessionRig.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

using Session = SessionRig;

}  // namespace

TEST(SessionPump, TheClocksRunInTheirOrderInOneTick) {
    Session s;
    s.Up();
    PumpSlots& due = s.transport.Slots;
    // Everything falls due on the next tick.
    due.ChatBlinkSlot.Arm();
    due.ChatBlinkSlot.Ticks = 7;
    due.TurnClock.Arm();
    due.StartClock.Arm();
    s.pumpState.TurnClockLast = s.pumpState.StartClockLast = s.loop.Now() - 1;
    due.BubbleClock.Arm();
    due.BubbleClock.Ticks = 39;
    s.state.LastActorPosition = 2;
    ASSERT_TRUE(s.Run(0.05));
    EXPECT_EQ(s.table.calls, (QStringList{"ChatBlink", "TurnClock", "StartClock", "Bubble", "CompareBlink"}));
    // With nothing due, each tick only lets the compare markers blink; the countdowns move once
    // a second, and not before the login is accepted.
    due.ChatBlinkSlot.Disarm();
    s.table.calls.clear();
    ASSERT_TRUE(s.Run(0.5));
    EXPECT_EQ(s.table.calls, QStringList(10, "CompareBlink"));
    s.session.LoginAccepted = false;
    s.table.calls.clear();
    ASSERT_TRUE(s.Run(1.0));
    EXPECT_FALSE(s.table.calls.contains("TurnClock"));
}

TEST(SessionPump, OneFrameOutAndOneFrameInPerTick) {
    Session s;
    s.Up();
    std::vector<uint8_t> dispatched;
    s.router.Register(msg::TurnUpdate,
                      [&](const PacketFrame& f) { dispatched.push_back(As<protocol::TurnUpdate>(f).action); });
    for (uint8_t code : {1, 2, 4}) {
        s.socket.Deliver(protocol::TurnUpdate{.action = code}.Encode());
        s.transport.SendFrame(ActionFrame(1, code, 0));
    }
    // A frame goes out on every tick; received frames are taken from the second tick on.
    for (size_t tick = 1; tick <= 4; ++tick) {
        ASSERT_TRUE(s.Run(0.05));
        EXPECT_EQ(s.socket.Frames().size(), std::min<size_t>(tick, 3)) << tick;
        EXPECT_EQ(dispatched.size(), tick - 1) << tick;
    }
    EXPECT_EQ(dispatched, (std::vector<uint8_t>{1, 2, 4}));
    // The leave frame going out hands the screen to the lobby.
    s.transport.SendFrame(LeaveFrame(1));
    ASSERT_TRUE(s.Run(0.05));
    EXPECT_TRUE(s.table.calls.contains("MinimizeTable"));
    EXPECT_EQ(s.lobbyLink.Codes().back(), kScRestore);
}

TEST(SessionPump, TheLinkWatchLeavesBetweenHandsAndReconnectsDuringOne) {
    {
        Session s;
        s.Up();
        s.transport.Slots.ExitClock.Arm();
        s.socket.Close();
        ASSERT_TRUE(s.Run(0.15));
        EXPECT_EQ(s.table.Asked(), QStringList{"LeaveToLobby"});
        EXPECT_FALSE(s.reconnect.ReconnectRunning());
    }
    Session s;
    s.Up();
    s.state.Phase = TablePhase::Playing;
    s.transport.Slots.ExitClock.Arm();
    s.socket.Close();
    ASSERT_TRUE(s.Run(0.15));
    EXPECT_FALSE(s.table.calls.contains("LeaveToLobby"));
    EXPECT_FALSE(s.session.LoginAccepted);
    EXPECT_TRUE(s.keepAlive.KeepAliveRunning());
    EXPECT_TRUE(s.reconnect.ReconnectRunning());
    // Without the lobby the program ends.
    Session gone;
    gone.Up();
    gone.lobbyLink.lobbyPresent = false;
    gone.transport.Slots.ExitClock.Arm();
    gone.socket.Close();
    EXPECT_FALSE(gone.Run(0.15));
}

TEST(FrameRouterRules, TheTagTheTypeAndTheFaultPath) {
    Session s;
    int handled = 0;
    s.router.Register(msg::UserInfo, [&](const PacketFrame&) { ++handled; });
    s.router.Register(msg::TableNotice, [&](const PacketFrame&) { throw DispatchFault("bad frame"); });
    PacketFrame f = protocol::UserInfo{}.Encode();
    StampSessionTag(f, 0x3412);
    s.router.DispatchFrame(f);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(s.transport.SessionTag, 0x3412);
    PacketFrame reply = protocol::ReconnectReply{}.Encode();  // carries no tag: the old one stays
    StampSessionTag(reply, 0x0099);
    s.router.DispatchFrame(reply);
    PacketFrame unknown = BareFrame(77);
    StampSessionTag(unknown, 0x0056);
    s.router.DispatchFrame(unknown);  // not acted on, but its tag is kept
    EXPECT_EQ(s.transport.SessionTag, 0x0056);
    EXPECT_THROW(s.router.DispatchFrame(protocol::TableNotice{}.Encode()), ProgramEnded);
    EXPECT_EQ(s.lobbyLink.Codes().back(), kScRestore);
}

TEST(SessionConnection, TheConnectWaitGivesUpAfter30Seconds) {
    Session s;
    s.socket.acceptAfterMs = -1;
    s.connection.ConnectDirect();
    s.pump.StartPump();
    s.transport.Slots.ConnectSlot.Arm();
    ASSERT_TRUE(s.Run(31));
    EXPECT_EQ(s.table.Asked(),
              (QStringList{"LeaveToLobby", QString::fromUtf8("SystemMessage 0 连接服务器超时，请重新入座！")}));
    // Connected in time: the login frame goes straight out and the link watch starts.
    Session up;
    up.socket.acceptAfterMs = 500;
    up.connection.LoginFrame = *protocol::Login{}.Encode();
    up.connection.ConnectDirect();
    up.pump.StartPump();
    up.transport.Slots.ConnectSlot.Arm();
    ASSERT_TRUE(up.Run(1));
    EXPECT_TRUE(up.pumpState.LoginPending);
    ASSERT_EQ(up.socket.Frames().size(), 1u);
    EXPECT_EQ(TypeOf(up.socket.Frames()[0]), msg::Login);
    EXPECT_TRUE(up.transport.Slots.ExitClock.Armed);
    EXPECT_EQ(up.lobbyLink.Codes(), (std::vector<uint32_t>{kLobbyReconnect, kLobbyConnected}));
}
