#pragma once
// The settlement's state: the result frames of the game being settled, the games settled at
// this table, and each position's running totals.

#include <array>
#include <cstdint>

#include "session/core/Transport.h"

namespace sorvik {

struct SettlementState {
    std::array<PacketFrame, 4> ResultFrames{};
    int16_t ResultFrameCount = 0;
    int32_t GameCount = 0;  // games settled at the current table
    std::array<double, 4> CumulativeScore{};
    std::array<int32_t, 4> RunningNet{};
};

}  // namespace sorvik
