/*
 * Shows one seated player's profile in an information window that is made on first use and then
 * reused. ShowPlayerInfo fills it and places it by seat, over either the table or the video area,
 * and MainForm then moves it clear of the play. Hide only hides the window, so it is still there
 * for the next show.
 */
#include "table/PlayerCard.h"

#include <cmath>

#include "table/InformationWindow.h"
#include "table/MainForm.h"

namespace sorvik {

PlayerCard::PlayerCard(MainForm& form, const TableState& state, const LayoutScale& scale)
    : form_(form), state_(state), scale_(scale) {}

PlayerCard::~PlayerCard() = default;

InformationWindow& PlayerCard::Information() {
    if (!information_) information_ = std::make_unique<InformationWindow>(&scale_, &form_);
    return *information_;
}

void PlayerCard::ShowPlayerInfo(int p, bool fromVideo) {
    InformationWindow& card = Information();
    // A card already showing is left where it is. A position outside 0..3, or a profile without a
    // nickname, shows nothing.
    if (card.isVisible() || p < 0 || p > 3 || state_.Profiles[p].NickName.isEmpty()) return;
    if (state_.Seats[p].AccountName.isEmpty()) return;  // an empty seat shows nothing
    const QPoint origin = form_.TableOnScreen();
    const double H = fromVideo ? form_.height() : form_.TableRect().height();
    const double W = fromVideo ? form_.width() : form_.TableRect().width();
    int left, top;
    if (p >= 1) {
        top = origin.y() + static_cast<int>((fromVideo ? 0.14 : 0.11) * H);
        // The rounding comes before the division by 3, so with W = 600, seat 2 gets 600 / 3 = 200
        // and seat 3 gets 1200 / 3 = 400. Seat 1 starts at the left edge.
        left = origin.x() + static_cast<int>(std::lround((p - 1) * W)) / 3;
    } else {
        left = origin.x();
        // Position 0 is placed at the left edge: 0.3 of the height down on the compact table
        // (ScaleX below 1), otherwise 0.42 of the height.
        top = origin.y() + static_cast<int>((scale_.ScaleX < 1.0 ? 0.3 : 0.42) * H);
    }
    card.Fill(state_.Profiles[p]);
    form_.PlaceClearOfPlay(&card, {left, top});
    card.show();
}

void PlayerCard::Hide() {
    if (information_) information_->hide();
}

}  // namespace sorvik
