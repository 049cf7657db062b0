/*
 * Draws card faces from picture numbers, re-sorts a seat's three cards and redraws only the slots
 * whose code moved, and closes a folded hand onto its first card; position 0's cards are hidden
 * first when sorted and turned to backs when collapsed.
 */
#include "table/CardDisplay.h"

#include "table/MainForm.h"

namespace sorvik {

void CardDisplay::ShowCard(int position, int imageIndex, int number) {
    // Checked before the drawable test, so a number outside 0..63 faults instead of handing the
    // screen back.
    if (number < 0 || number > 63) throw DispatchFault("card picture out of range");
    if (!IsDrawableCardPicture(number)) {
        // Not a card: the table gives up on this hand's display and hands back the screen.
        form_.showMinimized();
        lobby_.RestoreLobby();
        return;
    }
    // A drawable picture for a position outside 0..3 is dropped without effect.
    if (position < 0 || position > 3) return;
    cards_.SetFace(position, imageIndex, tables_.CardPictures[number]);
}

void CardDisplay::SortHand(int p) {
    SeatState& seat = state_.Seats.at(static_cast<size_t>(p));
    auto image = [&](int slot) { return static_cast<int>(seat.Cards[slot].ImageIndex); };
    std::array<int32_t, 3> codes = {seat.Cards[0].Code, seat.Cards[1].Code, seat.Cards[2].Code};
    if (p == 0)
        for (int e = 0; e < 3; ++e) cards_.Hide(p, image(e));
    // Bit e of the result marks slot e as moved; for example, 0b101 redraws slots 0 and 2 only.
    const unsigned changed = SortHandCodes(codes);
    for (int e = 0; e < 3; ++e) {
        seat.Cards[e].Code = codes[e];
        if (changed & (1u << e)) ShowCard(p, seat.Cards[e].ImageIndex, CardPictureNumber(codes[e]));
    }
    // All three slots are raised and shown again, which also brings back position 0's faces hidden
    // above.
    for (int e = 0; e < 3; ++e) {
        cards_.Raise(p, image(e));
        cards_.Show(p, image(e));
    }
}

void CardDisplay::CollapseCards(int p) {
    if (p == 0)
        for (int i = 0; i < 3; ++i) cards_.SetBack(0, i);
    const double left = cards_.Left(p, 0);
    // Cards 1 and 2 close in at 2 and 4 scaled units right of card 0, keeping their own tops.
    for (int i = 1; i < 3; ++i) cards_.MoveTo(p, i, left + 2 * i * scale_.ScaleX, cards_.Top(p, i));
}

}  // namespace sorvik
