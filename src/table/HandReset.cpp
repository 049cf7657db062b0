#include "table/HandReset.h"

#include <cmath>

#include "game/core/HandRules.h"
#include "table/MainForm.h"

namespace sorvik {

void HandReset::ResetHandState() {
    for (SeatState& seat : t_.state.Seats)
        for (int i = 0; i <= 5; ++i) seat.Cards[i].ImageIndex = -1;
    t_.state.ProfileCount = 0;
    t_.state.StopHand();
}

void HandReset::ResetForNextHand() {
    for (SeatState& seat : t_.state.Seats)
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
    t_.state.ProfileCount = 0;
    t_.state.StopHand();
    // Unsent frames are dropped; frames that arrived, and the start of one still arriving,
    // stay, so a game start received during the countdown is not lost and the stream stays
    // aligned.
    t_.transport.ResetSendRing();
}

void HandReset::ResetTableView() {
    chatPanels_.HideTalk();
    t_.form.HideDealerMark();
    summary_.Hide();
    notice_.Hide();
    t_.turnClock.Hide();
    // The layout anchors of each position, rounded after scaling.
    const auto& anchors = geometry::kHandAnchors;
    for (int p = 0; p < 4; ++p) {
        SeatState& seat = t_.state.Seats[p];
        seat.AnchorX = static_cast<int16_t>(std::lround(anchors[p][0] * t_.scale.ScaleX));
        seat.AnchorY = static_cast<int16_t>(std::lround(anchors[p][1] * t_.scale.ScaleY));
        seat.AnchorX2 = static_cast<int16_t>(std::lround(anchors[p][2] * t_.scale.ScaleX));
        seat.AnchorY2 = static_cast<int16_t>(std::lround(anchors[p][3] * t_.scale.ScaleY));
    }
    // The cards back on the stack face down (no face of the last hand stays on show), the
    // buttons disabled, the chips gone, the stakes empty.
    for (int p = 0; p < 4; ++p) {
        t_.cards.SetEnabled(p, true);
        t_.cards.SetHandSize(p);
        t_.cards.PutOnStack(p);
    }
    for (int k = 0; k < button::Count; ++k) actionButtons_.ShowActionDisabled(k);
    chips_.UnloadChips();
    for (int p = 0; p < 4; ++p) stakeLabels_.Set(p, {})->Place(geometry::kStakeLabel[p].x, geometry::kStakeLabel[p].y);
    markers_.HideAll();
    compare_.ComparePending = false;
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
    t_.state.MyStakeUnits = 0;
    t_.state.CurrentStake = 0;
    t_.state.PendingRaise = 0;
    t_.state.StakeFactor = 1;
    t_.state.LookedInHand.fill(false);
    t_.state.HasLooked.fill(false);
    t_.state.ActiveCount = 4;
    t_.state.InHandTally = 0;
    t_.state.ResultFramesSinceReset = 0;
    t_.state.LastActorPosition = 0;
    reconnect_.ReconnectAttempts = 0;
}

}  // namespace sorvik
