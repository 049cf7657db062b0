/*
 * Helpers that apply a settled row to a seat profile and to a running net, with saturating and
 * clamping limits.
 */
#include "results/core/SettlementRules.h"

#include <cstdint>

namespace sorvik {
namespace {

const char* const kLevelTitles[40] = {
    "第一级",     "第二级",     "第三级",     "第四级",     "第五级",     "第六级",     "第七级",     "第八级",
    "第九级",     "第十级",     "第十一级",   "第十二级",   "第十三级",   "第十四级",   "第十五级",   "第十六级",
    "第十七级",   "第十八级",   "第十九级",   "第二十级",   "第二十一级", "第二十二级", "第二十三级", "第二十四级",
    "第二十五级", "第二十六级", "第二十七级", "第二十八级", "第二十九级", "第三十级",   "第三十一级", "第三十二级",
    "第三十三级", "第三十四级", "第三十五级", "第三十六级", "第三十七级", "第三十八级", "第三十九级", "第四十级"};

}  // namespace

QString LevelTitle(int level) {
    // Level 1 maps to index 0 and level 40 to index 39.
    return level >= 1 && level <= 40 ? QString::fromUtf8(kLevelTitles[level - 1]) : QString();
}

void CountGame(SeatProfile& profile, bool won) {
    int32_t& counter = won ? profile.Wins : profile.Losses;
    // Saturating increment: a counter at INT32_MAX stays there.
    if (counter < INT32_MAX) ++counter;
}

void SettleWin(SeatProfile& profile, bool local, double amount) {
    if (local) profile.Coins += amount;
    profile.Points += amount;
}

void SettleLoss(SeatProfile& profile, bool local, double amount) {
    if (local) profile.Coins -= amount;
    profile.Points -= amount;
    if (profile.Coins < 0) profile.Coins = 0;
    // A negative points total becomes 1, not 0, unlike coins.
    if (profile.Points < 0) profile.Points = 1;
}

void AddNet(int32_t& net, double amount) {
    const double next = static_cast<double>(net) + amount;
    // The sum is formed in double, so an out-of-range result is caught before the cast; for
    // example, a net of INT32_MAX plus 1 stays INT32_MAX.
    if (next >= -2147483648.0 && next <= 2147483647.0) net = static_cast<int32_t>(next);
}

}  // namespace sorvik
