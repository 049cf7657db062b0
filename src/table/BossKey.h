#pragma once
// The boss key (F1): every window of the table hides, the table and the lobby minimise; the
// next restore of the table ends it.

#include "chat/ChatPanels.h"
#include "results/RecordWindows.h"
#include "table/ExitWindows.h"
#include "table/PlayerCard.h"
#include "table/SoundSettings.h"
#include "table/TableContext.h"

namespace sorvik {

class BossKey {
public:
    BossKey(TableContext& table, PlayerCard& card, SoundSettings& settings, ExitWindows& exitWindows,
            RecordWindows& records, ChatPanels& chat)
        : t_(table), card_(card), settings_(settings), exitWindows_(exitWindows), records_(records), chat_(chat) {}
    void Activate();
    // A restore of the table ends the boss key, and the start countdown is a full one again.
    void OnTableRestored();
    // Whether the table hides behind the boss key (from the key to the next restore).
    bool Active() const { return active_; }

private:
    TableContext& t_;
    PlayerCard& card_;
    SoundSettings& settings_;
    ExitWindows& exitWindows_;
    RecordWindows& records_;
    ChatPanels& chat_;
    bool active_ = false;
};

}  // namespace sorvik
