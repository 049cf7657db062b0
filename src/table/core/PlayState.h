#pragma once
// The state of the table's own displays during play: the compare choice, the deal, and the
// toolbar's locks.

#include <array>
#include <cstdint>

namespace sorvik {

struct CompareState {
    bool ComparePending = false;  // the local player chose to compare and waits for a target
    bool CompareBlink = false;    // the markers over the possible targets blink
    int32_t CompareBlinkTicks = 0;
    bool CompareBlinkPhase = false;
};

struct DealState {
    int DealStep = 0;  // the card moving, 1..12; 13 once the deal is done
};

struct ToolbarState {
    std::array<bool, 9> ToolbarUsed{};  // entry 2: the start/continue button is locked
    bool HandPlayed = false;            // a hand has been played since the program started
};

// What the action buttons leave for the hover feedback.
struct ActionBarState {
    bool RaisePending = false;    // a raise is pending: follow shows "raise"
    bool SkipHoverReset = false;  // the next pointer move over the table keeps the buttons' pictures
};

}  // namespace sorvik
