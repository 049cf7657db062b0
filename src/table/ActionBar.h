#pragma once
// The local player's turn: the buttons its mask offers, the raise steps up to the cap, the
// nine buttons' clicks (the stake charged and flown, the action frame queued), and the turn
// running out.

#include "platform/Desktop.h"
#include "table/CardDisplay.h"
#include "table/Chips.h"
#include "table/CompareChoice.h"
#include "table/Facets.h"
#include "table/TableContext.h"

namespace sorvik {

class ActionBar {
public:
    ActionBar(TableContext& table, ActionBarState& bar, CompareState& compare, ActionButtons& buttons,
              StakeLabels& stakes, Chips& chips, CardDisplay& cards, CompareChoice& choice, Desktop& desktop)
        : t_(table),
          bar_(bar),
          compare_(compare),
          buttons_(buttons),
          stakes_(stakes),
          chips_(chips),
          cards_(cards),
          choice_(choice),
          desktop_(desktop) {}
    // Lights the allowed buttons; a table window in the background asks for the player's eye.
    void OfferTurnActions(uint8_t allowedMask, int stake);
    void RaiseStep(int n);
    // A click on action button `k` (a button::ActionButton).
    void OnActionClick(int k);
    void TurnTimeout();

private:
    void DisableAll();
    void Send(uint8_t code, int value);
    // The player's stake grows by `amount`: chips fly and the label shows the sum.
    void Charge(int amount);
    void GiveUp();
    void Look();
    void Follow();
    void Compare();
    // A bet of `amount` units: the highest or the lowest button.
    void Stake(int amount);
    void Raise(int units);
    TableContext& t_;
    ActionBarState& bar_;
    CompareState& compare_;
    ActionButtons& buttons_;
    StakeLabels& stakes_;
    Chips& chips_;
    CardDisplay& cards_;
    CompareChoice& choice_;
    Desktop& desktop_;
};

}  // namespace sorvik
