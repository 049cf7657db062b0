/*
 * Runs two countdowns on TurnSeconds. The turn clock ticks down, sounds a warning once five or
 * fewer seconds remain, and calls TurnTimeout once it is at zero. The start clock, at zero, hides
 * itself, resets and arms the table if it is not armed, then sends the ready frame.
 */
#include "table/Countdown.h"

#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {
void Countdown::ShowCountdown(double left, double top) {
    t_.state.TurnSeconds = 15;
    t_.turnClock.Show(left, top);
}

void Countdown::TurnClockStep() {
    if (t_.state.TurnSeconds > 0) {
        --t_.state.TurnSeconds;
        t_.turnClock.SetSeconds(t_.state.TurnSeconds);
        // After the decrement, values 5 down to 0 each sound once.
        if (t_.state.TurnSeconds < 6) t_.sound.PlaySharedEffect(QStringLiteral("tishi.wav"));
    } else {
        actions_.TurnTimeout();
    }
}

void Countdown::StartClockStep() {
    if (t_.state.TurnSeconds > 0) {
        --t_.state.TurnSeconds;
        t_.turnClock.SetSeconds(t_.state.TurnSeconds);
        return;
    }
    t_.turnClock.Hide();
    // Arm follows both resets, so a table already armed skips them.
    if (!t_.state.Armed()) {
        t_.toolbarView.ShowStartButton(true);
        toolbar_.ToolbarUsed[2] = true;
        reset_.ResetTableView();
        reset_.ResetForNextHand();
        t_.state.Arm();
    }
    t_.toolbarView.EnableStartButton(false);
    t_.transport.SendFrame(ReadyFrame(t_.state.Seats[0].SeatBit));
    t_.transport.Slots.StartClock.Armed = false;
}

}  // namespace sorvik
