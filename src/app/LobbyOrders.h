#pragma once
// The lobby's orders to the table window: the status queries, the exit, the reconnect (a
// fresh connection to the same server), and the system commands to restore or minimise.

#include "session/link/Connection.h"
#include "session/link/ProxyHandshake.h"
#include "session/link/Pump.h"
#include "table/Leave.h"
#include "table/TableContext.h"
#include "video/PeerVideo.h"

namespace sorvik {

class LobbyOrders {
public:
    LobbyOrders(TableContext& table, PumpState& pumpState, ToolbarState& toolbar, const StartupParameters& params,
                Connection& connection, ProxyHandshake& proxy, Pump& pump, Leave& leave, PeerVideo& video)
        : t_(table),
          pumpState_(pumpState),
          toolbar_(toolbar),
          params_(params),
          connection_(connection),
          proxy_(proxy),
          pump_(pump),
          leave_(leave),
          video_(video) {}
    // The table window's procedure for the lobby's messages.
    void TableWindowProc(uint32_t message, uint32_t wParam, uint32_t lParam);
    // A direct connection started, with the pump that waits for it.
    void ConnectDirect();

private:
    void LobbyOrderedExit();

    TableContext& t_;
    PumpState& pumpState_;
    ToolbarState& toolbar_;
    const StartupParameters& params_;
    Connection& connection_;
    ProxyHandshake& proxy_;
    Pump& pump_;
    Leave& leave_;
    PeerVideo& video_;
};

}  // namespace sorvik
