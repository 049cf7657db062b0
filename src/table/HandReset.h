#pragma once
// The resets between hands and at a leave: the hand's card bindings, the rings' unsent
// frames, and the table picture back to its empty state for a new hand.

#include "chat/ChatPanels.h"
#include "session/link/Reconnect.h"
#include "table/Chips.h"
#include "table/Facets.h"
#include "table/OpenCardsNotice.h"
#include "table/TableContext.h"
#include "table/core/PlayState.h"

namespace sorvik {

class HandReset {
public:
    HandReset(TableContext& table, CompareState& compare, ChatPanels& chatPanels, OpenCardsNotice& notice,
              ActionButtons& actionButtons, CompareMarkers& markers, HandSummaryView& summary, Chips& chips,
              StakeLabels& stakeLabels, Reconnect& reconnect)
        : t_(table),
          compare_(compare),
          chatPanels_(chatPanels),
          notice_(notice),
          actionButtons_(actionButtons),
          markers_(markers),
          summary_(summary),
          chips_(chips),
          stakeLabels_(stakeLabels),
          reconnect_(reconnect) {}
    void ResetHandState();
    void ResetForNextHand();
    void ResetTableView();

private:
    TableContext& t_;
    CompareState& compare_;
    ChatPanels& chatPanels_;
    OpenCardsNotice& notice_;
    ActionButtons& actionButtons_;
    CompareMarkers& markers_;
    HandSummaryView& summary_;
    Chips& chips_;
    StakeLabels& stakeLabels_;
    Reconnect& reconnect_;
};

}  // namespace sorvik
