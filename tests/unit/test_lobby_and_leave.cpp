/*
 * Drives a logged-in client through each lobby message and each way of leaving a table. Each test
 * then checks what went out on the socket, what was posted back to the lobby and what state was
 * cleared. The LoggedIn fixture starts a ClientHarness, logs in, gives seat 0 a seat bit of 1 and
 * empties the lobby's and socket's records, so each test sees only its own traffic. Leave frames
 * are picked out of the ReadyOrLeave frames by their choice field. Some tests read delays from the
 * socket's send and close timestamps, and one reads the order of teardown from the leave path's
 * onStop hook.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// A client logged in at a table, with the lobby's messages cleared.
struct LoggedIn : ClientHarness {
    LoggedIn() {
        EXPECT_TRUE(Start());
        LogIn();
        // Seat 0 gets bit 1 so that tests can see a leave reset it to 0.
        client->state().Seats[0].SeatBit = 1;
        // Clearing after login drops the login's own lobby posts and socket bytes, so Codes(),
        // Frames() and raw start empty in every test.
        lobby.posted.clear();
        socket.raw.clear();
    }
    // Keeps only ReadyOrLeave frames whose choice is Leave; a frame of the same type with another
    // choice is not counted.
    std::vector<PacketFrame> Leaves() {
        std::vector<PacketFrame> out;
        for (const auto& f : socket.FramesOfType(msg::ReadyOrLeave))
            if (As<protocol::ReadyOrLeave>(f).choice == protocol::ReadyOrLeave::Leave) out.push_back(f);
        return out;
    }
};

}  // namespace

// A status query is answered with kLobbyExit while idle and with kLobbyStatus once the phase is
// Playing, so Codes() holds both in that order.
TEST(LobbyMessages, StatusQueryAnswersWhetherAHandIsPlayed) {
    LoggedIn h;
    h.lobby.SendToClient(kLobbyStatus);
    h.client->state().Phase = TablePhase::Playing;
    h.lobby.SendToClient(kLobbyStatus);
    EXPECT_EQ(h.lobby.Codes(), (std::vector<uint32_t>{kLobbyExit, kLobbyStatus}));
    // With lobbyPresent false the lobby cannot be found: the query gets no answer, and the program
    // still does not end.
    h.lobby.lobbyPresent = false;
    h.lobby.posted.clear();
    h.lobby.SendToClient(kLobbyStatus);
    EXPECT_TRUE(h.lobby.posted.empty());
    EXPECT_FALSE(h.desktop.ended);
}

// kLobbyConnected gets three answers. With login pending it gets kLobbyLoginPending, and during a
// hand it gets kLobbyStatus; both keep the socket. Otherwise the client sends one leave frame,
// closes the socket and answers kLobbyExit.
TEST(LobbyMessages, QueryWithImpliedExit) {
    ClientHarness pending;  // login sent, not answered
    ASSERT_TRUE(pending.Start());
    // Connect without LogIn leaves the login sent but unanswered, which is the pending case.
    pending.Connect();
    pending.lobby.posted.clear();
    pending.lobby.SendToClient(kLobbyConnected);
    EXPECT_EQ(pending.lobby.Codes(), std::vector<uint32_t>{kLobbyLoginPending});
    EXPECT_EQ(pending.socket.State(), kSocketConnected);

    LoggedIn playing;
    playing.client->state().Phase = TablePhase::Playing;
    playing.lobby.SendToClient(kLobbyConnected);
    EXPECT_EQ(playing.lobby.Codes(), std::vector<uint32_t>{kLobbyStatus});
    EXPECT_EQ(playing.socket.State(), kSocketConnected);

    LoggedIn idle;  // not playing: the client leaves and says so
    idle.lobby.SendToClient(kLobbyConnected);
    EXPECT_EQ(idle.Leaves().size(), 1u);
    EXPECT_EQ(idle.socket.State(), kSocketClosed);
    EXPECT_EQ(idle.lobby.Codes(), std::vector<uint32_t>{kLobbyExit});
}

// An exit order sends one leave frame, closes the socket, minimises the form, stops the pump and
// keep-alive and zeroes the seat bit. It posts nothing back to the lobby and does not end the
// program.
TEST(LobbyMessages, ExitOrderLeavesAndStaysRunning) {
    LoggedIn h;
    h.lobby.SendToClient(kLobbyExit);
    ASSERT_EQ(h.Leaves().size(), 1u);
    EXPECT_EQ(h.Leaves()[0][6], 1);
    EXPECT_EQ(h.socket.State(), kSocketClosed);
    EXPECT_TRUE(h.client->form().isMinimized());
    EXPECT_FALSE(h.client->pump().PumpRunning());
    EXPECT_FALSE(h.client->keepAlive().KeepAliveRunning());
    EXPECT_TRUE(h.lobby.posted.empty());  // the lobby asked: no answer, no restore
    EXPECT_EQ(h.client->state().Seats[0].SeatBit, 0);
    // Run(30) lets time pass after the exit: no keep-alive frame is sent in that span, and the
    // desktop is still not ended.
    ASSERT_TRUE(h.Run(30));
    EXPECT_FALSE(h.desktop.ended);
    EXPECT_TRUE(h.socket.FramesOfType(msg::KeepAlive).empty());
}

// After an exit, a reconnect order opens the socket a second time (connects becomes 2) and clears
// toolbar slot 2's used flag. Once connected, the only frame sent is the stored login frame.
TEST(LobbyMessages, ReconnectOrderConnectsAndLogsInAgain) {
    LoggedIn h;
    h.lobby.SendToClient(kLobbyExit);
    // Clearing raw here means Frames() afterward holds only what the reconnect sends.
    h.socket.raw.clear();
    h.client->toolbar().ToolbarUsed[2] = true;
    h.lobby.SendToClient(kLobbyReconnect);
    EXPECT_EQ(h.socket.connects, 2);
    EXPECT_FALSE(h.client->toolbar().ToolbarUsed[2]);
    h.Connect();
    ASSERT_EQ(h.socket.Frames().size(), 1u);
    EXPECT_EQ(h.socket.Frames()[0], h.client->connection().LoginFrame);
}

// The system command's wParam alone decides the form's state: kScMinimize minimises it and
// kScRestore restores it.
TEST(LobbyMessages, SystemCommandsRestoreAndMinimiseTheTable) {
    LoggedIn h;
    h.lobby.SendToClient(kWmSysCommand, kScMinimize);
    EXPECT_TRUE(h.client->form().isMinimized());
    h.lobby.SendToClient(kWmSysCommand, kScRestore);
    EXPECT_FALSE(h.client->form().isMinimized());
}

// During a hand the exit dialog also shows Label2. Confirming sends one leave frame, hides the
// dialog, minimises the table and posts exactly one restore to the lobby.
TEST(Leave, ConfirmedExitDuringAHand) {
    LoggedIn h;
    h.client->state().Phase = TablePhase::Playing;
    h.client->exitDialogs().ToggleExitConfirm();
    EXPECT_TRUE(h.client->exitWindows().frmExit().isVisible());
    EXPECT_TRUE(h.client->exitWindows().frmExit().Label2->isVisible());
    h.client->exitDialogs().ExitConfirmed();
    ASSERT_EQ(h.Leaves().size(), 1u);
    ASSERT_EQ(h.socket.closeTimes.size(), 1u);
    // The socket closes 0.4 after the last send (the leave frame); the next test shows that gap
    // growing to 0.8 after a reconnect.
    EXPECT_NEAR(h.socket.closeTimes[0] - h.socket.sendTimes.back(), 0.4, 1e-9);
    EXPECT_TRUE(h.client->form().isMinimized());
    EXPECT_FALSE(h.client->exitWindows().frmExit().isVisible());
    ASSERT_EQ(h.lobby.posted.size(), 1u);
    EXPECT_EQ(std::get<1>(h.lobby.posted[0]), kScRestore);
    EXPECT_FALSE(h.desktop.ended);
}

TEST(Leave, ConfirmedExitAfterAReconnectWaitsLonger) {
    LoggedIn h;
    h.client->session().Reconnected = true;
    h.client->exitDialogs().ExitConfirmed();
    ASSERT_EQ(h.socket.closeTimes.size(), 1u);
    EXPECT_NEAR(h.socket.closeTimes[0] - h.socket.sendTimes.back(), 0.8, 1e-9);
}

// With the peer already closed, confirming writes no bytes but still posts the restore to the
// lobby.
TEST(Leave, ConfirmedExitWithTheLinkDownSendsNothing) {
    LoggedIn h;
    h.socket.PeerClose();
    h.client->exitDialogs().ExitConfirmed();
    EXPECT_TRUE(h.socket.raw.empty());
    ASSERT_EQ(h.lobby.posted.size(), 1u);
    EXPECT_EQ(std::get<1>(h.lobby.posted[0]), kScRestore);

    LoggedIn gone;  // no lobby to go back to: the program ends
    gone.lobby.lobbyPresent = false;
    // With no lobby to go back to, the exit ends the program, and Call reports that by returning
    // false.
    EXPECT_FALSE(gone.Call([&] { gone.client->exitDialogs().ExitConfirmed(); }));
}

// ToggleExitConfirm flips the exit dialog's visibility each call. Label2 stays hidden outside a
// hand, and ExitCancelled hides the dialog without writing to the socket.
TEST(Leave, ExitWindowToggles) {
    LoggedIn h;
    h.client->exitDialogs().ToggleExitConfirm();
    EXPECT_TRUE(h.client->exitWindows().frmExit().isVisible());
    EXPECT_FALSE(h.client->exitWindows().frmExit().Label2->isVisible());  // no hand running
    h.client->exitDialogs().ToggleExitConfirm();
    EXPECT_FALSE(h.client->exitWindows().frmExit().isVisible());
    h.client->exitDialogs().ToggleExitConfirm();
    h.client->exitDialogs().ExitCancelled();
    EXPECT_FALSE(h.client->exitWindows().frmExit().isVisible());
    EXPECT_TRUE(h.socket.raw.empty());
}

// ShowExitMessage opens an always-on-top window holding the given text. Clicking its only visible
// button, imgOK, hides the window, minimises the table, closes the socket and makes restore the
// last message posted to the lobby.
TEST(Leave, MessageWindowButton) {
    LoggedIn h;
    h.client->exitDialogs().ShowExitMessage(QString::fromUtf8("玩家小明退出了游戏！游戏结束！"));
    OtherExitWindow& w = h.client->exitWindows().frmOtherExit();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.Label1->Caption(), QString::fromUtf8("玩家小明退出了游戏！游戏结束！"));
    // It tells; its one button (no 取消 that would do the same) goes back to the lobby.
    std::vector<const PictureBox*> shown;
    // isVisibleTo(&w) judges each PictureBox relative to the window, so boxes hidden inside it are
    // left out even though w itself is shown.
    for (const PictureBox* b : w.findChildren<PictureBox*>())
        if (b->isVisibleTo(&w)) shown.push_back(b);
    EXPECT_EQ(shown, std::vector<const PictureBox*>{w.imgOK});
    QTest::mouseClick(w.imgOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(h.client->form().isMinimized());
    EXPECT_EQ(h.socket.State(), kSocketClosed);
    ASSERT_FALSE(h.lobby.posted.empty());
    EXPECT_EQ(std::get<1>(h.lobby.posted.back()), kScRestore);
}

// LeaveToLobby removes info.mv from desktop.folder and clears seats, profiles, seat count, seat
// bit, game count, the login-pending flag, the receive ring and message list 0. It also marks
// toolbar slot 2 used, enables that button and gives it toolbar picture 4.
TEST(Leave, TeardownClearsTheTableAndDeletesTheStatisticsFile) {
    QTemporaryDir dir;
    LoggedIn h;
    // The folder is set after login, yet the file is still found and removed, so the path comes
    // from desktop.folder at leave time.
    h.desktop.folder = dir.path();
    QFile stats(dir.path() + "/info.mv");
    ASSERT_TRUE(stats.open(QIODevice::WriteOnly));
    stats.write("[juNum:1]\r\n");
    stats.close();
    TableState& s = h.client->state();
    s.Seats[2].AccountName = "bob";
    s.Profiles[2].NickName = "Bob";
    s.SeatedCount = 2;
    h.client->settlement().GameCount = 3;
    h.client->leave().LeaveToLobby();
    EXPECT_FALSE(QFile::exists(dir.path() + "/info.mv"));
    EXPECT_TRUE(s.Seats[2].AccountName.isEmpty());
    EXPECT_TRUE(s.Profiles[2].NickName.isEmpty());
    EXPECT_EQ(s.Seats[0].SeatBit, 0);
    EXPECT_EQ(s.SeatedCount, 0);
    EXPECT_EQ(h.client->settlement().GameCount, 0);
    EXPECT_FALSE(h.client->pumpState().LoginPending);
    EXPECT_TRUE(h.client->toolbar().ToolbarUsed[2]);
    EXPECT_TRUE(h.controls().AnNiu[2]->isEnabled());
    EXPECT_EQ(h.controls().AnNiu[2]->PictureId(), h.client->pictureTables().ToolbarPictures[4]);
    EXPECT_EQ(h.client->transport().ReceiveRing.Pending(), 0);
    EXPECT_TRUE(h.controls().Sysmsg[0]->Items().isEmpty());
}

TEST(Leave, TheTableStopsPartByPartInOneOrder) {
    // The link lost during a hand: the table goes without a leave frame. Each part is recorded
    // as it is about to stop, with the pump and the socket at that moment: the pump runs until
    // the clocks stop, the socket is open until the connection closes it, and the views are
    // emptied only after the socket is closed.
    LoggedIn h;
    h.client->state().Phase = TablePhase::Playing;
    std::vector<std::string> stopped;
    std::map<std::string, std::pair<bool, bool>> pumpAndSocket;
    // onStop receives each part's name just before that part stops. The hook records the name and
    // whether the pump is running and the socket connected at that moment.
    h.client->leave().onStop = [&](const char* name) {
        stopped.push_back(name);
        pumpAndSocket[name] = {h.client->pump().PumpRunning(), h.socket.State() == kSocketConnected};
    };
    // Unlike leaving with no lobby, this leave returns normally, so Call returns true.
    ASSERT_TRUE(h.Call([&] { h.client->leave().LeaveToLobby(); }));
    const std::vector<std::string> order = {"table epoch",
                                            "hand",
                                            "clocks",
                                            "deal",
                                            "message lines",
                                            "connection",
                                            "open cards notice",
                                            "score sheet",
                                            "socket closed",
                                            "hover scores",
                                            "video",
                                            "seats",
                                            "records",
                                            "scores",
                                            "bubbles",
                                            "talk",
                                            "rings",
                                            "seat count",
                                            "window",
                                            "game count",
                                            "start button",
                                            "chips"};
    EXPECT_EQ(stopped, order);
    // At "clocks" the pump and the socket are both live, at "connection" the pump has stopped but
    // the socket is open, and by "seats" both are down.
    EXPECT_EQ(pumpAndSocket["clocks"], std::make_pair(true, true));
    EXPECT_EQ(pumpAndSocket["connection"], std::make_pair(false, true));
    EXPECT_EQ(pumpAndSocket["seats"], std::make_pair(false, false));
    // With the link lost, no leave frame goes out.
    EXPECT_TRUE(h.Leaves().empty());
}

// The two resets keep every received byte: one full frame plus 100 bytes of the next makes
// kFrameSize + 100 pending. They drop the unsent keep-alive, set ActiveCount to 4 and give seat
// 1's cards image index -1.
TEST(Leave, NextHandResetKeepsInboundFrames) {
    LoggedIn h;
    Transport& t = h.client->transport();
    const PacketFrame start = StartFrame();
    h.socket.Deliver(start);
    // Only the first 100 bytes of a second start frame arrive, leaving a partial frame in the
    // receive ring.
    h.socket.Deliver(start.data(), 100);  // the first bytes of the next one
    PacketFrame alive = KeepAliveFrame(h.client->state().Seats[0].SeatBit);
    // SendFrame queues the keep-alive in SendRing, so the reset has an unsent frame to drop.
    t.SendFrame(alive);
    h.client->handReset().ResetTableView();
    h.client->handReset().ResetForNextHand();
    EXPECT_EQ(t.ReceiveRing.Pending(), kFrameSize + 100);
    EXPECT_EQ(t.SendRing.Pending(), 0);  // unsent frames go
    EXPECT_EQ(h.client->state().ActiveCount, 4);
    EXPECT_EQ(h.client->state().Seats[1].Cards[12].ImageIndex, -1);
}
