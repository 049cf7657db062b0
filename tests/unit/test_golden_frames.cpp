// What the client reads from the frames written by hand: each one delivered through the
// socket, as the server's would be, and its effect on the table checked.

#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "GoldenFrames.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

PacketFrame Of(const golden::Bytes& bytes) {
    PacketFrame f;
    std::copy(bytes.begin(), bytes.end(), f.begin());
    return f;
}

// Delivers the frame and lets the pump take it; false when the program ended meanwhile.
bool Deliver(ClientHarness& h, const golden::Bytes& bytes, double seconds = 0.5) {
    h.socket.Deliver(Of(bytes));
    return h.Run(seconds);
}

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(GoldenFrames, TheLoginRepliesAsTheClientReadsThem) {
    {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.Connect();
        ASSERT_TRUE(Deliver(h, golden::kLoginAccepted));
        EXPECT_TRUE(h.client->state().LoginAccepted);
        EXPECT_EQ(h.client->state().CountdownReload, 10);
        EXPECT_EQ(h.client->state().NewsUrl, "http://127.0.0.1/news");
    }
    {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.Connect();
        EXPECT_FALSE(Deliver(h, golden::kLoginRefused));
        ASSERT_EQ(h.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.desktop.boxes[0].first, U("验证错误，请重新在大厅就座后进入游戏！"));
    }
    {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.LogIn();
        EXPECT_FALSE(Deliver(h, golden::kReconnectRefused));
        ASSERT_EQ(h.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.desktop.boxes[0].first, U("重连服务器失败，退出后请重新入座！"));
    }
}

TEST(GoldenFrames, TheTableMessagesAsTheClientReadsThem) {
    // At a full table: the local player at seat bit 1, accounts a1, a2, a3 at positions 1, 2, 3.
    auto seated = [](ClientHarness& h) {
        EXPECT_TRUE(h.Start());
        h.LogIn();
        h.SeatFour();
        h.Run(0.2);
    };
    {
        ClientHarness h;
        seated(h);
        ASSERT_TRUE(Deliver(h, golden::kGameStart, 0.2));
        EXPECT_EQ(h.client->state().BaseStake, 100);
    }
    {
        ClientHarness h;
        seated(h);
        EXPECT_FALSE(h.client->form().OK[1]->isVisibleTo(h.client->form().Pic1));
        ASSERT_TRUE(Deliver(h, golden::kReadyA1));
        EXPECT_TRUE(h.client->form().OK[1]->isVisibleTo(h.client->form().Pic1));
        EXPECT_FALSE(h.client->form().OK[2]->isVisibleTo(h.client->form().Pic1));
        ASSERT_TRUE(Deliver(h, golden::kUserQuitA2));
        EXPECT_TRUE(h.client->state().Seats[2].AccountName.isEmpty());
        EXPECT_EQ(h.client->state().Seats[1].AccountName, "a1");
        EXPECT_EQ(h.client->state().SeatedCount, 3);
    }
    {
        // Seat bit 0x02 (position 1, nickname N1) ran short of coins.
        ClientHarness h;
        seated(h);
        ASSERT_TRUE(Deliver(h, golden::kTableEndCoins, 5));
        EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(),
                  U("N1的金币不够，退出游戏！游戏结束！"));
    }
    {
        ClientHarness h;
        seated(h);
        ASSERT_TRUE(Deliver(h, golden::kNotice, 5));
        EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(), U("服务器维护"));
    }
    {
        // A line with no sender seat: shown as it is, on the last message line.
        ClientHarness h;
        seated(h);
        ASSERT_TRUE(Deliver(h, golden::kTableLine));
        EXPECT_EQ(h.client->form().Sysmsg[1]->Items().value(0), U("等待"));
    }
}
