#pragma once
// The arithmetic of a settled game: what a result row does to a player's record and coins,
// the running nets, and the titles of the levels.

#include <QString>
#include <cstdint>

#include "game/core/TableState.h"

namespace sorvik {

// The title of a level 1..40; empty for any other value.
QString LevelTitle(int level);
// A won or lost game on the player's record; a counter at its limit stays there.
void CountGame(SeatProfile& profile, bool won);
// The final amount of a row on the player's coins (only the local player's coins are known
// here) and points. A loss leaves no negative coins, and points below 0 become 1.
void SettleWin(SeatProfile& profile, bool local, double amount);
void SettleLoss(SeatProfile& profile, bool local, double amount);
// A running net that would leave the 32-bit range stays as it was.
void AddNet(int32_t& net, double amount);

}  // namespace sorvik
