#pragma once
// The player card (Information): nine facts about a seated player, shown while the pointer
// is over their portrait or video.

#include <memory>

#include "game/core/TableState.h"
#include "table/Controls.h"

namespace sorvik {

class MainForm;
class InformationWindow;

class PlayerCard {
public:
    PlayerCard(MainForm& form, const TableState& state, const LayoutScale& scale);
    ~PlayerCard();
    // The window, made on first use.
    InformationWindow& Information();
    void ShowPlayerInfo(int position, bool fromVideo);
    void Hide();

private:
    MainForm& form_;
    const TableState& state_;
    const LayoutScale& scale_;
    std::unique_ptr<InformationWindow> information_;
};

}  // namespace sorvik
