#pragma once
// The settlement's state: the seats' results of the game being settled, the games settled at
// this table, and each position's running totals.

#include <array>
#include <cstdint>

#include "protocol/Messages.h"

namespace sorvik {

struct SettlementState {
    std::array<protocol::GameResult, 4> ResultFrames{};
    int16_t ResultFrameCount = 0;
    int32_t GameCount = 0;  // games settled at the current table
    std::array<double, 4> CumulativeScore{};
    std::array<int32_t, 4> RunningNet{};
};

}  // namespace sorvik
