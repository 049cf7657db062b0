/*
 * Chooses the opponent the local player compares against. BeginCompareChoice either sends the
 * action-8 frame at once for the rule's single target, or shows markers and waits. A marker click,
 * or AutoCompare at the turn's end, sends the frame and clears the blink state that
 * CompareBlinkTick reads.
 */
#include "table/CompareChoice.h"

#include "game/core/HandRules.h"
#include "session/core/OutboundFrames.h"

namespace sorvik {

void CompareChoice::BeginCompareChoice() {
    markers_.PlaceAll();
    const CompareChoiceRule choice = CompareTargetFor(t_.state.ActiveCount, t_.state.HasLooked, t_.state.LookedInHand);
    if (choice.markers) {
        compare_.CompareBlinkPhase = false;
        compare_.CompareBlinkTicks = 0;
        compare_.CompareBlink = true;
        for (int k = 0; k < 3; ++k)
            if (choice.marked[k]) markers_.Show(k, 0, true);
        compare_.ComparePending = true;
        return;
    }
    compare_.ComparePending = true;
    t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, 8, t_.state.Seats[choice.target].SeatBit));
    t_.state.MyTurn = false;
}

void CompareChoice::OnCompareTargetClick(int k) {
    if (k < 0 || k > 2) return;
    markers_.HideAll();
    // Marker k stands for seat k + 1, so marker 0 is the opponent in seat 1.
    t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, 8, t_.state.Seats[k + 1].SeatBit));
    t_.state.MyTurn = false;
    compare_.ComparePending = false;
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
}

void CompareChoice::CompareBlinkTick() {
    if (!compare_.CompareBlink) return;
    const int32_t n = compare_.CompareBlinkTicks++;
    // Only the tenth tick acts: the markers of opponents who looked swap between pictures 0 and 1,
    // and the counter is reset inside that loop.
    if (n != 9) return;
    const bool phase = compare_.CompareBlinkPhase;
    for (int p = 1; p <= 3; ++p) {
        if (!t_.state.HasLooked[p]) continue;
        markers_.Show(p - 1, phase ? 0 : 1);
        compare_.CompareBlinkTicks = 0;
    }
    compare_.CompareBlinkPhase = !phase;
}

bool CompareChoice::AutoCompare() {
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
    for (int p = 1; p <= 3; ++p)
        if (t_.state.HasLooked[p]) {
            OnCompareTargetClick(p - 1);
            return true;
        }
    return false;
}

}  // namespace sorvik
