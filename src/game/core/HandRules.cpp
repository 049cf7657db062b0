/*
 * Turns a turn's facts into decisions with no state of their own: the buttons a mask offers, the
 * raises a pending raise shuts, each button's picture entry, the coin warning, the compare target
 * and a face code's avatar index.
 */
#include "game/core/HandRules.h"

#include "game/core/Fault.h"

namespace sorvik {

std::vector<int> OfferedButtons(uint8_t mask, int stake, int stakeFactor) {
    std::vector<int> offered;
    using namespace button;
    if (mask & 0x01) offered.push_back(GiveUp);
    if (mask & 0x02) offered.push_back(Look);
    if (mask & 0x04) {
        offered.push_back(Follow);
        const int cap = 50 * stakeFactor;
        if (stake != cap) offered.push_back(Highest);
        // Example: stake 70 with factor 2 gives cap 100; Highest is added, and since 100 is under
        // 120 but at least 90 the row gets Plus20, Plus10 and Lowest.
        if (cap >= stake + 50)
            offered.insert(offered.end(), {Plus50, Plus20, Plus10, Lowest});
        else if (cap >= stake + 20)
            offered.insert(offered.end(), {Plus20, Plus10, Lowest});
        else if (cap >= stake + 10)
            offered.insert(offered.end(), {Plus10, Lowest});
    }
    if (mask & 0x08) offered.push_back(Compare);
    return offered;
}

std::vector<int> RaisesClosed(int stake, int pendingRaise, int stakeFactor) {
    const int total = stake + pendingRaise;
    const int cap = 50 * stakeFactor;
    using namespace button;
    // Example: stake 40, pending 20, factor 2: total 60 and cap 100 pass the first two tests, and
    // 100 is under 110, so only Plus50 closes.
    if (cap < total + 10) return {Plus50, Plus20, Plus10};
    if (cap < total + 20) return {Plus50, Plus20};
    if (cap < total + 50) return {Plus50};
    return {};
}

int ActionButtonEntry(int k, ButtonLook look, int activeCount, bool raisePending) {
    const int shift = look == ButtonLook::Offered ? 0 : look == ButtonLook::Disabled ? 1 : 2;
    // Each button has three pictures, offered, disabled and hover, from 3 × k; Compare with two
    // players left uses 27 to 29, and a pending raise gives Follow 30 or 32 while its disabled
    // look stays 7.
    if (k == button::Compare) return (activeCount == 2 ? 27 : 9) + shift;
    if (k == button::Follow && raisePending && look != ButtonLook::Disabled) return look == ButtonLook::Hover ? 32 : 30;
    return 3 * k + shift;
}

CoinWarning CoinWarningFor(double coins, double stakedUnits, int32_t baseStake) {
    if (coins == 0) return CoinWarning::None;
    const double rest = coins - stakedUnits * baseStake;
    // Example: 2500 coins, 20 units staked, base 10: rest 2300 is not under 1000 but is under
    // 3000, so RunningLow.
    if (rest < 100.0 * baseStake) return CoinWarning::Exhausted;
    if (rest < 300.0 * baseStake) return CoinWarning::RunningLow;
    return CoinWarning::None;
}

CompareChoiceRule CompareTargetFor(int activeCount, const std::array<bool, 4>& hasLooked,
                                   const std::array<bool, 4>& lookedInHand) {
    CompareChoiceRule rule;
    int looked = 0;
    for (int p = 1; p <= 3; ++p) looked += hasLooked[p] ? 1 : 0;
    if (activeCount > 2 && looked != 1) {
        rule.markers = true;
        for (int k = 0; k < 3; ++k) rule.marked[k] = lookedInHand[k + 1];
        return rule;
    }
    // The loop keeps the highest position that looked in the hand.
    for (int p = 1; p <= 3; ++p)
        if (lookedInHand[p]) rule.target = p;
    return rule;
}

int AvatarIndex(const QString& face) {
    int index = 0;
    if (face.size() == 2 || face.size() == 3) {
        bool ok = false;
        const int number = face.mid(1).toInt(&ok);
        // Every character after the letter must be a digit, on top of toInt succeeding.
        for (QChar c : face.mid(1))
            if (c < '0' || c > '9') ok = false;
        if (!ok) throw DispatchFault("face code without a number");
        index = number - 1;
        if (index < 0) throw DispatchFault("face code 0");
    }
    // Example: "m3" gives 2; "w12" gives 11, then 0, then 10; codes of one or more than three
    // characters give 0 before the "w" bonus.
    if (index >= 10) index = 0;
    if (face.startsWith('w')) index += 10;
    return index;
}

}  // namespace sorvik
