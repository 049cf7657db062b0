#include "table/HandReset.h"

#include <cmath>

#include "table/MainForm.h"

namespace sorvik {

void HandReset::ResetHandState() {
    for (SeatState& seat : state_.Seats)
        for (int i = 0; i <= 5; ++i) seat.Cards[i].ImageIndex = -1;
    state_.ProfileCount = 0;
    state_.GameRunning = false;
}

void HandReset::ResetForNextHand() {
    for (SeatState& seat : state_.Seats)
        for (CardSlot& slot : seat.Cards) slot.ImageIndex = -1;
    state_.ProfileCount = 0;
    state_.GameRunning = false;
    // Unsent frames are dropped; frames that arrived, and the start of one still arriving,
    // stay, so a game start received during the countdown is not lost and the stream stays
    // aligned.
    transport_.ResetSendRing();
}

void HandReset::ResetTableView() {
    chatPanels_.HideTalk();
    form_.img_dizhu->hide();
    notice_.Hide();
    turnClock_.Hide();
    // The layout anchors of each position, rounded after scaling.
    const double anchors[4][4] = {
        {500, 430, 0, 0}, {150, 310, 100, 280}, {390, 190, 600, 280}, {650, 310, 250, 280}};
    for (int p = 0; p < 4; ++p) {
        SeatState& seat = state_.Seats[p];
        seat.AnchorX = static_cast<int16_t>(std::lround(anchors[p][0] * scale_.ScaleX));
        seat.AnchorY = static_cast<int16_t>(std::lround(anchors[p][1] * scale_.ScaleY));
        seat.AnchorX2 = static_cast<int16_t>(std::lround(anchors[p][2] * scale_.ScaleX));
        seat.AnchorY2 = static_cast<int16_t>(std::lround(anchors[p][3] * scale_.ScaleY));
    }
    // The cards back on the stack face down (no face of the last hand stays on show), the
    // buttons disabled, the chips gone, the stakes empty.
    for (int p = 0; p < 4; ++p)
        for (PictureBox* c : form_.cardImage[p]) {
            c->setEnabled(true);
            c->SetPicture(p == 0 ? kCardBackPicture : tables_.CardPictures[18]);
            c->resize(static_cast<int>(std::lround((p == 0 ? 90 : 80) * scale_.ScaleX)),
                      static_cast<int>(std::lround((p == 0 ? 120 : 108) * scale_.ScaleY)));
            c->MoveTo(480 * scale_.ScaleX, 312 * scale_.ScaleX);
        }
    for (int k = 0; k < 9; ++k) actionButtons_.ShowActionDisabled(k);
    chips_.UnloadChips();
    const double stakeAt[4][2] = {{505, 505}, {210, 355}, {500, 220}, {790, 358}};
    for (int p = 0; p < 4; ++p) {
        stakeLabels_.Set(p, {})->Place(stakeAt[p][0], stakeAt[p][1]);
    }
    for (PictureBox* b : form_.bipai) b->hide();
    compare_.ComparePending = false;
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
    state_.MyStakeUnits = 0;
    state_.CurrentStake = 0;
    state_.PendingRaise = 0;
    state_.StakeFactor = 1;
    state_.LookedInHand.fill(false);
    state_.HasLooked.fill(false);
    state_.ActiveCount = 4;
    state_.InHandTally = 0;
    state_.ResultFramesSinceReset = 0;
    state_.LastActorPosition = 0;
    reconnect_.ReconnectAttempts = 0;
}

}  // namespace sorvik
