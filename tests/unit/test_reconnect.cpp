/*
 * Tests how the client gets back into a hand after the link drops. The DroppedDuringAHand fixture
 * logs in, has the server's tag 0x3412 dispatched, marks a hand as running, then makes the socket
 * refuse and closes it from the peer side. The tests then open the socket again later, or never,
 * or end the hand, and check the timing and the number of attempts, the marked login frame, the
 * give-up window and that a cut-off frame is dropped.
 */
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Logged in, a hand running, the server's last tag 0x12 0x34, then the link drops.
struct DroppedDuringAHand : ClientHarness {
    // The order matters: the tagged frame must be dispatched (0.2 s) before the link drops so that
    // its tag is kept, and `refuse` is set before the close so the first attempts fail. Clearing
    // `raw` last leaves only what the attempts send.
    DroppedDuringAHand() {
        EXPECT_TRUE(Start());
        LogIn();
        PacketFrame tagged = BareFrame(2);
        StampSessionTag(tagged, 0x3412);
        socket.Deliver(tagged);
        loop.RunFor(0.2);
        client->state().Phase = TablePhase::Playing;
        socket.refuse = true;
        socket.PeerClose();
        lostAt = loop.Now();
        loop.RunFor(0.2);  // the link watch notices
        socket.raw.clear();
    }
    double lostAt = 0;
};

}  // namespace

TEST(Reconnect, GetsBackInWithTheMarkedLoginFrame) {
    DroppedDuringAHand h;
    h.loop.SingleShot(5000, [&] { h.socket.refuse = false; });  // reachable after 5 s
    ASSERT_TRUE(h.Call([&] { h.loop.RunUntil([&] { return !h.socket.raw.empty(); }, 20); }));
    // The socket accepts from 5 s on, and the attempt at about 6 s is the one that gets in, as the
    // second attempt.
    EXPECT_NEAR(h.loop.Now() - h.lostAt, 6.0, 0.31);  // the attempt at 6 s connects
    ASSERT_EQ(h.socket.Frames().size(), 1u);
    const PacketFrame login = h.socket.Frames()[0];
    const protocol::Login marked = As<protocol::Login>(login);
    // The login is marked as a reconnect and carries the last server tag, 0x3412.
    EXPECT_TRUE(marked.reconnect);
    EXPECT_EQ(marked.tag, 0x3412);
    EXPECT_EQ(marked.name, "alice");
    EXPECT_EQ(h.client->reconnect().ReconnectAttempts, 2);
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("正在重新连接服务器...")});
    ASSERT_TRUE(h.Run(3.1));
    // The reconnect is stopped on a later tick, not at the moment the connect succeeds.
    EXPECT_FALSE(h.client->reconnect().ReconnectRunning());  // unloaded at the next tick
    h.socket.Deliver(protocol::ReconnectReply{true}.Encode());
    ASSERT_TRUE(h.Run(0.2));
    EXPECT_TRUE(h.client->session().LoginAccepted);
    EXPECT_TRUE(h.client->session().Reconnected);
    // Later connections of the run keep the marks.
    EXPECT_EQ(h.client->connection().LoginFrame[4], 28);
}

TEST(Reconnect, GivesUpAfter21Attempts) {
    DroppedDuringAHand h;
    ASSERT_TRUE(h.Call([&] { h.loop.RunUntil([&] { return h.client->form().isMinimized(); }, 120); }));
    EXPECT_NEAR(h.loop.Now() - h.lostAt, 66.0, 0.31);
    // One connect from start-up plus 21 attempts; the last one falls about 66 s after the drop.
    EXPECT_EQ(h.socket.connects, 1 + 21);
    EXPECT_FALSE(h.client->reconnect().ReconnectRunning());
    EXPECT_TRUE(h.client->exitWindows().frmOtherExit().isVisible());
    EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(),
              QString::fromUtf8("网络已断开,请退出大厅重新登陆游戏"));
    ASSERT_FALSE(h.lobby.posted.empty());
    EXPECT_EQ(std::get<1>(h.lobby.posted.back()), kScRestore);
    const int connects = h.socket.connects;
    // After giving up, 30 more seconds bring no further connect.
    ASSERT_TRUE(h.Run(30));
    EXPECT_EQ(h.socket.connects, connects);
}

TEST(Reconnect, StopsWhenTheHandEndsMeanwhile) {
    DroppedDuringAHand h;
    int attemptsWhenItEnded = -1;
    h.loop.SingleShot(4000, [&] {  // the server's end of the table, say
        attemptsWhenItEnded = h.client->reconnect().ReconnectAttempts;
        h.client->state().Phase = TablePhase::Open;
    });
    bool runningAfter = true;
    int attemptsAfter = -1, connectsAfter = -1;
    h.loop.SingleShot(6500, [&] {  // the tick at 6 s found the hand over
        runningAfter = h.client->reconnect().ReconnectRunning();
        attemptsAfter = h.client->reconnect().ReconnectAttempts;
        connectsAfter = h.socket.connects;
    });
    ASSERT_TRUE(h.Run(7));
    // At 4 s one attempt has been made; the tick at 6 s sees the hand over and stops without a
    // second attempt, so connects stay at 2, the start-up connect and one attempt.
    EXPECT_EQ(attemptsWhenItEnded, 1);
    EXPECT_FALSE(runningAfter);
    EXPECT_EQ(attemptsAfter, 1);
    EXPECT_EQ(connectsAfter, 2);
}

TEST(Reconnect, AnAttemptDropsTheCutOffFrame) {
    DroppedDuringAHand h;
    const PacketFrame half = StartFrame();
    // Only the first 100 bytes of a frame arrive before the link is gone; after an attempt the
    // ring holds none of them.
    h.socket.Deliver(half.data(), 100);
    ASSERT_TRUE(h.Run(3.1));
    EXPECT_EQ(h.client->transport().ReceiveRing.Pending(), 0);
}
