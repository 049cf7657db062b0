#pragma once
// TimerBong, the 50 ms pump: each tick sends at most one queued frame, hands at most one
// received frame to its handler, completes a pending connection, watches the link, and runs
// the table's short clocks, in that fixed order.

#include <memory>

#include "session/core/SessionFacts.h"
#include "session/link/FrameRouter.h"
#include "session/link/Connection.h"
#include "session/link/KeepAlive.h"
#include "session/link/PumpClocks.h"
#include "session/link/Reconnect.h"

namespace sorvik {

constexpr int kSilenceLimit = 5000;

class Pump {
public:
    Pump(EventLoop& loop, Transport& transport, TableState& state, SessionFacts& session, PumpState& pump,
         Connection& connection, KeepAlive& keepAlive, Reconnect& reconnect, FrameRouter& router, Lobby& lobby,
         SessionHost& host, PumpClocks& clocks);
    void StartPump();
    void StopPump();
    // Whether the pump should run: a tick restarts the timer only then.
    bool PumpRunning() const { return pumpWanted_; }
    void PumpTick();

private:
    EventLoop& loop_;
    Transport& transport_;
    TableState& state_;
    SessionFacts& session_;
    PumpState& pump_;
    Connection& connection_;
    KeepAlive& keepAlive_;
    Reconnect& reconnect_;
    FrameRouter& router_;
    Lobby& lobby_;
    SessionHost& host_;
    PumpClocks& clocks_;
    std::unique_ptr<Timer> TimerBong;
    bool pumpWanted_ = false;
    bool inPumpTick_ = false;
};

}  // namespace sorvik
