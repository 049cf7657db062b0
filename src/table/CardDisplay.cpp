#include "table/CardDisplay.h"

#include "table/MainForm.h"

namespace sorvik {

void CardDisplay::ShowCard(int position, int imageIndex, int number) {
    if (number < 0 || number > 63) throw DispatchFault("card picture out of range");
    if (!IsDrawableCardPicture(number)) {
        // Not a card: the table gives up on this hand's display and hands back the screen.
        form_.showMinimized();
        lobby_.RestoreLobby();
        return;
    }
    if (position < 0 || position > 3) return;
    PictureBox* card = form_.cardImage[position].at(static_cast<size_t>(imageIndex));
    card->SetPicture(tables_.CardPictures[number]);
}

void CardDisplay::SortHand(int p) {
    SeatState& seat = state_.Seats.at(static_cast<size_t>(p));
    auto image = [&](int slot) {
        return form_.cardImage[p].at(static_cast<size_t>(seat.Cards[slot].ImageIndex));
    };
    std::array<int32_t, 3> codes = {seat.Cards[0].Code, seat.Cards[1].Code, seat.Cards[2].Code};
    if (p == 0)
        for (int e = 0; e < 3; ++e) image(e)->hide();
    const unsigned changed = SortHandCodes(codes);
    for (int e = 0; e < 3; ++e) {
        seat.Cards[e].Code = codes[e];
        if (changed & (1u << e)) ShowCard(p, seat.Cards[e].ImageIndex, CardPictureNumber(codes[e]));
    }
    for (int e = 0; e < 3; ++e) {
        image(e)->raise();
        image(e)->show();
    }
}

void CardDisplay::CollapseCards(int p) {
    auto& cards = form_.cardImage[p];
    if (p == 0)
        for (PictureBox* c : cards) c->SetPicture(kCardBackPicture);
    const double left = cards[0]->Left();
    for (int i = 1; i < 3; ++i) cards[i]->MoveTo(left + 2 * i * scale_.ScaleX, cards[i]->Top());
}

}  // namespace sorvik
