// What the client reads from the frames written by hand: each one delivered through the
// socket, as the server's would be, and its effect on the table checked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "ClientHarness.h"
#include "chat/ChatPanels.h"
#include "chat/ChatWindows.h"
#include "GoldenFrames.h"
#include "results/Settlement.h"
#include "session/core/CommandLine.h"
#include "session/core/OutboundFrames.h"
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

// At a full table: the local player at seat bit 1, accounts a1, a2, a3 at positions 1, 2, 3;
// false when the program ended on the way.
bool Seated(ClientHarness& h) {
    if (!h.Start()) return false;
    h.LogIn();
    h.SeatFour();
    return h.Run(0.2);
}

}  // namespace

TEST(GoldenFrames, TheLoginRepliesAsTheClientReadsThem) {
    {
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.Connect();
        ASSERT_TRUE(Deliver(h, golden::kLoginAccepted));
        EXPECT_TRUE(h.client->session().LoginAccepted);
        EXPECT_EQ(h.client->state().CountdownReload, 10);
        EXPECT_EQ(h.client->session().NewsUrl, "http://127.0.0.1/news");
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
    {
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        ASSERT_TRUE(Deliver(h, golden::kGameStart, 0.2));
        EXPECT_EQ(h.client->state().BaseStake, 100);
    }
    {
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        EXPECT_FALSE(h.controls().OK[1]->isVisibleTo(h.controls().Pic1));
        ASSERT_TRUE(Deliver(h, golden::kReadyA1));
        EXPECT_TRUE(h.controls().OK[1]->isVisibleTo(h.controls().Pic1));
        EXPECT_FALSE(h.controls().OK[2]->isVisibleTo(h.controls().Pic1));
        ASSERT_TRUE(Deliver(h, golden::kUserQuitA2));
        EXPECT_TRUE(h.client->state().Seats[2].AccountName.isEmpty());
        EXPECT_EQ(h.client->state().Seats[1].AccountName, "a1");
        EXPECT_EQ(h.client->state().SeatedCount, 3);
    }
    {
        // Seat bit 0x02 (position 1, nickname N1) ran short of coins.
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        ASSERT_TRUE(Deliver(h, golden::kTableEndCoins, 5));
        EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(), U("N1的金币不够，退出游戏！游戏结束！"));
    }
    {
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        ASSERT_TRUE(Deliver(h, golden::kNotice, 5));
        EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(), U("服务器维护"));
    }
    {
        // A line with no sender seat: shown as it is, on the last message line.
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        ASSERT_TRUE(Deliver(h, golden::kTableLine));
        EXPECT_EQ(h.controls().Sysmsg[1]->Items().value(0), U("等待"));
    }
}

TEST(GoldenFrames, AProfileATurnAndAHandsResultsAsTheClientReadsThem) {
    {
        // The first description fixes the local seat (0x01); this one is of seat 0x02.
        ClientHarness h;
        ASSERT_TRUE(h.Start());
        h.LogIn();
        ASSERT_TRUE(Deliver(h, golden::kUserInfo));
        const TableState& s = h.client->state();
        EXPECT_EQ(s.Seats[0].SeatBit, 0x01);
        const int p = s.PositionOfSeat(0x02);
        ASSERT_GT(p, 0);
        EXPECT_EQ(s.Seats[p].AccountName, "bot-1-2");
        const SeatProfile& q = s.Profiles[p];
        EXPECT_EQ(q.NickName, U("小龙"));
        EXPECT_EQ(q.FaceId, "w3");
        EXPECT_EQ(q.IsMale, 0);
        EXPECT_EQ(q.Location, U("上海"));
        EXPECT_EQ(q.Points, 1000);
        EXPECT_EQ(q.Credit, 100);
        EXPECT_EQ(q.Coins, 59999);
        EXPECT_EQ(q.LevelTitle, U("第二级"));
        EXPECT_EQ(q.Logins, 7);
        EXPECT_EQ(q.Drops, 2);
        EXPECT_EQ(q.Wins, 300);
        EXPECT_EQ(q.Losses, 5);
        EXPECT_EQ(q.Account, "bot-1-2");
        EXPECT_EQ(q.Title, U("新手"));
        EXPECT_TRUE(h.controls().OK[p]->isVisibleTo(h.controls().Pic1));  // ready
    }
    {
        ClientHarness h;
        ASSERT_TRUE(Seated(h));
        ASSERT_TRUE(Deliver(h, golden::kGameStart, 6));
        // Seat 0x02 stakes 20 units: its stake label grows by them.
        ASSERT_EQ(h.client->state().Seats[1].SeatBit, 0x02);
        const QString stakeBefore = h.controls().StakeLabel[1]->Caption();
        ASSERT_TRUE(Deliver(h, golden::kStakeBySeat2, 2));
        EXPECT_EQ(h.controls().StakeLabel[1]->Caption().toInt(), stakeBefore.toInt() + 20);
        // The local player looked: its three cards, and the turn with give up and follow.
        ASSERT_TRUE(Deliver(h, golden::kLookedByMe, 2));
        std::vector<uint32_t> codes;
        for (int d = 0; d < 3; ++d) codes.push_back(uint32_t(h.client->state().Seats[0].Cards[size_t(d)].Code));
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<uint32_t>{0x0201, 0x0D04, 0x0E08}));
        EXPECT_TRUE(h.client->state().MyTurn);
        EXPECT_TRUE(h.client->actionButtons().Offered(0));   // give up
        EXPECT_FALSE(h.client->actionButtons().Offered(1));  // look: already done
        // The four results: the local player won 2910 after tax.
        const double coins = h.client->state().Profiles[0].Coins;
        for (const golden::Bytes& r : golden::kResults) ASSERT_TRUE(Deliver(h, r, 1));
        ASSERT_TRUE(h.Run(5));
        EXPECT_EQ(h.client->state().Profiles[0].Coins, coins + 2910);
        EXPECT_EQ(h.client->settlement().GameCount, 1);
    }
}

TEST(GoldenFrames, AGiveUpACompareAndChatAsTheClientReadsThem) {
    ClientHarness h;
    ASSERT_TRUE(Seated(h));
    ASSERT_TRUE(Deliver(h, golden::kGameStart, 6));
    const TableControls& f = h.controls();
    const int active = h.client->state().ActiveCount;
    // Seat bit 0x02 (position 1) gave up: one fewer in the hand, its bubble says so.
    ASSERT_TRUE(Deliver(h, golden::kGiveUpBySeat2, 1));
    EXPECT_EQ(h.client->state().ActiveCount, active - 1);
    EXPECT_TRUE(f.Speak[1]->isVisibleTo(f.Pic1));
    EXPECT_TRUE(h.sound.Names().contains("giveup.wav"));
    // The local player compared with seat bit 0x04 and lost: its cards lie face down.
    ASSERT_TRUE(Deliver(h, golden::kCompareLostByMe, 8));
    EXPECT_EQ(h.client->state().ActiveCount, active - 2);
    EXPECT_TRUE(h.sound.Names().contains("vs_lost.wav"));
    EXPECT_FALSE(h.client->state().LookedInHand[0]);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(f.cardImage[0][size_t(d)]->PictureId(), 260) << d;
    // A line from seat bit 0x02 to everyone is shown as it is.
    ASSERT_TRUE(Deliver(h, golden::kChatFromSeat2));
    const QStringList lines = h.client->chatPanels().Talk().Text1->Items();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), U("你好"));
}

TEST(GoldenFrames, TheClientWritesItsChatAsItsLayoutSays) {
    ClientHarness h;
    ASSERT_TRUE(Seated(h));
    const size_t before = h.socket.FramesOfType(msg::Chat).size();
    QWidget* chat = h.controls().Chat;
    for (const char* key : {"h", "i"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(chat, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(chat, &enter);
    h.Run(0.3);
    const auto sent = h.socket.FramesOfType(msg::Chat);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(golden::Differences(sent.back(), golden::kChatFromN0), "");
}

TEST(GoldenFrames, TheClientWritesItsFramesAsTheirLayoutsSay) {
    const auto login = BuildLoginFrame("alice", "k3y");
    ASSERT_TRUE(login.has_value());
    const struct {
        const char* name;
        PacketFrame written;
        golden::Bytes expected;
    } cases[] = {
        {"login", *login, golden::kLogin},
        {"follow 20", ActionFrame(0x01, 4, 20), golden::kFollow20},
        {"ready", ReadyFrame(0x01), golden::kReady},
        {"leave", LeaveFrame(0x01), golden::kLeave},
        {"keep-alive", KeepAliveFrame(0x01), golden::kKeepAlive},
    };
    for (const auto& c : cases) EXPECT_EQ(golden::Differences(c.written, c.expected), "") << c.name;
}
