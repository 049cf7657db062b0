/*
 * Reads the stake and coin captions back as numbers for the rules that need them.
 */
#include "game/core/TableDisplay.h"

#include "game/core/Fault.h"
#include "session/core/CommandLine.h"

namespace sorvik {

int TableDisplay::StakeNumber(int p) const {
    bool ok = false;
    const int v = StakeCaption.at(static_cast<size_t>(p)).toInt(&ok);
    return ok ? v : 0;
}

int TableDisplay::StakeAfterAdding(int p, int units) const {
    const int sum = StakeNumber(p) + units;
    // Example: a caption of 32760 plus 10 units throws instead of wrapping.
    if (sum > 32767 || sum < -32768) throw DispatchFault("stake label out of range");
    return sum;
}

double TableDisplay::Coins() const { return LeadingValue(CoinCaption); }

}  // namespace sorvik
