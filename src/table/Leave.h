#pragma once
// Leaving the table: the leave frame to the server, the teardown of everything that belongs to
// the table, and the screen handed back to the lobby. The process keeps running, minimised.

#include "chat/ChatPanels.h"
#include "results/RecordWindows.h"
#include "results/core/SettlementState.h"
#include "session/link/Connection.h"
#include "session/link/KeepAlive.h"
#include "session/link/Pump.h"
#include "table/Deal.h"
#include "table/ExitWindows.h"
#include "table/HandReset.h"
#include "table/TableContext.h"
#include "video/PeerVideo.h"

namespace sorvik {

constexpr double kTeardownWaitSeconds = 5.0;

class Leave {
public:
    Leave(TableContext& table, PumpState& pumpState, SettlementState& settlement, ToolbarState& toolbar,
          Connection& connection, Pump& pump, KeepAlive& keepAlive, HandReset& reset, PeerVideo& video, Deal& deal,
          Chips& chips, OpenCardsNotice& notice, MessageLinesView& messages, SeatPanels& seats, RecordWindows& records,
          ChatPanels& chat, ExitWindows& exitWindows)
        : t_(table),
          pumpState_(pumpState),
          settlement_(settlement),
          toolbar_(toolbar),
          connection_(connection),
          pump_(pump),
          keepAlive_(keepAlive),
          reset_(reset),
          video_(video),
          deal_(deal),
          chips_(chips),
          notice_(notice),
          messages_(messages),
          seats_(seats),
          records_(records),
          chat_(chat),
          exitWindows_(exitWindows) {}
    // A lost link or a time-out: minimise, restore the lobby, tear down.
    void LeaveToLobby();
    // The leave frame straight to the socket, the table's traffic stopped.
    void SendQuit();
    void TeardownTable();
    // Tears the table down and hands the screen to the lobby (the program ends without one).
    void ReturnToLobby();

private:
    TableContext& t_;
    PumpState& pumpState_;
    SettlementState& settlement_;
    ToolbarState& toolbar_;
    Connection& connection_;
    Pump& pump_;
    KeepAlive& keepAlive_;
    HandReset& reset_;
    PeerVideo& video_;
    Deal& deal_;
    Chips& chips_;
    OpenCardsNotice& notice_;
    MessageLinesView& messages_;
    SeatPanels& seats_;
    RecordWindows& records_;
    ChatPanels& chat_;
    ExitWindows& exitWindows_;
};

}  // namespace sorvik
