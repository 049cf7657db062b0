#pragma once
// What must hold in a ledger whatever happened to the servers that wrote it, read straight
// from the database, and the hands a server's log says were acknowledged.

#include <QString>
#include <set>
#include <string>

#include "Databases.h"

namespace sorvik::server::test {

struct LedgerState {
    bool read = false;
    int64_t issued = 0, accounts = 0, house = 0, inPlay = 0;
    int64_t settled = 0, voided = 0, open = 0;
    int64_t accountRows = 0;  // how many accounts there are
    std::string problem;  // the first rule broken, empty when none
};

// Reads the ledger and checks: accounts + house + in play = issued; in play is the antes of the
// open hands; every settled hand's results sum to minus its tax; every hand in `acknowledged`
// is settled.
LedgerState CheckLedger(const LedgerLocation& where, const std::set<int64_t>& acknowledged);

// The hand ids of the event=hand_end lines in a server's log.
std::set<int64_t> AcknowledgedHands(const QString& log);

}  // namespace sorvik::server::test
