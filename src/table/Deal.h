#pragma once
// The deal: twelve cards fly one at a time from the stack in the middle to the players, one
// step per tick of TimerDcard, while the hand's start waits; then the antes fly to the pot.

#include <memory>

#include "platform/EventLoop.h"
#include "session/link/FaultGuard.h"
#include "sound/Sound.h"
#include "table/Chips.h"
#include "table/Facets.h"
#include "table/core/PlayState.h"

namespace sorvik {

class Deal {
public:
    Deal(EventLoop& loop, FaultGuard& guard, CardImages& cards, DealState& deal, const LayoutScale& scale, Sound& sound,
         Chips& chips);
    // Puts the cards on the stack face down and runs the deal for 3.5 s, events running.
    void StartDeal();
    void DealTick();
    void DealSound();
    // A deal under way stops (the table was left).
    void StopDeal() { TimerDcard->Stop(); }

private:
    EventLoop& loop_;
    CardImages& cards_;
    DealState& deal_;
    const LayoutScale& scale_;
    Sound& sound_;
    Chips& chips_;
    std::unique_ptr<Timer> TimerDcard;  // the deal's steps
};

}  // namespace sorvik
