#pragma once
// The cards on the table: a card's face from its picture number, a hand sorted by rank, and
// a hand that gave up collapsed onto its first card.

#include "game/core/TableState.h"
#include "session/link/Lobby.h"
#include "table/Controls.h"
#include "table/Facets.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;

class CardDisplay {
public:
    CardDisplay(MainForm& form, CardImages& cards, TableState& state, const PictureTables& tables,
                const LayoutScale& scale, Lobby& lobby)
        : form_(form), cards_(cards), state_(state), tables_(tables), scale_(scale), lobby_(lobby) {}
    // Shows picture `number` on card image `imageIndex` of the position; a number that is not
    // a card hands the screen back to the lobby, one out of range is a fault.
    void ShowCard(int position, int imageIndex, int pictureNumber);
    void SortHand(int position);
    void CollapseCards(int position);

private:
    MainForm& form_;
    CardImages& cards_;
    TableState& state_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    Lobby& lobby_;
};

}  // namespace sorvik
