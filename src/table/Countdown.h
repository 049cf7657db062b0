#pragma once
// The turn clock (Time_Img and its seconds, Number): shown at a player's place with 15 in
// green, counted down once a second by the pump, red and ticking below 6; the turn's end, and
// the next game's start when the countdown after a settlement runs out.

#include "session/core/PumpState.h"
#include "table/ActionBar.h"
#include "table/HandReset.h"
#include "table/TableContext.h"

namespace sorvik {

class Countdown {
public:
    Countdown(TableContext& table, ToolbarState& toolbar, HandReset& reset, ActionBar& actions)
        : t_(table), toolbar_(toolbar), reset_(reset), actions_(actions) {}
    // Shows the countdown at a design position with 15 in green.
    void ShowCountdown(double left, double top);
    void TurnClockStep();
    void StartClockStep();

private:
    TableContext& t_;
    ToolbarState& toolbar_;
    HandReset& reset_;
    ActionBar& actions_;
};

}  // namespace sorvik
