/*
 * Leaves the table in two parts. SendQuit tells the server and stops the table's traffic.
 * LeaveToLobby or ReturnToLobby then disarm the state, stop each teardown participant in list
 * order, reset the hand and the table picture, and hand the screen to the lobby.
 */
#include "table/Leave.h"

#include "platform/EventLog.h"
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
    // The leave frame was built before seats 1 to 3 lost their account names, and it goes out only
    // while the socket is connected.
    if (connection_.Winsock1.State() == kSocketConnected) connection_.Winsock1.SendData(leave.data(), leave.size());
    // Lets the frame leave before the socket is closed.
    t_.loop.WaitSeconds(t_.session.Reconnected ? 0.8 : 0.4);
}

void Leave::TeardownTable() {
    for (const TeardownParticipant& part : participants_) {
        // onStop is optional; when set, it hears each name before that part stops.
        if (onStop) onStop(part.name);
        part.stop();
    }
}

void Leave::ReturnToLobby() {
    t_.state.Disarm();
    TeardownTable();
    reset_.ResetHandState();
    reset_.ResetTableView();
    // Without a lobby the program ends, and by then the table has already been reset.
    if (!t_.lobby.LobbyFound()) t_.lobby.EndProgram(0);
    t_.form.showMinimized();
    t_.lobby.RestoreLobby();
}

}  // namespace sorvik
