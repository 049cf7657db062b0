#pragma once
// A hand as the server reports it: the game start with its deal, one turn update per action
// (the bubbles, the stakes, the compare face-off, the full pot's open hands), and the
// hand-over of the local player's turn.

#include "game/core/TableDisplay.h"
#include "protocol/Messages.h"
#include "results/RecordWindows.h"
#include "session/link/Connection.h"
#include "session/link/KeepAlive.h"
#include "table/ActionBar.h"
#include "table/CardDisplay.h"
#include "table/Chips.h"
#include "table/Countdown.h"
#include "table/Deal.h"
#include "table/ExitWindows.h"
#include "table/FaceOff.h"
#include "table/Facets.h"
#include "table/HandReset.h"
#include "table/OpenCardsNotice.h"
#include "table/TableContext.h"

namespace sorvik {

class Round {
public:
    struct Parts {
        TableDisplay& display;
        CompareState& compare;
        PumpState& pumpState;
        ToolbarState& toolbar;
        DealState& deal;
        Connection& connection;
        KeepAlive& keepAlive;
        OpenCardsNotice& notice;
        StakeLabels& stakes;
        ActionButtons& buttons;
        SeatPanels& seats;
        RecordWindows& records;
        ExitWindows& exitWindows;
        HandReset& reset;
        CardDisplay& cards;
        Chips& chips;
        FaceOff& faceOff;
        Deal& dealer;
        ActionBar& actions;
        Countdown& countdown;
    };
    Round(TableContext& table, Parts parts) : t_(table), p_(parts) {}
    void OnGameStart(const protocol::GameStart& start);
    void OnTurnUpdate(const protocol::TurnUpdate& turn);
    // The hands a turn update opens: the compared pair when the compare ends the hand, every
    // hand still in when the pot is full (`stakeCase`).
    void OpenHands(const protocol::TurnUpdate& turn, bool stakeCase);
    // Adds units to a position's stake label; a sum beyond 16 bits is a fault.
    void AddToStake(int position, int units);
    // The last actor's speech bubble has been shown long enough.
    void BubbleStep();

private:
    void StartTurnClock(double left, double top);
    void ShowGiveUp(int actor);
    void ShowLook(int looker);
    // The compare's face-off and its words; false when the table was left during it.
    bool ShowCompare(const protocol::TurnUpdate& turn, int actor);
    void ShowOwnCards(const protocol::TurnUpdate::Shown& hand);
    // What the message line says of a compare.
    QString CompareLine(int winner, int loser) const;
    TableContext& t_;
    Parts p_;
};

}  // namespace sorvik
