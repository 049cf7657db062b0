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
               RecordWindows& records, StakeLabels& stakes, SeatPanels& seats, HandSummaryView& summary,
               MessageLinesView& messages, Chips& chips, Countdown& countdown)
        : t_(table),
          settlement_(settlement),
          pumpState_(pumpState),
          toolbar_(toolbar),
          records_(records),
          stakeLabels_(stakes),
          seatPanels_(seats),
          summary_(summary),
          messages_(messages),
          chips_(chips),
          countdown_(countdown) {}
    void OnGameResult(const protocol::GameResult& result);
    // Keeps a seat's result; with all four in, the hand is settled on the table, in the
    // record windows and in the player's counts.
    void ShowGameResult(const protocol::GameResult& result);

private:
    // Who won or lost what, with the cards each player showed, in the middle of the table.
    void ShowHandSummary(const std::array<QString, 4>& outcome);
    // One seat's row: its lines in the records, its coins and counts, its result on the table;
    // what it won or lost goes into `outcome` for the summary.
    void ShowSeatResult(const protocol::GameResult& row, std::array<QString, 4>& outcome);
    // A winner's and a loser's lines, coins, history and label; `final` what it won or lost.
    void ShowWin(int position, double final);
    void ShowLoss(int position, double final);
    // A result added to the position's totals in the history and the score panel.
    void AddToTotals(int position, double change);
    // The hand counted and saved, the lines and the countdown for the next one.
    void FinishHand(const std::array<QString, 4>& outcome);
    TableContext& t_;
    SettlementState& settlement_;
    PumpState& pumpState_;
    ToolbarState& toolbar_;
    RecordWindows& records_;
    StakeLabels& stakeLabels_;
    SeatPanels& seatPanels_;
    HandSummaryView& summary_;
    MessageLinesView& messages_;
    Chips& chips_;
    Countdown& countdown_;
};

}  // namespace sorvik
