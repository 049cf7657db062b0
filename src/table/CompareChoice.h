#pragma once
// The compare target: at once against the one opponent who looked, or by blinking markers over
// those who looked, one of which the player clicks (or the turn's end picks the first).

#include "table/Facets.h"
#include "table/TableContext.h"
#include "table/core/PlayState.h"

namespace sorvik {

class CompareChoice {
public:
    CompareChoice(TableContext& table, CompareState& compare, CompareMarkers& markers)
        : t_(table), compare_(compare), markers_(markers) {}
    void BeginCompareChoice();
    void OnCompareTargetClick(int k);
    void CompareBlinkTick();
    // The turn ran out while choosing: compares with the first opponent who looked; false
    // when there is none.
    bool AutoCompare();

private:
    TableContext& t_;
    CompareState& compare_;
    CompareMarkers& markers_;
};

}  // namespace sorvik
