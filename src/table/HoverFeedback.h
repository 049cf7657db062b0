#pragma once
// What the pointer lights up: the toolbar's buttons, the offered action buttons (with their
// sound), the quick-phrase buttons; a move over the table puts them back and hides the hover
// windows.

#include <array>

#include "results/RecordWindows.h"
#include "table/Facets.h"
#include "table/PlayerCard.h"
#include "table/TableContext.h"
#include "table/WindowChrome.h"
#include "table/core/PlayState.h"

namespace sorvik {

class HoverFeedback {
public:
    HoverFeedback(TableContext& table, ToolbarState& toolbar, ActionBarState& actions, ActionButtons& buttons,
                  RecordWindows& records, PlayerCard& card, WindowChrome& chrome)
        : t_(table),
          toolbar_(toolbar),
          actions_(actions),
          buttons_(buttons),
          records_(records),
          card_(card),
          chrome_(chrome) {}
    void OnToolbarHover(int k);
    void TableMouseMove(bool fromBottomBar);
    void OnActionHover(int k);
    void ResetActionHover();
    void OnPhraseHover(int which);
    void OnPhraseStripHover();

private:
    TableContext& t_;
    ToolbarState& toolbar_;
    ActionBarState& actions_;
    ActionButtons& buttons_;
    RecordWindows& records_;
    PlayerCard& card_;
    WindowChrome& chrome_;
    std::array<bool, 9> ToolbarHover{};
    std::array<bool, 10> ActionHover{};
    std::array<bool, 2> PhraseHover{};
};

}  // namespace sorvik
