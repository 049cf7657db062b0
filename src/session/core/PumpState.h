#pragma once
// What the pump keeps between its ticks besides its slots: the silence watchdog, the login
// under way, the chat button's blinks left, and when the two countdowns last moved.

#include <cstdint>

namespace sorvik {

struct PumpState {
    int32_t SilenceCount = 0;
    bool LoginPending = false;  // connected, the login not answered yet
    int16_t ChatBlinkCount = 0;
    double TurnClockLast = 0;
    double StartClockLast = 0;
};

}  // namespace sorvik
