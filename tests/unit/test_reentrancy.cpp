// What runs inside the client's nested waits, and what a wait that blocks keeps out: the
// connect waits against the lobby's orders, the deal and the face-off against frames and
// clicks, a fault inside a deal step, the order of the pump's steps in one tick, and a click
// that falls due while chips fly.

#include <gtest/gtest.h>

#include <QTest>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

const QString kConnectTimeout = QString::fromUtf8("连接服务器超时，请重新入座！");

// Logged in at seat 1 with three others seated; no hand yet.
struct Seated : ClientHarness {
    Seated() {
        EXPECT_TRUE(Start());
        LogIn();
        SeatFour();
    }
    MainForm& f() { return client->form(); }
    TableState& s() { return client->state(); }
    int FramesWaiting() { return client->transport().ReceiveRing.Pending() / static_cast<int>(kFrameSize); }
    bool MessageShown(const QString& line) {
        return controls().Sysmsg[0]->Items().contains(line) || controls().Sysmsg[1]->Items().contains(line);
    }
    void ConfirmExit() {
        QTest::keyClick(controls().Pic1, Qt::Key_Escape);
        ASSERT_TRUE(client->exitWindows().frmExit().isVisible());
        QTest::mouseClick(client->exitWindows().frmExit().pbCloseMe, Qt::LeftButton);
    }
};

PacketFrame GameStartFrame() { return StartFrame(10); }

}  // namespace

TEST(NestedWaits, TheLobbysReconnectOrderRestartsTheDirectConnectLimit) {
    ClientHarness h;
    h.socket.acceptAfterMs = -1;  // the server never answers
    ASSERT_TRUE(h.Start());
    const TableControls& f = h.controls();
    bool timedOutAt45 = true;
    // 20 s into the wait the lobby orders a reconnect; at 45 s (past the first limit) the wait
    // still runs, and it gives up 30 s after the order.
    h.loop.SingleShot(20000, [&] { h.lobby.SendToClient(kLobbyReconnect); });
    h.loop.SingleShot(45000, [&] { timedOutAt45 = f.Sysmsg[0]->Items().contains(kConnectTimeout); });
    ASSERT_TRUE(h.Run(60));
    EXPECT_FALSE(timedOutAt45);
    EXPECT_EQ(f.Sysmsg[0]->Items(), QStringList{kConnectTimeout});
    EXPECT_EQ(h.socket.connects, 2);
}

TEST(NestedWaits, TheLobbysExitOrderEndsTheProxyConnectWait) {
    ClientHarness h;
    h.socket.acceptAfterMs = -1;  // the proxy never answers
    LineFields line;
    line.proxyType = "5";
    line.proxyHost = "127.0.0.1";
    line.proxyPort = "1080";
    ASSERT_TRUE(h.Start(line.Join()));  // the start-up's wait gives up after 30 s
    const TableControls& f = h.controls();
    ASSERT_EQ(f.Sysmsg[0]->Items(), QStringList{kConnectTimeout});
    // The lobby sends the client to the table again; 5 s into that proxy wait it orders the
    // exit. The wait ends there: no time-out, no greeting.
    const double ordered = h.loop.Now();
    h.loop.SingleShot(5000, [&] { h.lobby.SendToClient(kLobbyExit); });
    ASSERT_TRUE(h.Call([&] { h.lobby.SendToClient(kLobbyReconnect); }));
    EXPECT_NEAR(h.loop.Now() - ordered, 5.0, 0.01);
    EXPECT_TRUE(h.socket.raw.empty());
    EXPECT_EQ(h.client->transport().HandshakeStep, 0);
    EXPECT_FALSE(f.Sysmsg[0]->Items().contains(kConnectTimeout));
    ASSERT_TRUE(h.Run(40));
    EXPECT_FALSE(f.Sysmsg[0]->Items().contains(kConnectTimeout));
}

TEST(NestedWaits, FramesThatArriveDuringTheDealWaitTheirTurnOnePerTick) {
    Seated h;
    const double delivered = h.loop.Now();
    int waitingMidDeal = -1, stepMidDeal = -1;
    h.loop.SingleShot(1500, [&] {
        waitingMidDeal = h.FramesWaiting();
        stepMidDeal = h.client->deal().DealStep;
    });
    h.socket.Deliver(GameStartFrame());
    h.socket.Deliver(TurnFrame(2, 0, 4, 0, 10));
    h.socket.Deliver(TurnFrame(4, 0, 8, 0, 10));
    ASSERT_TRUE(h.Call([&] { h.loop.RunUntil([&] { return h.FramesWaiting() < 2; }, 10); }));
    const double first = h.loop.Now();
    ASSERT_TRUE(h.Call([&] { h.loop.RunUntil([&] { return h.FramesWaiting() == 0; }, 10); }));
    const double second = h.loop.Now();
    EXPECT_EQ(waitingMidDeal, 2);  // nothing was taken while the deal ran
    EXPECT_GE(stepMidDeal, 1);
    EXPECT_LE(stepMidDeal, 13);
    EXPECT_GE(first - delivered, 3.5);
    EXPECT_LE(first - delivered, 3.5 + 0.15 + 1e-9);
    EXPECT_NEAR(second - first, 0.05, 1e-9);  // the next frame on the next tick
}

TEST(NestedWaits, AClickDuringTheDealIsHandledAtOnceAndTheDealStillWritesItsStakes) {
    Seated h;
    QString mineAtTheClick;
    h.loop.SingleShot(1000, [&] {
        h.client->actions().OnActionClick(7);  // +10, as a click on the button would
        mineAtTheClick = h.controls().StakeLabel[0]->Caption();
    });
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(GameStartFrame()); }));
    EXPECT_EQ(mineAtTheClick, "10");
    EXPECT_EQ(h.s().PendingRaise, 10);
    for (TextLabel* l : h.controls().StakeLabel) EXPECT_EQ(l->Caption(), "10");
    EXPECT_EQ(h.s().MyStakeUnits, 10);
}

TEST(NestedWaits, ExitConfirmedDuringTheFaceOffLeavesAndTheFaceOffEndsQuietly) {
    Seated h;
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(GameStartFrame()); }));
    ASSERT_TRUE(h.Run(0.2));
    protocol::TurnUpdate compareTurn = Turn(2, 8, 1, 0x07, 10, 10);
    compareTurn.shown[0].seat = 2;  // the left player wins against the top one
    compareTurn.shown[1].seat = 4;
    const PacketFrame compare = compareTurn.Encode();
    // The cards as the leave left them (back on the stack), and the sounds played so far.
    std::vector<std::pair<QRect, bool>> leftAs;
    size_t soundsAtLeave = 0;
    auto cardsNow = [&] {
        std::vector<std::pair<QRect, bool>> now;
        for (const auto& hand : h.controls().cardImage)
            for (PictureBox* card : hand) now.emplace_back(card->geometry(), card->isVisibleTo(h.controls().Pic1));
        return now;
    };
    h.loop.SingleShot(1000, [&] {
        h.ConfirmExit();
        leftAs = cardsNow();
        soundsAtLeave = h.sound.played.size();
    });
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(compare); }));
    EXPECT_FALSE(h.client->pump().PumpRunning());
    EXPECT_FALSE(h.s().Playing());
    EXPECT_TRUE(h.f().isMinimized());
    EXPECT_EQ(h.lobby.Codes().back(), kScRestore);
    EXPECT_FALSE(h.controls().VsImg->isVisibleTo(h.controls().Pic1));
    // Nothing of the face-off goes on after the leave: no card moves, no compare sound, and
    // the emptied table's hand count stays as the reset left it.
    ASSERT_FALSE(leftAs.empty());
    EXPECT_EQ(cardsNow(), leftAs);
    EXPECT_EQ(h.sound.played.size(), soundsAtLeave) << h.sound.Names().join(' ').toStdString();
    EXPECT_EQ(h.s().ActiveCount, 4);
    const auto leave = h.socket.FramesOfType(msg::ReadyOrLeave);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(As<protocol::ReadyOrLeave>(leave[0]).choice, protocol::ReadyOrLeave::Leave);
    ASSERT_TRUE(h.Run(5));
    EXPECT_FALSE(h.client->pump().PumpRunning());
    EXPECT_EQ(h.socket.FramesOfType(msg::ReadyOrLeave).size(), 1u);
}

TEST(NestedWaits, AFaultInsideADealStepRestoresTheLobbyAndEndsTheProgram) {
    Seated h;
    h.lobby.posted.clear();
    h.sound.throwOn = "deliver_card.wav";  // the first arrival's sound faults
    h.client->guard().strict = false;      // as the shipped program meets a faulting device
    EXPECT_FALSE(h.Call([&] { h.client->DispatchFrame(GameStartFrame()); }));
    EXPECT_TRUE(h.desktop.ended);
    EXPECT_EQ(h.lobby.Codes().back(), kScRestore);
    EXPECT_EQ(h.client->deal().DealStep, 2);  // ended at the first arrival
}

TEST(PumpOrder, TheTurnRunsOutBeforeTheMarkersBlinkAndTheBubbleGoesInTheSameTick) {
    Seated h;
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(GameStartFrame()); }));
    for (int p : {1, 2}) h.s().LookedInHand[p] = h.s().HasLooked[p] = true;
    ASSERT_TRUE(h.Call([&] { h.client->DispatchFrame(TurnFrame(2, 0, 1, 0x0D, 10)); }));
    h.client->actions().OnActionClick(3);  // the compare: markers over the two who looked
    ASSERT_TRUE(h.client->compare().CompareBlink);
    const PictureTables& t = h.client->pictureTables();
    ASSERT_EQ(h.controls().bipai[0]->PictureId(), t.CompareButtonPictures[0]);
    // Everything falls due on the next tick: the turn's last second, the markers' blink, and
    // the speech bubble of the top player.
    TableState& s = h.s();
    s.TurnSeconds = 0;
    h.client->pumpState().TurnClockLast = h.loop.Now() - 1;
    h.client->compare().CompareBlinkTicks = 9;
    s.LastActorPosition = 2;
    h.controls().Speak[2]->show();
    PumpSlots& pump = h.client->transport().Slots;
    pump.BubbleClock.Arm();
    pump.BubbleClock.Ticks = 39;
    ASSERT_TRUE(h.Run(0.05));
    // The time-out compared against the first who looked, so no blink followed.
    EXPECT_FALSE(h.client->compare().CompareBlink);
    EXPECT_FALSE(h.client->compare().CompareBlinkPhase);
    EXPECT_EQ(h.controls().bipai[0]->PictureId(), t.CompareButtonPictures[0]);
    EXPECT_FALSE(h.controls().bipai[0]->isVisibleTo(h.controls().Pic1));
    EXPECT_FALSE(pump.TurnClock.Armed);
    EXPECT_FALSE(h.controls().Speak[2]->isVisibleTo(h.controls().Pic1));
    ASSERT_TRUE(h.Run(0.1));
    const auto actions = h.socket.FramesOfType(msg::PlayerAction);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(As<protocol::PlayerAction>(actions[0]).action, 8);
    EXPECT_EQ(As<protocol::PlayerAction>(actions[0]).value, 2);
}

TEST(NestedWaits, AClickDueWhileChipsFlyRunsOnlyAfterTheyLanded) {
    Seated h;
    bool clicked = false;
    std::vector<double> placesAtTheClick;
    h.loop.SingleShot(5, [&] {
        clicked = true;
        for (int k = 1; k <= h.client->chips().ChipCount(); ++k)
            placesAtTheClick.push_back(h.client->chips().ImgCoin(k)->Left());
    });
    const double before = h.loop.Now();
    h.client->chips().AnimateBet(1, 185);  // five chips, each turn a 10 ms sleep
    EXPECT_FALSE(clicked);                 // the sleeps let nothing run
    EXPECT_GT(h.loop.Now() - before, 0.005);
    std::vector<double> landed;
    for (int k = 1; k <= h.client->chips().ChipCount(); ++k) landed.push_back(h.client->chips().ImgCoin(k)->Left());
    h.loop.RunDue();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(placesAtTheClick, landed);  // the click saw every chip where it landed
    EXPECT_EQ(landed.size(), 5u);
}
