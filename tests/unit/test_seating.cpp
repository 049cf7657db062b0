/*
 * Checks how the client seats players from the server's user-info, quit, ready, table-end and
 * table-notice frames. Each test builds a harness that starts and logs in, feeds encoded frames
 * straight to DispatchFrame, and then reads the table state, captions, picture ids and lobby codes
 * that result. Call wraps a dispatch and returns false when the frame ends the program. That lets
 * a bad face or the local player's own quit be checked without the test itself ending.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ClientHarness.h"
#include "protocol/Gbk.h"
#include "results/ResultWindows.h"
#include "session/core/IniFile.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Logged in as seat 4 (the server's third seat); others at 8, 1 and 2.
struct Seated : ClientHarness {
    Seated() {
        EXPECT_TRUE(Start());
        // The login comes first, since the user-info frames below are only dispatched to a
        // logged-in client.
        LogIn();
        // Clearing the posted codes here leaves only those sent by the test's own frames, so
        // front() and whole-list comparisons start fresh.
        lobby.posted.clear();
    }
    void Join(const Player& p) {
        // The dispatch is wrapped in Call and expected to succeed, so a join that ends the program
        // fails the test here. The 4 sent with each frame matches the local seat the fixture
        // stands for.
        EXPECT_TRUE(Call([&] { client->DispatchFrame(UserInfoFrame(4, p)); }));
    }
    void FillTable() {
        // The local player joins first, because the first frame fixes the local seat at position
        // 0. The other three follow at seats 8, 1 and 2.
        Join({4, "me", QString::fromUtf8("我"), "m2", "新手", "童生", 45000});
        Join({8, "left", QString::fromUtf8("左"), "w3"});
        Join({1, "top", QString::fromUtf8("上"), "m10"});
        Join({2, "right", QString::fromUtf8("右"), "m11"});
    }
    MainForm& f() { return client->form(); }
    TableState& s() { return client->state(); }
};

PacketFrame Quit(const char* account) { return protocol::UserQuit{QString::fromLatin1(account)}.Encode(); }
PacketFrame Ready(const char* account, bool ready) {
    return protocol::ReadyNotice{ready, QString::fromLatin1(account)}.Encode();
}

}  // namespace

// A user-info frame fills a seat's account, captions and score name. A second frame for a seated
// account changes neither the count nor the stored nickname.
TEST(UserInfo, FirstFrameFixesTheLocalSeatAndFillsPositions) {
    Seated h;
    h.Join({4, "me", QString::fromUtf8("我"), "m2", QString::fromUtf8("新手"), QString::fromUtf8("童生"), 45000});
    EXPECT_EQ(h.s().Seats[0].SeatBit, 4);
    EXPECT_EQ(h.s().Seats[0].AccountName, "me");
    // Once the local seat is known, its toolbar slot 2 is enabled.
    EXPECT_FALSE(h.client->toolbar().ToolbarUsed[2]);
    EXPECT_EQ(h.controls().Nid[0]->Caption(), QString::fromUtf8("[新手] 我"));
    EXPECT_EQ(h.controls().Cash[0]->Caption(), QString::fromUtf8("45000金币"));
    EXPECT_EQ(h.controls().Level[0]->Caption(), QString::fromUtf8("童生"));
    EXPECT_EQ(h.client->records().Score().ID[0]->Caption(), QString::fromUtf8("我"));
    h.Join({1, "top", "Top", "w1"});
    EXPECT_EQ(h.s().Seats[2].AccountName, "top");  // seat 1 is opposite seat 4
    EXPECT_EQ(h.s().Seats[2].SeatBit, 1);
    // Another player's coins show as asterisks rather than the amount sent.
    EXPECT_EQ(h.controls().Cash[2]->Caption(), QString::fromUtf8("********金币"));
    EXPECT_TRUE(h.peers.requests.empty());  // no relay login yet: the catch-up will ask
    EXPECT_EQ(h.s().SeatedCount, 2);
    h.Join({1, "top", "Again", "w1"});  // the same player again changes nothing
    EXPECT_EQ(h.s().SeatedCount, 2);
    EXPECT_EQ(h.s().Profiles[2].NickName, "Top");
}

// Filling the fourth seat arms the table, posts the start message and hands the lobby a minimize
// code, while the table form itself stays up.
TEST(UserInfo, TheFourthPlayerFillsTheTable) {
    Seated h;
    h.FillTable();
    EXPECT_EQ(h.s().SeatedCount, 4);
    EXPECT_TRUE(h.s().Armed());
    EXPECT_FALSE(h.f().isMinimized());
    EXPECT_EQ(h.lobby.Codes().front(), kScMinimize);
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{QString::fromUtf8("游戏将在15秒内开始")});
    EXPECT_FALSE(h.client->toolbar().ToolbarUsed[5]);
}

TEST(UserInfo, AvatarsAndReadyMarks) {
    const struct {
        const char* face;
        int avatar;
    } faces[] = {{"w3", 12}, {"m10", 9}, {"m11", 0}, {"m", 0}, {"w", 10}, {"m1", 0}, {"w10", 19}};
    for (const auto& c : faces) {
        Seated h;
        h.Join({4, "me", "Me", c.face});
        EXPECT_EQ(h.controls().Tou[0]->PictureId(), 240 + c.avatar) << c.face;
    }
    for (const char* bad : {"mx", "m0", "w1x"}) {
        Seated h;
        // A malformed face ends the program, so Call returns false, and the lobby receives only
        // kScRestore.
        EXPECT_FALSE(h.Call([&] { h.client->DispatchFrame(UserInfoFrame(4, {4, "me", "Me", bad})); })) << bad;
        EXPECT_EQ(h.lobby.Codes(), std::vector<uint32_t>{kScRestore}) << bad;
    }
    const struct {
        double coins;
        int picture;
    } marks[] = {{19999, 280}, {20000, 281}, {59999, 281}, {60000, 282}};
    for (const auto& c : marks) {
        Seated h;
        Player p{4, "me", "Me", "m1"};
        p.coins = c.coins;
        p.ready = true;
        h.Join(p);
        EXPECT_EQ(h.controls().OK[0]->PictureId(), c.picture) << c.coins;
        EXPECT_TRUE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1));
    }
}

TEST(UserQuit, RemovesThePlayerWithAMessage) {
    Seated h;
    h.FillTable();
    h.peers.users[1] = "top";  // the leaver's video slot
    h.client->DispatchFrame(Quit("top"));
    EXPECT_EQ(h.s().SeatedCount, 3);
    EXPECT_FALSE(h.s().Armed());
    EXPECT_TRUE(h.s().Seats[2].AccountName.isEmpty());
    EXPECT_TRUE(h.controls().Nid[2]->Caption().isEmpty());
    EXPECT_EQ(h.controls().Tou[2]->PictureId(), 0);
    ASSERT_EQ(h.controls().Sysmsg[0]->Items().size(), 1);
    // The quit message carries a time of day whose fields may have one or two digits.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^上退出了游戏 \\d{1,2}:\\d{1,2}:\\d{1,2}$"))
                    .match(h.controls().Sysmsg[0]->Items()[0])
                    .hasMatch())
        << h.controls().Sysmsg[0]->Items()[0].toStdString();
    // Video slot 1, which holds the leaver's account, is the one closed.
    EXPECT_EQ(h.peers.closes, std::vector<int>{1});
    h.client->DispatchFrame(Quit("nobody"));  // not at the table
    EXPECT_EQ(h.s().SeatedCount, 3);
    // A quit naming the local account ends the program.
    EXPECT_FALSE(h.Call([&] { h.client->DispatchFrame(Quit("me")); }));
}

TEST(ReadyNotice, MarksAndTheThirdOneArmsTheTable) {
    Seated h;
    h.FillTable();
    // The phase is set to Open by hand so that the ready notices below are acted on.
    h.s().Phase = TablePhase::Open;
    h.client->DispatchFrame(Ready("left", false));  // not 1: nothing
    EXPECT_FALSE(h.controls().OK[1]->isVisibleTo(h.controls().Pic1));
    // Two players ready show their marks but do not arm the table; the third ready notice does.
    for (const char* who : {"left", "top"}) h.client->DispatchFrame(Ready(who, true));
    EXPECT_TRUE(h.controls().OK[1]->isVisibleTo(h.controls().Pic1));
    EXPECT_FALSE(h.s().Armed());
    h.client->DispatchFrame(Ready("right", true));
    EXPECT_TRUE(h.s().Armed());
    EXPECT_FALSE(h.client->toolbar().ToolbarUsed[2]);  // continue stays free for the player
    EXPECT_EQ(h.controls().AnNiu[2]->PictureId(), h.client->pictureTables().ToolbarPictures[6]);
    EXPECT_FALSE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1));  // nobody reported the player ready
}

// Logged in at local seat 1 with 小红 at seat 2 (Remote1).
void SeatTwo(ClientHarness& h) {
    // Both frames are sent with local seat 1, so the local player sits at position 0 and seat 2
    // appears at position 1.
    ASSERT_TRUE(h.Start());
    h.LogIn();
    h.client->DispatchFrame(UserInfoFrame(1, {1, "me", "Me"}));
    h.client->DispatchFrame(UserInfoFrame(1, {2, "r1", QString::fromUtf8("小红")}));
}

TEST(TableEnd, PlayersLeft) {
    // Local seat bit 1: seat 2 left, the one shown at Remote1.
    ClientHarness h;
    SeatTwo(h);
    // Here 0x0D is binary 1101: seats 1, 4 and 8 remain and seat 2 is missing, so the text names
    // 小红, the nickname given for seat 2.
    PacketFrame end = protocol::TableEnd{.remaining = 0x0D, .reason = 1}.Encode();
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(end); }));
    EXPECT_TRUE(h.client->state().Closed());
    EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(),
              QString::fromUtf8("玩家小红退出了游戏！游戏结束！"));
    EXPECT_TRUE(h.client->exitWindows().frmOtherExit().isVisible());
    // Ending the table closes the socket and stops the pump.
    EXPECT_EQ(h.socket.State(), kSocketClosed);
    EXPECT_FALSE(h.client->pump().PumpRunning());
    end = protocol::TableEnd{.remaining = 0x0F, .reason = 1}.Encode();  // every seat remains: nothing
    // A fresh harness is used so the second frame meets a table that has not already closed.
    ClientHarness all;
    ASSERT_TRUE(all.Start());
    all.LogIn();
    all.client->DispatchFrame(end);
    EXPECT_FALSE(all.client->state().Closed());
}

TEST(TableEnd, CoinShortageTexts) {
    const struct {
        uint8_t remain;
        const char* text;
    } cases[] = {
        {0x0C, "小红以及您的金币不够，退出游戏！游戏结束！"},  // seats 1 (me) and 2 out
        {0x0E, "您的金币不够，退出游戏！游戏结束！"},          // only me
        {0x0D, "小红的金币不够，退出游戏！游戏结束！"},        // only seat 2
    };
    for (const auto& c : cases) {
        ClientHarness h;
        SeatTwo(h);
        // Reason 3 is the coin-shortage case. Its text names a missing seat by nickname and the
        // local player as 您.
        const PacketFrame end = protocol::TableEnd{.remaining = c.remain, .reason = 3}.Encode();
        const double before = h.loop.Now();
        ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(end); }));
        EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(), QString::fromUtf8(c.text));
        EXPECT_NEAR(h.loop.Now() - before, 4.4, 0.01);  // two 2 s pauses, then the 0.4 s quit wait
        EXPECT_TRUE(h.client->records().Score().isVisible());
    }
}

TEST(TableNotice, ShowsTheServersText) {
    Seated h;
    h.FillTable();
    const PacketFrame notice = protocol::TableNotice{QString::fromUtf8("服务器维护，本桌关闭")}.Encode();
    // The notice's text is shown as the server sent it. Every seat except the local one is
    // cleared, and the seated count drops to 0.
    h.client->DispatchFrame(notice);
    EXPECT_EQ(h.client->exitWindows().frmOtherExit().Label1->Caption(), QString::fromUtf8("服务器维护，本桌关闭"));
    EXPECT_TRUE(h.s().Seats[1].AccountName.isEmpty());
    EXPECT_EQ(h.s().Seats[0].AccountName, "me");
    EXPECT_EQ(h.s().SeatedCount, 0);
    // The next press of continue leaves the table (the message may be left open).
    h.client->toolbarKeys().OnToolbarClick(2);
    // Pressing continue after a notice minimizes the table and sends kScRestore to the lobby.
    EXPECT_TRUE(h.f().isMinimized());
    EXPECT_EQ(h.lobby.Codes().back(), kScRestore);
}
