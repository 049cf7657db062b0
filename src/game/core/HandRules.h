#pragma once
// The decisions of a turn as plain functions: which action buttons a turn offers, which raise
// buttons a pending raise closes, each button's picture entry, the coin warning, the compare
// target, and a face code's avatar.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace sorvik {

// The action buttons of a turn, by name; the value is the button's place in the row of nine.
namespace button {
enum ActionButton : int { GiveUp, Look, Follow, Compare, Highest, Plus50, Plus20, Plus10, Lowest, Count };
}  // namespace button

// The buttons a turn offers for its mask (bit 0 give up, 1 look, 2 follow, 3 compare), the
// stake and the stake factor (2 once the player looked): the raises that stay under the cap
// of 50 × factor, and the highest bet unless the stake is already the cap.
std::vector<int> OfferedButtons(uint8_t mask, int stake, int stakeFactor);
// The raise buttons a pending raise closes: those that would pass the cap.
std::vector<int> RaisesClosed(int stake, int pendingRaise, int stakeFactor);

enum class ButtonLook { Offered, Disabled, Hover };
// A button's entry in the action-button pictures. Compare has a look of its own when two
// players are left; follow shows "raise" while a raise is pending.
int ActionButtonEntry(int k, ButtonLook look, int activeCount, bool raisePending);

enum class CoinWarning { None, RunningLow, Exhausted };
// The warning a turn update gives the local player: their coins less what they staked at
// the base stake, against 100 and 300 base stakes. Coins of 0 mean not known: no warning.
CoinWarning CoinWarningFor(double coins, double stakedUnits, int32_t baseStake);

// The compare choice: with more than two players in the hand and other than exactly one
// opponent who looked, markers over those who looked; otherwise at once against the last
// opponent who looked (position 0 when none did).
struct CompareChoiceRule {
    bool markers = false;
    std::array<bool, 3> marked{};  // positions 1..3
    int target = 0;
};
CompareChoiceRule CompareTargetFor(int activeCount, const std::array<bool, 4>& hasLooked,
                                   const std::array<bool, 4>& lookedInHand);

// The avatar index of a face code: the number after the letter minus one (0 from 10 on),
// ten more for "w"; a code whose number is not a number, or is 0, is a fault.
int AvatarIndex(const QString& face);

}  // namespace sorvik
