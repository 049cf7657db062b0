#pragma once
// The resets between hands and at a leave: the hand's card bindings, the rings' unsent
// frames, and the table picture back to its empty state for a new hand.

#include "chat/ChatPanels.h"
#include "session/link/Reconnect.h"
#include "table/Chips.h"
#include "table/Facets.h"
#include "table/OpenCardsNotice.h"
#include "table/core/PlayState.h"

namespace sorvik {

class HandReset {
public:
    HandReset(MainForm& form, TableState& state, CompareState& compare, Transport& transport, const PictureTables& tables,
              const LayoutScale& scale, ChatPanels& chatPanels, OpenCardsNotice& notice, ActionButtons& actionButtons,
              Chips& chips, StakeLabels& stakeLabels, TurnClockView& turnClock, Reconnect& reconnect)
        : form_(form),
          state_(state),
          compare_(compare),
          transport_(transport),
          tables_(tables),
          scale_(scale),
          chatPanels_(chatPanels),
          notice_(notice),
          actionButtons_(actionButtons),
          chips_(chips),
          stakeLabels_(stakeLabels),
          turnClock_(turnClock),
          reconnect_(reconnect) {}
    void ResetHandState();
    void ResetForNextHand();
    void ResetTableView();

private:
    MainForm& form_;
    TableState& state_;
    CompareState& compare_;
    Transport& transport_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    ChatPanels& chatPanels_;
    OpenCardsNotice& notice_;
    ActionButtons& actionButtons_;
    Chips& chips_;
    StakeLabels& stakeLabels_;
    TurnClockView& turnClock_;
    Reconnect& reconnect_;
};

}  // namespace sorvik
