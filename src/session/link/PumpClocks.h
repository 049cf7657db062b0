#pragma once
// The table's short clocks, which the pump runs in this order on a tick when they are due.

namespace sorvik {

class PumpClocks {
public:
    virtual void ChatBlinkStep() = 0;     // the chat button's blink (its slot is due)
    virtual void TurnClockStep() = 0;     // a second of the turn countdown has passed
    virtual void StartClockStep() = 0;    // a second of the next-game countdown has passed
    virtual void BubbleStep() = 0;        // the speech bubble's time is up
    virtual void CompareBlinkTick() = 0;  // every tick: the compare markers' blink

protected:
    ~PumpClocks() = default;
};

}  // namespace sorvik
