#pragma once
// The settlement: the four result frames of a game become the bills, the totals, the levels,
// the result labels and sounds, the pile flown to the winner, and the countdown to the next
// game; each step stands alone, a faulting one is skipped.

#include "results/RecordWindows.h"
#include "results/core/SettlementState.h"
#include "session/core/PumpState.h"
#include "table/Chips.h"
#include "table/Countdown.h"
#include "table/Facets.h"
#include "table/TableContext.h"

namespace sorvik {

class Settlement {
public:
    Settlement(TableContext& table, SettlementState& settlement, PumpState& pumpState, ToolbarState& toolbar,
               RecordWindows& records, StakeLabels& stakes, SeatPanels& seats, MessageLinesView& messages, Chips& chips,
               Countdown& countdown)
        : t_(table),
          settlement_(settlement),
          pumpState_(pumpState),
          toolbar_(toolbar),
          records_(records),
          stakeLabels_(stakes),
          seatPanels_(seats),
          messages_(messages),
          chips_(chips),
          countdown_(countdown) {}
    void OnGameResult(const PacketFrame& frame);
    void ShowGameResult(const PacketFrame& frame);

private:
    // Who won or lost what, with the cards each player showed, in the middle of the table.
    void ShowHandSummary(const std::array<QString, 4>& outcome);
    TableContext& t_;
    SettlementState& settlement_;
    PumpState& pumpState_;
    ToolbarState& toolbar_;
    RecordWindows& records_;
    StakeLabels& stakeLabels_;
    SeatPanels& seatPanels_;
    MessageLinesView& messages_;
    Chips& chips_;
    Countdown& countdown_;
};

}  // namespace sorvik
