#include "table/Leave.h"

#include "platform/EventLog.h"
#include "results/ResultWindows.h"
#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {

void Leave::LeaveToLobby() {
    LogEvent(QStringLiteral("event=left_table"));
    t_.form.showMinimized();
    t_.lobby.RestoreLobby();
    t_.state.Disarm();
    TeardownTable();
    reset_.ResetHandState();
    reset_.ResetTableView();
}

void Leave::SendQuit() {
    const PacketFrame leave = LeaveFrame(t_.state.Seats[0].SeatBit);
    video_.DropAllPlayers();
    // The players' accounts go with their video links.
    for (int p = 1; p <= 3; ++p) t_.state.Seats[p].AccountName.clear();
    t_.transport.Slots.DisarmAll();
    pump_.StopPump();
    keepAlive_.Stop();
    if (connection_.Winsock1.State() == kSocketConnected) connection_.Winsock1.SendData(leave.data(), leave.size());
    // Lets the frame leave before the socket is closed.
    t_.loop.WaitSeconds(t_.session.Reconnected ? 0.8 : 0.4);
}

void Leave::TeardownTable() {
    connection_.TableEpoch.Advance();
    // No hand and no clock goes on: the pump, the keep-alive and the deal stop.
    t_.state.StopHand();
    toolbar_.ToolbarUsed[2] = true;
    t_.transport.Slots.DisarmAll();
    pump_.StopPump();
    keepAlive_.Stop();
    // A deal under way stops with the table: no card moves and no ante flies after a leave.
    deal_.StopDeal();
    // The message lines are the next table's.
    messages_.Clear(0);
    messages_.Clear(1);
    // The wait for the socket to close is bounded.
    connection_.Winsock1.Close();
    pumpState_.LoginPending = false;
    notice_.Hide();
    records_.HideSuanfen();
    t_.loop.WaitUntil([this] { return connection_.Winsock1.State() != kSocketConnected; }, kTeardownWaitSeconds);
    // The hover score table.
    for (TextLabel* l : records_.suanfen().sf) l->SetCaption({});
    // A table left without the leave frame (a lost link, a table that ended) takes its players'
    // video too: their links close, so the camera no longer goes to them.
    video_.DropAllPlayers();
    // Away from the table the camera stops: nobody is shown it, and its light goes off.
    video_.StopLocalCapture();
    // Every position's occupant, profile, record lines and totals.
    ScoreWindow& score = records_.Score();
    HeroWindow& hero = records_.Hero();
    records_.ClearHero();
    for (int p = 0; p < 4; ++p) {
        seats_.ClearPosition(p);
        t_.state.Seats[p].AccountName.clear();
        t_.state.Seats[p].SeatBit = 0;
        t_.state.Profiles[p] = SeatProfile{};
        hero.Tou[p]->ClearPicture();
        hero.ID[p]->SetCaption({});
        hero.sunScore[p]->hide();
        score.Tou[p]->ClearPicture();
        score.ID[p]->SetCaption({});
        records_.ClearBill(p);
        records_.ClearBill(p + 4);
        settlement_.CumulativeScore[p] = 0;
        settlement_.RunningNet[p] = 0;
        t_.bubbles.Hide(p);
    }
    hero.hide();
    score.hide();
    // The statistics file of this table.
    StatisticsFile(records_.StatisticsFile()).Remove();
    // The talk, the rings and the seat count.
    chat_.ClearTalk();
    t_.transport.ResetRings();
    t_.state.SeatedCount = 0;
    t_.state.StopHand();
    // The window goes down with its exit window; no game is counted any more.
    t_.form.showMinimized();
    exitWindows_.HideExit();
    settlement_.GameCount = 0;
    // A game left before its four results were in is not settled at the next table.
    settlement_.ResultFrameCount = 0;
    // The continue button as a new table starts it.
    t_.toolbarView.ShowStartButton(false);
    t_.toolbarView.EnableStartButton(true);
    // The chips leave the table.
    chips_.UnloadChips();
}

void Leave::ReturnToLobby() {
    t_.state.Disarm();
    TeardownTable();
    reset_.ResetHandState();
    reset_.ResetTableView();
    if (!t_.lobby.LobbyFound()) t_.lobby.EndProgram(0);
    t_.form.showMinimized();
    t_.lobby.RestoreLobby();
}

}  // namespace sorvik
