#pragma once
// The server's two ways of ending a table: players left or ran out of coins (a table-end
// frame), or a notice with its text; the table closes and says why.

#include <functional>

#include "results/RecordWindows.h"
#include "session/link/Connection.h"
#include "table/ExitDialogs.h"
#include "table/Facets.h"
#include "table/Leave.h"
#include "table/TableContext.h"
#include "results/core/SettlementState.h"

namespace sorvik {

class TableEnding {
public:
    TableEnding(TableContext& table, SettlementState& settlement, Connection& connection, SeatPanels& seats,
                MessageLinesView& messages, RecordWindows& records, Leave& leave, ExitDialogs& exitDialogs)
        : t_(table),
          settlement_(settlement),
          connection_(connection),
          seats_(seats),
          messages_(messages),
          records_(records),
          leave_(leave),
          exitDialogs_(exitDialogs) {}
    void OnTableEnd(const protocol::TableEnd& end);
    void OnTableNotice(const protocol::TableNotice& notice);
    void CloseTable(const QString& text);
    // The table is over for good (only the local player left): the program ends.
    std::function<void()> unload;

private:
    TableContext& t_;
    SettlementState& settlement_;
    Connection& connection_;
    SeatPanels& seats_;
    MessageLinesView& messages_;
    RecordWindows& records_;
    Leave& leave_;
    ExitDialogs& exitDialogs_;
};

}  // namespace sorvik
