#pragma once
// Leaving the table: the leave frame to the server, the teardown of everything that belongs to
// the table, and the screen handed back to the lobby. The process keeps running, minimised.

#include <functional>
#include <utility>
#include <vector>

#include "session/link/Connection.h"
#include "session/link/KeepAlive.h"
#include "session/link/Pump.h"
#include "table/HandReset.h"
#include "table/TableContext.h"
#include "video/PeerVideo.h"

namespace sorvik {

constexpr double kTeardownWaitSeconds = 5.0;

// One part of the table that stops when the table is left: its name and how it stops.
struct TeardownParticipant {
    const char* name;
    std::function<void()> stop;
};
// The parts in the order they stop (TableClient lists them).
using Teardown = std::vector<TeardownParticipant>;

class Leave {
public:
    Leave(TableContext& table, Connection& connection, Pump& pump, KeepAlive& keepAlive, PeerVideo& video,
          HandReset& reset, Teardown participants)
        : t_(table),
          connection_(connection),
          pump_(pump),
          keepAlive_(keepAlive),
          video_(video),
          reset_(reset),
          participants_(std::move(participants)) {}
    // A lost link or a time-out: minimise, restore the lobby, tear down.
    void LeaveToLobby();
    // The leave frame straight to the socket, the table's traffic stopped.
    void SendQuit();
    // Stops every participant, in order.
    void TeardownTable();
    // Tears the table down and hands the screen to the lobby (the program ends without one).
    void ReturnToLobby();

    // Told each participant's name as it is about to stop.
    std::function<void(const char*)> onStop;

private:
    TableContext& t_;
    Connection& connection_;
    Pump& pump_;
    KeepAlive& keepAlive_;
    PeerVideo& video_;
    HandReset& reset_;
    Teardown participants_;
};

}  // namespace sorvik
