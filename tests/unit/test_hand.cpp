/*
 * Tests how the client plays a hand at a four-seat table: the deal and antes, which turn buttons
 * are offered, the raise and compare choices, other players' actions, the face-off, results and
 * pot collection, readying the next hand, and the words on the message lines. Most cases build an
 * InHand fixture, which starts the harness, logs in, seats four and starts a hand, then clears the
 * recorded frames and sounds. Frames go in through DispatchFrame inside Call. Outgoing actions are
 * read back from the recording socket by message type and decoded with As. Timed behaviour, such
 * as the turn clock, the countdown and blinking markers, is driven with Run or loop.RunFor. Case
 * tables build a fresh InHand per case, so no state leaks from one case to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <set>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Local seat 1 at position 0; seats 2, 4, 8 at positions 1, 2, 3; a hand running.
struct InHand : ClientHarness {
    // The steps use EXPECT rather than ASSERT, so a failed start is recorded and construction
    // still finishes; the case then fails on its own checks.
    InHand() {
        EXPECT_TRUE(Start());
        LogIn();
        SeatFour();
        // The start frame carries a base stake of 10, which DealsTwelveCardsThenTheAntes checks as
        // BaseStake, each position's ante and MyStakeUnits.
        EXPECT_TRUE(Call([&] { client->DispatchFrame(StartFrame(10)); }));
        // Clearing the socket and sound records here means each case counts only the frames and
        // sounds its own steps cause, not those of the login, seating and deal.
        socket.raw.clear();
        sound.played.clear();
    }
    // Runs the frame through Call like the constructor does and passes on its result, which every
    // case asserts true before checking the table.
    bool Dispatch(const PacketFrame& f) {
        return Call([&] { client->DispatchFrame(f); });
    }
    // Only PlayerAction frames, so ready, leave and keep-alive traffic sent in the same span do
    // not disturb the counts.
    std::vector<PacketFrame> Actions() { return socket.FramesOfType(msg::PlayerAction); }
    // Runs the pump until queued frames are out.
    void Flush() { loop.RunFor(0.3); }
    // A button counts as offered only when the action-button state lists it and its picture
    // control is also enabled, so a button shown but disabled fails the check.
    bool Offered(int k) { return client->actionButtons().Offered(k) && controls().Operation[k]->isEnabled(); }
    MainForm& f() { return client->form(); }
    TableState& s() { return client->state(); }
};

}  // namespace

TEST(GameStart, DealsTwelveCardsThenTheAntes) {
    InHand h;
    const auto& c = h.controls().cardImage;
    // Position 0 ends at top 512 (clear of the bottom bar) with the fan 460, 480, 500;
    // position 3 at 860, 880, 900.
    EXPECT_DOUBLE_EQ(c[0][0]->Top(), 512);
    // The local fan steps 20 to the right per card: 460, 480, 500; position 3 uses the same step
    // from 860.
    EXPECT_DOUBLE_EQ(c[0][0]->Left(), 460);
    EXPECT_DOUBLE_EQ(c[0][2]->Left(), 500);
    EXPECT_DOUBLE_EQ(c[2][1]->Top(), 112);
    EXPECT_DOUBLE_EQ(c[3][0]->Left(), 860);
    EXPECT_DOUBLE_EQ(c[3][2]->Left(), 900);
    EXPECT_DOUBLE_EQ(c[1][0]->Left(), 40);
    EXPECT_TRUE(c[1][2]->isVisibleTo(h.controls().Pic1));
    // With twelve cards dealt, the deal counter stands at 13.
    EXPECT_EQ(h.client->deal().DealStep, 13);
    EXPECT_EQ(h.client->chips().ChipCount(), 4);  // one 10 chip per position
    // Position 2 shows only its ante of 10, the base stake from the start frame.
    EXPECT_EQ(h.controls().StakeLabel[2]->Caption(), "10");
    EXPECT_EQ(h.s().MyStakeUnits, 10);
    EXPECT_EQ(h.s().BaseStake, 10);
    EXPECT_TRUE(h.s().Playing());
    // The keep-alive timer is stopped while a hand runs.
    EXPECT_FALSE(h.client->keepAlive().KeepAliveRunning());
    // The lobby is told last that the hand started.
    EXPECT_EQ(h.lobby.Codes().back(), kLobbyHandStarted);
}

TEST(GameStart, DealSoundsElevenTimes) {
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    // Only the local seat is described here, and the first description fixes it as seat bit 1; the
    // sounds of the start are then counted with nothing seated beside it.
    h.client->DispatchFrame(UserInfoFrame(1, {1, "me", "Me"}));
    // Cleared so that only the start frame's sounds are counted: 11 deal sounds and 4 coin sounds.
    h.sound.played.clear();
    h.client->DispatchFrame(StartFrame());
    EXPECT_EQ(h.sound.Names().count("deliver_card.wav"), 11);
    EXPECT_EQ(h.sound.Names().count("coin_move.wav"), 4);
}

TEST(Chips, BreakIntoChips) {
    const struct {
        int amount;
        std::vector<int> chips;
    } cases[] = {{85, {50, 20, 10, 5}},
                 {0, {100}},
                 {3, {100}},
                 {10, {10}},
                 {1000, std::vector<int>(10, 100)},
                 {1085, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50}}};
    // Chips are taken largest first from 100, 50, 20, 10 and 5: 85 gives 50+20+10+5. Amounts of 0
    // and 3 still give a single 100 chip. For 1085, the pile stops after ten 100s and a 50, so the
    // remaining 35 adds no chip.
    for (const auto& c : cases) EXPECT_EQ(BreakIntoChips(c.amount), c.chips) << c.amount;
}

// Mask bits, as these cases use them: 0x01 give up (button 0), 0x02 look (1), 0x04 follow (2),
// 0x08 compare (3). Buttons 4 to 8 are maximum, +50, +20, +10 and minimum.
TEST(TurnOffer, ButtonsFollowTheMaskAndTheCap) {
    const struct {
        int stake;
        bool looked;
        std::vector<int> offered, notOffered;
    } cases[] = {
        {40, false, {0, 1, 2, 4, 7, 8}, {5, 6}},
        {50, false, {2}, {4, 5, 6, 7, 8}},
        {10, true, {2, 4, 5, 6, 7, 8}, {}},
    };
    // Without a look at stake 40, +10 reaches 50 and stays offered, while +20 and +50 would pass
    // 50. At 50, no raise fits and only follow remains. After a look, StakeFactor 2, every raise
    // fits from 10.
    for (const auto& c : cases) {
        InHand h;
        // A factor of 2 is what a look sets, as LookAndGiveUp shows, so it stands for a player who
        // has looked.
        if (c.looked) h.s().StakeFactor = 2;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x07, static_cast<uint8_t>(c.stake))));
        EXPECT_TRUE(h.s().MyTurn);
        for (int k : c.offered) EXPECT_TRUE(h.Offered(k)) << c.stake << " button " << k;
        for (int k : c.notOffered) EXPECT_FALSE(h.Offered(k)) << c.stake << " button " << k;
        EXPECT_FALSE(h.Offered(3));  // compare not in the mask
        // The turn clock is placed over the local position.
        EXPECT_DOUBLE_EQ(h.controls().Time_Img->Left(), 490);
    }
}

TEST(TurnOffer, AWindowInTheBackgroundAsksForAttentionAndAnActiveOneDoesNot) {
    for (bool active : {false, true}) {
        InHand h;
        // Clearing the active window first makes each pass start from no active window, whatever
        // the pass before left.
        QApplication::setActiveWindow(nullptr);
        if (active) QApplication::setActiveWindow(&h.f());
        ASSERT_EQ(h.f().isActiveWindow(), active);
        // Another player's turn asks for nothing; the local player's does, in the background.
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 2, 0x07, 10)));
        EXPECT_TRUE(h.desktop.attention.empty()) << active;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x07, 10)));
        ASSERT_TRUE(h.s().MyTurn);
        if (active)
            EXPECT_TRUE(h.desktop.attention.empty());
        else
            EXPECT_EQ(h.desktop.attention, std::vector<QWidget*>{&h.f()});
    }
}

TEST(TurnOffer, RaiseStepsUpToTheCapThenFollow) {
    InHand h;
    // Looked, so the raise cap is 100: 10, then +50 gives 60, +20 gives 80, +20 again gives 100.
    h.s().StakeFactor = 2;
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x04, 10)));
    h.client->actions().OnActionClick(5);  // +50: T = 60
    EXPECT_EQ(h.controls().StakeLabel[0]->Caption(), "60");
    // From 60, a further +50 would pass 100, so it is withdrawn; +20 still fits.
    EXPECT_FALSE(h.Offered(5));
    EXPECT_TRUE(h.Offered(6));
    // While a raise is pending, the follow button shows a different picture from the action-button
    // table.
    EXPECT_EQ(h.controls().Operation[2]->PictureId(), h.client->pictureTables().ActionButtonPictures[30]);
    h.client->actions().OnActionClick(6);  // +20: T = 80, +20 stays
    EXPECT_EQ(h.controls().StakeLabel[0]->Caption(), "80");
    EXPECT_TRUE(h.Offered(6));
    // At 100 the cap is reached, so +20 and +10 both go, and only follow is left to send it.
    h.client->actions().OnActionClick(6);  // T = 100
    EXPECT_EQ(h.controls().StakeLabel[0]->Caption(), "100");
    EXPECT_FALSE(h.Offered(6));
    EXPECT_FALSE(h.Offered(7));
    EXPECT_TRUE(h.Offered(2));
    // Follow sends action 4 with the raised total T as its value, not the stake of the turn frame.
    h.client->actions().OnActionClick(2);
    h.Flush();
    ASSERT_EQ(h.Actions().size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).action, 4);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 100);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).seat, 1);
    // 110 is the ante of 10 already in the pot plus the 100 just followed.
    EXPECT_EQ(h.s().MyStakeUnits, 110);
    EXPECT_FALSE(h.s().MyTurn);
    EXPECT_FALSE(h.client->transport().Slots.TurnClock.Armed);  // follow stops the clock
    // All nine buttons are withdrawn once the action is sent, until the next turn frame.
    for (int k = 0; k < 9; ++k) EXPECT_FALSE(h.Offered(k));
}

// A double click arrives as press, release, double-click and release; the raise must be counted
// once, not once per press.
TEST(TurnOffer, ADoubleClickOnARaiseRaisesOnce) {
    InHand h;
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x04, 10)));
    PictureBox* plus10 = h.controls().Operation[7];
    QTest::mousePress(plus10, Qt::LeftButton);
    QTest::mouseRelease(plus10, Qt::LeftButton);
    QTest::mouseDClick(plus10, Qt::LeftButton);
    QTest::mouseRelease(plus10, Qt::LeftButton);
    EXPECT_EQ(h.controls().StakeLabel[0]->Caption(), "20");  // the stake of 10 and one raise of 10
    // A real mouse click on follow sends the pending total, 20.
    QTest::mouseClick(h.controls().Operation[2], Qt::LeftButton);
    h.Flush();
    ASSERT_EQ(h.Actions().size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 20);  // the stake and one raise
}

TEST(TurnOffer, MinimumAndMaximumIgnoreTheRaise) {
    InHand h;
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x04, 20)));
    // A +10 raise is pending when minimum is pressed, yet minimum sends the turn's stake of 20
    // alone.
    h.client->actions().OnActionClick(7);
    h.client->actions().OnActionClick(8);  // minimum: the stake, not the raise
    h.Flush();
    ASSERT_EQ(h.Actions().size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 20);
    // A fresh fixture, so no raise is pending; maximum at stake 20 without a look sends 50, the
    // unlooked cap.
    InHand m;
    ASSERT_TRUE(m.Dispatch(TurnFrame(2, 0, 1, 0x04, 20)));
    m.client->actions().OnActionClick(4);
    m.Flush();
    EXPECT_EQ(As<protocol::PlayerAction>(m.Actions()[0]).value, 50);
}

TEST(TurnOffer, LookAndGiveUp) {
    InHand h;
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x03, 10)));
    // Look sends action 2 at once and doubles StakeFactor before the server answers.
    h.client->actions().OnActionClick(1);
    h.Flush();
    ASSERT_EQ(h.Actions().size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).action, 2);
    EXPECT_EQ(h.s().StakeFactor, 2);
    // The server answers the look with the local cards, and the turn stays.
    protocol::TurnUpdate look = Turn(1, 2, 1, 0x05, 20);
    look.shown[0] = ShownHand(0, {{5, 1}, {14, 4}, {2, 8}});
    ASSERT_TRUE(h.Dispatch(look.Encode()));
    // The local cards are stored highest rank first: 14, 5, 2, whatever order they arrived in.
    const auto& me = h.s().Seats[0].Cards;
    EXPECT_EQ(CardRank(me[0].Code), 14);
    EXPECT_EQ(CardRank(me[1].Code), 5);
    EXPECT_EQ(CardRank(me[2].Code), 2);
    EXPECT_EQ(h.controls().cardImage[0][0]->PictureId(), 14 + 32);
    EXPECT_EQ(h.controls().cardImage[0][2]->PictureId(), 15 + 48);
    EXPECT_TRUE(h.s().HasLooked[0]);
    EXPECT_TRUE(h.s().MyTurn);
    // Give up sends action 1 and drops the active count from 4 to 3.
    h.client->actions().OnActionClick(0);
    h.Flush();
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions().back()).action, 1);
    EXPECT_EQ(h.s().ActiveCount, 3);
    // A given-up hand lies face down and collapses to 2 apart, against 20 apart when dealt.
    EXPECT_EQ(h.controls().cardImage[0][1]->PictureId(), kCardBackPicture);
    EXPECT_DOUBLE_EQ(h.controls().cardImage[0][1]->Left(), h.controls().cardImage[0][0]->Left() + 2);
}

TEST(TurnUpdate, OtherPlayersActions) {
    InHand h;
    // Remote2 gives up: bubble, collapse, one player fewer, the sound.
    ASSERT_TRUE(h.Dispatch(TurnFrame(4, 1, 8, 0, 10)));
    EXPECT_EQ(h.s().ActiveCount, 3);
    EXPECT_TRUE(h.controls().Speak[2]->isVisibleTo(h.controls().Pic1));
    EXPECT_EQ(h.controls().Speak[2]->PictureId(), h.client->pictureTables().GiveUpBubblePictures[1]);
    // The collapsed remote hand is 2 apart per card, 4 from first to third.
    EXPECT_DOUBLE_EQ(h.controls().cardImage[2][2]->Left(), h.controls().cardImage[2][0]->Left() + 4);
    EXPECT_EQ(h.sound.Names(), QStringList{"giveup.wav"});
    EXPECT_DOUBLE_EQ(h.controls().Time_Img->Left(), 863);  // the clock moves to the next player
    EXPECT_FALSE(h.s().MyTurn);
    // Remote1 looks: its cards spread by 30.
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 2, 2, 0, 10)));
    EXPECT_TRUE(h.s().LookedInHand[1]);
    EXPECT_TRUE(h.s().HasLooked[1]);
    EXPECT_DOUBLE_EQ(h.controls().cardImage[1][2]->Left(), h.controls().cardImage[1][0]->Left() + 60);
    // Remote3 stakes 20: its label, its chips.
    const int chips = h.client->chips().ChipCount();
    // Seat 8 follows 20 (action 4, amount 20): its label goes from the ante of 10 to 30, and 20
    // breaks into one chip.
    ASSERT_TRUE(h.Dispatch(TurnFrame(8, 4, 2, 0, 20, 20)));
    EXPECT_EQ(h.controls().StakeLabel[3]->Caption(), "30");
    EXPECT_EQ(h.client->chips().ChipCount(), chips + 1);
    // A give-up echoed for the local player lowers nothing.
    ASSERT_TRUE(h.Dispatch(TurnFrame(1, 1, 2, 0, 20)));
    EXPECT_EQ(h.s().ActiveCount, 3);
    // Action code 3 only moves the clock.
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 3, 4, 0, 20)));
    EXPECT_DOUBLE_EQ(h.controls().Time_Img->Left(), 346);
    EXPECT_EQ(h.s().ActiveCount, 3);
}

// Each case sets the coin caption and stake caption the client shows. The warning is expected at
// 45000 and 31000, and not at 60000 or 0.
TEST(TurnUpdate, CoinWarnings) {
    const struct {
        double coins;
        const char* text;
    } cases[] = {{45000, "您的金币快用完了！请谨慎下注！"},
                 {31000, "您现有的金币已无法再继续游戏！"},
                 {60000, nullptr},
                 {0, nullptr}};
    for (const auto& c : cases) {
        InHand h;
        h.s().BaseStake = 100;
        h.client->display().StakeCaption[0] = "250";
        h.client->display().CoinCaption = PlainAmount(c.coins) + QString::fromUtf8("金币");
        // The turn goes to seat 4, not the local seat, and the check still runs.
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 4, 0, 10)));
        QWidget& notice = h.client->notice().frm_kaipai();
        EXPECT_EQ(notice.isVisible(), c.text != nullptr) << c.coins;
        if (c.text) {
            auto* label = notice.findChild<QLabel*>();
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        }
    }
}

// Action 4 with no next seat and no stake is the full pot. Only the hands listed in shown are
// opened; seats 1 and 2 are listed, so positions 0 and 1 open.
TEST(TurnUpdate, FullPotOpensTheHandsItNames) {
    InHand h;
    protocol::TurnUpdate f = Turn(8, 4, 0, 0, 0, 10);
    f.shown[0] = ShownHand(1, {{9, 1}, {13, 2}, {3, 4}});    // local
    f.shown[1] = ShownHand(2, {{14, 8}, {14, 4}, {14, 1}});  // Remote1
    ASSERT_TRUE(h.Dispatch(f.Encode()));
    // The local hand is re-sorted, so the 13 comes first.
    EXPECT_EQ(CardRank(h.s().Seats[0].Cards[0].Code), 13);
    EXPECT_EQ(h.controls().cardImage[1][0]->PictureId(), 14 + 48);
    EXPECT_EQ(h.controls().cardImage[2][0]->PictureId(), h.client->pictureTables().CardPictures[18]);  // not opened
    EXPECT_TRUE(h.client->notice().frm_kaipai().isVisible());
    // Asking to leave takes the notice away before the exit window shows.
    h.client->toolbarKeys().OnToolbarClick(8);
    EXPECT_FALSE(h.client->notice().frm_kaipai().isVisible());
    EXPECT_TRUE(h.client->exitWindows().frmExit().isVisible());
}

TEST(TurnUpdate, CompareResults) {
    InHand h;
    // The local player loses to Remote1 with four in the hand.
    protocol::TurnUpdate f = Turn(1, 8, 2, 0, 10, 10);
    f.shown[0].seat = 2;
    f.shown[1].seat = 1;
    ASSERT_TRUE(h.Dispatch(f.Encode()));
    EXPECT_EQ(h.sound.Names().back(), "vs_lost.wav");
    EXPECT_TRUE(h.sound.Names().contains("vs.wav"));
    EXPECT_EQ(h.s().ActiveCount, 3);
    EXPECT_EQ(h.controls().cardImage[0][2]->PictureId(), kCardBackPicture);
    // After the face-off, the local cards return to their row at full size, and the VS image is
    // hidden again.
    EXPECT_DOUBLE_EQ(h.controls().cardImage[0][0]->Top(), 512);  // back home after the face-off
    EXPECT_EQ(h.controls().cardImage[0][0]->size(), QSize(90, 120));
    EXPECT_FALSE(h.controls().VsImg->isVisibleTo(h.controls().Pic1));
    // The last comparison: no sound, both hands shown.
    InHand last;
    // With two in the hand, this compare ends the hand. No win, lose or give-up sound plays, and
    // both compared hands are turned face up.
    last.s().ActiveCount = 2;
    protocol::TurnUpdate g = Turn(2, 8, 0, 0, 0, 20);
    g.shown[0] = ShownHand(2, {{12, 1}, {12, 2}, {12, 4}});
    g.shown[1] = ShownHand(8, {{2, 8}, {7, 8}, {9, 8}});
    last.sound.played.clear();
    ASSERT_TRUE(last.Dispatch(g.Encode()));
    EXPECT_EQ(last.s().ActiveCount, 1);
    for (const char* result : {"vs_win.wav", "vs_lost.wav", "giveup.wav"})
        EXPECT_FALSE(last.sound.Names().contains(result)) << result;
    EXPECT_EQ(last.controls().cardImage[3][0]->PictureId(), 9 + 48);
    EXPECT_EQ(last.controls().cardImage[1][0]->PictureId(), 12 + 0);
}

TEST(FaceOff, LocalAgainstLeft) {
    InHand h;
    // ShowCompare takes the array by reference. The case pins that element 5 is rewritten and
    // element 4 is left as it was.
    std::array<int16_t, 24> cards{};
    cards[5] = 2;
    cards[4] = 2;
    std::vector<std::pair<double, double>> seen;
    bool checked = false;
    // Two seconds into the face-off both hands are in place.
    h.loop.SingleShot(600, [&] {
        for (auto* c : h.controls().cardImage[0]) seen.emplace_back(c->Left(), c->Top());
        for (auto* c : h.controls().cardImage[1]) seen.emplace_back(c->Left(), c->Top());
        checked = h.controls().cardImage[0][0]->size() == QSize(80, 108);
    });
    // Call returns only when the face-off is over, so the checks after it see the hands back home.
    ASSERT_TRUE(h.Call([&] { h.client->faceOff().ShowCompare(1, 0, cards); }));
    EXPECT_EQ(cards[5], 15);
    EXPECT_EQ(cards[4], 2);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(checked);
    // Mid face-off, the local hand stands at top 312, about 30 apart from 576 to 636, shrunk to
    // 80×108. The left hand stands 20 apart from 340.
    EXPECT_DOUBLE_EQ(seen[0].second, 312);
    EXPECT_NEAR(seen[0].first, 576, 20);
    EXPECT_NEAR(seen[2].first, 636, 20);
    EXPECT_DOUBLE_EQ(seen[3].first, 340);
    EXPECT_DOUBLE_EQ(seen[5].first, 380);
    EXPECT_DOUBLE_EQ(h.controls().cardImage[1][0]->Left(), 40);
    EXPECT_GE(h.controls().cardImage[0][0]->Top(), kOwnHandRow);
    EXPECT_EQ(h.controls().cardImage[0][0]->size(), QSize(90, 120));
}

TEST(CompareChoice, AtOnceOrByMarker) {
    {  // three in the hand, one opponent looked: at once against it
        InHand h;
        // With one looked opponent (position 2, seat 4) among three, compare needs no choice.
        // Value 4 is that seat's bit, and the stake of 10 is charged on top of the ante.
        h.s().ActiveCount = 3;
        h.s().LookedInHand[2] = h.s().HasLooked[2] = true;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0C, 10)));
        h.client->actions().OnActionClick(3);
        h.Flush();
        ASSERT_EQ(h.Actions().size(), 1u);
        EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).action, 8);
        EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 4);
        EXPECT_EQ(h.s().MyStakeUnits, 20);  // charged the stake
    }
    {  // four, two looked: markers blink, the right-hand one picks position 3
        InHand h;
        // Positions 1 and 3 looked, so their markers show (bipai[0] and bipai[2]) and position 2's
        // does not. The turn stays open while the player chooses.
        for (int p : {1, 3}) h.s().LookedInHand[p] = h.s().HasLooked[p] = true;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0C, 10)));
        h.client->actions().OnActionClick(3);
        EXPECT_TRUE(h.controls().bipai[0]->isVisibleTo(h.controls().Pic1));
        EXPECT_FALSE(h.controls().bipai[1]->isVisibleTo(h.controls().Pic1));
        EXPECT_TRUE(h.s().MyTurn);
        const auto& pics = h.client->pictureTables().CompareButtonPictures;
        // The markers swap between two pictures every half second.
        h.loop.RunFor(0.5);
        EXPECT_EQ(h.controls().bipai[2]->PictureId(), pics[1]);
        h.loop.RunFor(0.5);
        EXPECT_EQ(h.controls().bipai[2]->PictureId(), pics[0]);
        // Marker 2 picks position 3, seat 8. Choosing sends the compare and hides the markers.
        h.client->compareChoice().OnCompareTargetClick(2);
        h.Flush();
        ASSERT_EQ(h.Actions().size(), 1u);
        EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 8);
        EXPECT_FALSE(h.controls().bipai[2]->isVisibleTo(h.controls().Pic1));
    }
    {  // nobody looked: pending, nothing sent; the timeout finds no target
        InHand h;
        // With nobody looked, compare only sets ComparePending. After the 17 s turn clock, still
        // no action is sent, since no target exists.
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0C, 10)));
        h.client->actions().OnActionClick(3);
        EXPECT_TRUE(h.client->compare().ComparePending);
        ASSERT_TRUE(h.Run(17));
        EXPECT_TRUE(h.Actions().empty());
    }
    {  // two left, nobody looked: at once with the local seat's own bit
        InHand h;
        // With two left and nobody looked, the compare goes out at once carrying the local bit 1.
        // It charges twice the stake: 10 + 2×10 = 30.
        h.s().ActiveCount = 2;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0C, 10)));
        // With only two in the hand, the compare button takes another picture from the table.
        EXPECT_EQ(h.controls().Operation[3]->PictureId(), h.client->pictureTables().ActionButtonPictures[27]);
        h.client->actions().OnActionClick(3);
        h.Flush();
        ASSERT_EQ(h.Actions().size(), 1u);
        EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 1);
        EXPECT_EQ(h.s().MyStakeUnits, 30);  // twice the stake
    }
}

TEST(CompareChoice, TimeoutComparesInsteadOfGivingUp) {
    InHand h;
    for (int p : {1, 2}) h.s().LookedInHand[p] = h.s().HasLooked[p] = true;
    // Give up, follow and compare (0x0D); positions 1 and 2 looked, so pressing compare leaves a
    // choice pending.
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0D, 10)));
    h.client->actions().OnActionClick(3);
    // The clock runs out and compares against the first looked opponent, seat 2, instead of giving
    // up.
    ASSERT_TRUE(h.Run(17));
    ASSERT_EQ(h.Actions().size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).action, 8);
    EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).value, 2);  // the first looked opponent, Remote1
}

TEST(Hand, ResultsCollectThePotAndTheCountdownReadiesTheNextHand) {
    InHand h;
    ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x04, 10)));
    // Follow first, then the full pot ends the betting.
    h.client->actions().OnActionClick(2);
    PacketFrame last = TurnFrame(1, 4, 0, 0, 0, 10);
    ASSERT_TRUE(h.Dispatch(last));
    // The winner's shown amount is the fourth argument, as the summary case shows with 174.
    protocol::GameResult first = Result(1, true, 40, 38, 2);
    first.winner = 1;  // the local seat
    ASSERT_TRUE(h.Dispatch(first.Encode()));
    // The pile flies to the winner at the bottom.
    for (int k = 1; k <= h.client->chips().ChipCount(); ++k) EXPECT_GE(h.client->chips().ImgCoin(k)->Top(), 478) << k;
    // The other three results complete the hand; only then is it no longer playing.
    for (uint8_t seat : {2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, false, 10, 10, 2)));
    EXPECT_FALSE(h.s().Playing());
    EXPECT_EQ(h.sound.Names().back(), "victory.wav");
    // Every sound of a whole hand, its clocks and its settlement is one the program ships.
    EXPECT_TRUE(h.sound.missing.isEmpty()) << h.sound.missing.join(' ').toStdString();
    h.socket.raw.clear();
    // The countdown alone sends exactly one ready frame within about 16 s.
    ASSERT_TRUE(h.Run(16.2));
    const auto ready = h.socket.FramesOfType(msg::ReadyOrLeave);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]).choice, protocol::ReadyOrLeave::Ready);
    EXPECT_EQ(h.client->chips().ChipCount(), 0);  // the table was reset for the next hand
}

TEST(Hand, EveryPileOfALargePotIsSeenFlying) {
    InHand h;                                                               // four antes
    // The four antes plus ten 100 chips for each of positions 1 to 3, plus one chip of 5: 4 + 30 +
    // 1 = 35.
    for (int k = 0; k < 3; ++k) h.client->chips().AnimateBet(1 + k, 1000);  // ten chips each
    h.client->chips().AnimateBet(1, 5);
    ASSERT_EQ(h.client->chips().ChipCount(), 35);
    // Where each chip is each time the table is repainted (the program repaints before every
    // sleep, however short).
    std::vector<std::set<std::pair<int, int>>> seen(36);
    // The hook samples every visible chip at each repaint; a set per chip counts distinct places,
    // so a chip drawn standing still counts once.
    h.loop.beforeSleep = [&] {
        for (int k = 1; k <= h.client->chips().ChipCount(); ++k)
            if (!h.client->chips().ImgCoin(k)->isHidden())
                seen[k].insert({h.client->chips().ImgCoin(k)->x(), h.client->chips().ImgCoin(k)->y()});
    };
    // Collection runs to completion within this call, so the hook is removed right after.
    h.client->chips().CollectPot(0);
    h.loop.beforeSleep = nullptr;
    for (int k = 1; k <= 30; ++k) {
        // Drawn in the pot, on the way and at the winner: at least three places.
        EXPECT_GE(seen[k].size(), 3u) << "chip " << k;
        EXPECT_GE(h.client->chips().ImgCoin(k)->Top(), 478) << "chip " << k;
    }
    // Chips past the 30th are never shown during collection.
    for (int k = 31; k <= 35; ++k) EXPECT_TRUE(seen[k].empty()) << "chip " << k << " is not seen";
}

TEST(Hand, BetweenHandsTheStackShowsNoFaceOfTheLastHand) {
    InHand h;
    protocol::TurnUpdate open = Turn(8, 4, 0, 0, 0, 10);  // the pot is full: every hand opens
    for (int i = 0; i < 4; ++i) {
        // Every seat 1, 2, 4, 8 is named, so all four hands open.
        open.shown[i].seat = static_cast<uint8_t>(1 << i);
        for (int d = 0; d < 3; ++d) open.shown[i].cards[d] = CardCode(5 + d + i, 1 << (d % 4));
    }
    ASSERT_TRUE(h.Dispatch(open.Encode()));
    // Position 3 really opened, so the reset checked below has a face to remove.
    ASSERT_NE(h.controls().cardImage[3][2]->PictureId(), h.client->pictureTables().CardPictures[18]);
    for (uint8_t seat : {1, 2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, seat == 1, 10, 10, 2)));
    // Continue resets the table: every card goes back to the central stack, face down.
    QTest::mouseClick(h.controls().AnNiu[2], Qt::LeftButton);  // continue: the table is reset
    for (int p = 0; p < 4; ++p)
        for (PictureBox* c : h.controls().cardImage[p]) {
            EXPECT_EQ(c->PictureId(), p == 0 ? kCardBackPicture : h.client->pictureTables().CardPictures[18]) << p;
            EXPECT_DOUBLE_EQ(c->Left(), 480);
            EXPECT_DOUBLE_EQ(c->Top(), 312);
        }
}

TEST(Hand, LeavingDuringTheDealStopsIt) {
    // A bare harness, not InHand, so the deal is started inside this case with the timer already
    // set.
    ClientHarness h;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    const uint8_t seats[4] = {1, 2, 4, 8};
    // The first description fixes the local seat, seat 1; the others take positions 1 to 3.
    for (int i = 0; i < 4; ++i)
        h.client->DispatchFrame(
            UserInfoFrame(1, {seats[i], QStringLiteral("a%1").arg(i), QStringLiteral("N%1").arg(i)}));
    const TableControls& f = h.controls();
    // A second into the deal the player presses Esc and confirms.
    h.loop.SingleShot(1000, [&] {
        QTest::keyClick(f.Pic1, Qt::Key_Escape);
        ASSERT_TRUE(h.client->exitWindows().frmExit().isVisible());
        QTest::mouseClick(h.client->exitWindows().frmExit().pbCloseMe, Qt::LeftButton);
    });
    // Call returns once the deal has stopped, and the hand is no longer playing.
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(StartFrame()); }));
    EXPECT_FALSE(h.client->state().Playing());
    const int step = h.client->deal().DealStep;
    std::vector<QPointF> at;
    for (const auto& hand : f.cardImage)
        for (PictureBox* c : hand) at.emplace_back(c->Left(), c->Top());
    // Five more seconds of pumping must move no card and advance no deal step.
    ASSERT_TRUE(h.Run(5));
    EXPECT_EQ(h.client->deal().DealStep, step);
    size_t i = 0;
    for (const auto& hand : f.cardImage)
        for (PictureBox* c : hand) EXPECT_EQ(QPointF(c->Left(), c->Top()), at[i++]) << "card " << i;
    EXPECT_EQ(h.client->chips().ChipCount(), 0);  // no ante flies onto the empty table
    for (TextLabel* l : f.StakeLabel) EXPECT_TRUE(l->Caption().isEmpty());
}

TEST(Hand, ContinueSendsTheReadyFrameOnce) {
    InHand h;
    for (uint8_t seat : {1, 2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, seat == 1, 10, 10, 2)));
    // Two presses of continue, yet exactly one ready frame is sent, and the start clock is
    // disarmed.
    h.client->toolbarKeys().OnToolbarClick(2);
    h.client->toolbarKeys().OnToolbarClick(2);
    ASSERT_TRUE(h.Run(20));
    const auto ready = h.socket.FramesOfType(msg::ReadyOrLeave);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]).choice, protocol::ReadyOrLeave::Ready);
    EXPECT_FALSE(h.client->transport().Slots.StartClock.Armed);
}

namespace {

PacketFrame ReadyNoticeFor(const char* account) {
    // A ready report naming an account; the client matches it to a seat by account name.
    return protocol::ReadyNotice{true, QString::fromLatin1(account)}.Encode();
}

void SettleHand(InHand& h) {
    // The local seat wins. ASSERT inside this helper returns only from the helper, so the calling
    // case carries on after a failure here.
    for (uint8_t seat : {1, 2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, seat == 1, 10, 10, 2)));
    ASSERT_FALSE(h.s().Playing());
}

}  // namespace

TEST(Hand, ContinueIsReadyAtOnceAndTheOwnMarkWaitsForTheServer) {
    // Whether the three others are ready before the press or not.
    for (const bool othersFirst : {false, true}) {
        SCOPED_TRACE(othersFirst ? "others ready first" : "others not ready");
        InHand h;
        // The hand before ends with continue pressed and every player reported ready, this one too.
        SettleHand(h);
        QTest::mouseClick(h.controls().AnNiu[2], Qt::LeftButton);
        for (const char* who : {"a0", "a1", "a2", "a3"}) ASSERT_TRUE(h.Dispatch(ReadyNoticeFor(who)));
        ASSERT_TRUE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1));
        ASSERT_TRUE(h.Dispatch(StartFrame(10)));
        h.Flush();
        h.socket.raw.clear();

        SettleHand(h);
        if (othersFirst) {
            for (const char* who : {"a1", "a2", "a3"}) ASSERT_TRUE(h.Dispatch(ReadyNoticeFor(who)));
        }
        // The mark from the hand before must be gone once the new hand starts, even when the
        // others' marks come back first.
        EXPECT_FALSE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1)) << "a mark nobody reported";
        QTest::mouseClick(h.controls().AnNiu[2], Qt::LeftButton);
        // Pressing continue sends ready within one pump tick.
        ASSERT_TRUE(h.Run(0.06));  // one pump tick
        auto ready = h.socket.FramesOfType(msg::ReadyOrLeave);
        ASSERT_EQ(ready.size(), 1u);
        EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]).choice, protocol::ReadyOrLeave::Ready);
        EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]).seat, 1);
        // The own mark shows only after the server reports account a0 ready.
        EXPECT_FALSE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1)) << "sent, not yet reported";
        ASSERT_TRUE(h.Dispatch(ReadyNoticeFor("a0")));
        EXPECT_TRUE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1));
        // Neither a second press nor the countdown readies the same hand again.
        QTest::mouseClick(h.controls().AnNiu[2], Qt::LeftButton);
        ASSERT_TRUE(h.Run(20));
        EXPECT_EQ(h.socket.FramesOfType(msg::ReadyOrLeave).size(), 1u);
    }
}

TEST(Hand, WithTheOthersReadyTheCountdownStillReadiesThePlayer) {
    InHand h;
    SettleHand(h);
    h.socket.raw.clear();
    for (const char* who : {"a1", "a2", "a3"}) ASSERT_TRUE(h.Dispatch(ReadyNoticeFor(who)));
    // The others being ready does not shorten the countdown: nothing is sent after 14 s, and one
    // ready is sent by 16.2 s.
    ASSERT_TRUE(h.Run(14));
    EXPECT_TRUE(h.socket.FramesOfType(msg::ReadyOrLeave).empty());
    ASSERT_TRUE(h.Run(2.2));
    const auto ready = h.socket.FramesOfType(msg::ReadyOrLeave);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(As<protocol::ReadyOrLeave>(ready[0]).choice, protocol::ReadyOrLeave::Ready);
    // No report for a0 has arrived, so the own mark stays hidden after the frame is sent.
    EXPECT_FALSE(h.controls().OK[0]->isVisibleTo(h.controls().Pic1));
}

TEST(Words, EveryCompareAndATurnThatRanOutAreSaidOnTheMessageLines) {
    // Both message lines are searched, since a sentence may land on either.
    auto said = [](InHand& h) { return h.controls().Sysmsg[0]->Items() + h.controls().Sysmsg[1]->Items(); };
    const struct {
        uint8_t winner, loser;
        const char* line;
    } compares[] = {
        {2, 1, "您与N1比牌，您输了，本局出局。"}, {1, 4, "您与N2比牌，您赢了！"}, {8, 2, "N3与N1比牌，N1输了。"}};
    for (const auto& c : compares) {
        InHand h;
        // Each compare case runs in a fresh fixture, with the winner in shown[0] and the loser in
        // shown[1].
        protocol::TurnUpdate f = Turn(c.winner, 8, 4, 0, 10, 10);
        f.shown[0].seat = c.winner;
        f.shown[1].seat = c.loser;
        ASSERT_TRUE(h.Dispatch(f.Encode()));
        EXPECT_TRUE(said(h).contains(QString::fromUtf8(c.line))) << c.line << " in " << said(h).join('|').toStdString();
    }
    {  // the clock gives up for the player
        InHand h;
        // The local turn is left alone until the clock runs out and sends give up (action 1).
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x07, 10)));
        ASSERT_TRUE(h.Run(17));
        ASSERT_EQ(h.Actions().size(), 1u);
        EXPECT_EQ(As<protocol::PlayerAction>(h.Actions()[0]).action, 1);
        EXPECT_TRUE(said(h).contains(QString::fromUtf8("您的时间到了，系统已替您放弃本局。")));
    }
    {  // the clock compares for a player who was choosing
        InHand h;
        for (int p : {1, 2}) h.s().LookedInHand[p] = h.s().HasLooked[p] = true;
        ASSERT_TRUE(h.Dispatch(TurnFrame(2, 0, 1, 0x0D, 10)));
        // A real click on compare leaves the choice pending, and the clock then compares for the
        // player.
        QTest::mouseClick(h.controls().Operation[3], Qt::LeftButton);
        ASSERT_TRUE(h.client->compare().ComparePending);
        ASSERT_TRUE(h.Run(17));
        EXPECT_TRUE(said(h).contains(QString::fromUtf8("您的时间到了，系统已替您比牌。")));
    }
}

TEST(Words, TheCallsForTheNextHandGoWhenItStarts) {
    InHand h;
    for (uint8_t seat : {1, 2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, seat == 1, 10, 10, 2)));
    const QString next = QString::fromUtf8("请点击【继续】按钮继续游戏！"),
                  soon = QString::fromUtf8("游戏将在15秒内开始");
    // After the results, one line asks to press continue and the other counts down 15 s.
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{next});
    EXPECT_EQ(h.controls().Sysmsg[1]->Items(), QStringList{soon});
    QTest::mouseClick(h.controls().AnNiu[2], Qt::LeftButton);  // continue
    // A line said by another player, added between hands, must survive the start of the next hand.
    h.client->messageView().AddMessageLine(QStringLiteral("N2说道： 再来"));
    ASSERT_TRUE(h.Dispatch(StartFrame(10)));
    const QStringList shown = h.controls().Sysmsg[0]->Items() + h.controls().Sysmsg[1]->Items();
    EXPECT_FALSE(shown.contains(next));
    EXPECT_FALSE(shown.contains(soon));
    EXPECT_TRUE(shown.contains(QStringLiteral("N2说道： 再来")));  // what others said stays
}

TEST(Words, TheHandEndsWithASummaryOfWhoWonWhatWithTheCardsShown) {
    InHand h;
    // The local player looks first, so the local hand is already known when the pot opens.
    protocol::TurnUpdate look = Turn(1, 2, 1, 0x05, 20);
    look.shown[0] = ShownHand(0, {{14, 4}, {13, 4}, {12, 4}});
    ASSERT_TRUE(h.Dispatch(look.Encode()));
    // The full pot opens the local hand and the top and right ones; the left one stays closed.
    protocol::TurnUpdate open = Turn(8, 4, 0, 0, 0, 20);
    open.shown[0] = ShownHand(1, {{14, 4}, {13, 4}, {12, 4}});
    open.shown[1] = ShownHand(4, {{11, 2}, {11, 8}, {10, 1}});
    open.shown[2] = ShownHand(8, {{2, 1}, {7, 2}, {8, 4}});
    // Seat 2 is not listed, so position 1 stays closed.
    ASSERT_TRUE(h.Dispatch(open.Encode()));
    // The summary appears only once all four results are in.
    EXPECT_FALSE(h.controls().HandSummary->isVisibleTo(h.controls().Pic1));
    ASSERT_TRUE(h.Dispatch(ResultFrame(1, true, 180, 174, 6)));
    // The summary shows the winner's 174 and each loser's 60, with shown cards highest first and
    // an unopened hand marked so.
    for (uint8_t seat : {2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, false, 60, 60, 2)));
    ASSERT_TRUE(h.controls().HandSummary->isVisibleTo(h.controls().Pic1));
    const char* const rows[4][3] = {{"N0", "赢 174金币", "♥A ♥K ♥Q"},
                                    {"N1", "输 60金币", "未亮牌"},
                                    {"N2", "输 60金币", "♣J ♠J ♦10"},
                                    {"N3", "输 60金币", "♥8 ♣7 ♦2"}};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(h.controls().SummaryRow[p][c]->Caption(), QString::fromUtf8(rows[p][c])) << p << " " << c;
    // The next hand takes it away, and what it shows is that hand's own.
    ASSERT_TRUE(h.Dispatch(StartFrame(10)));
    EXPECT_FALSE(h.controls().HandSummary->isVisibleTo(h.controls().Pic1));
    // Seat 2 wins this hand with no hand opened, so row 2 must show unopened rather than the cards
    // of the hand before.
    for (uint8_t seat : {1, 2, 4, 8}) ASSERT_TRUE(h.Dispatch(ResultFrame(seat, seat == 2, 10, 10, 2)));
    EXPECT_EQ(h.controls().SummaryRow[2][2]->Caption(), QString::fromUtf8("未亮牌"));
}
