/*
 * Breaks bet amounts into chip pictures and flies them step by step from a seat into the pot, and
 * later sweeps every chip of the hand to the winner. AnimateBet appends to chips_, so the chips
 * pile up through a hand until UnloadChips, and CollectPot moves them all. Both loops move a chip,
 * sleep through the event loop and re-read its position, returning only once the last chip has
 * arrived. A private xorshift generator supplies the scatter, the landing jitter and the tumble
 * frames.
 */
#include "table/Chips.h"

#include <cmath>

#include "game/core/Fault.h"
#include "table/MainForm.h"

namespace sorvik {
namespace {

// The denominations in the order of ChipFrames' rows; a value not listed maps to the 100 row.
constexpr int kChipValues[5] = {5, 10, 20, 50, 100};

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

Chips::Chips(MainForm& form, const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale,
             Sound& sound, EventLoop& loop)
    : form_(form), pictures_(pictures), tables_(tables), scale_(scale), sound_(sound), loop_(loop) {}

double Chips::Random() {
    // xorshift32: cheap, and the ranges are all the table needs.
    rngState_ ^= rngState_ << 13;
    rngState_ ^= rngState_ >> 17;
    rngState_ ^= rngState_ << 5;
    // The top 24 bits over 2^24 give k/16777216 for k in 0..16777215, so the result never reaches
    // 1.
    return (rngState_ >> 8) / 16777216.0;
}

std::vector<int> BreakIntoChips(int amount) {
    std::vector<int> chips;
    // Greedy, largest first: 185 gives 100, 50, 20, 10, 5; a negative amount counts as 0.
    int rest = std::max(0, amount);
    for (int value : {100, 50, 20, 10, 5}) {
        // At eleven chips the pushing stops but the remainder keeps shrinking, so 1250 shows only
        // eleven 100 chips.
        for (int n = rest / value; n > 0 && chips.size() < 11; --n) chips.push_back(value);
        rest %= value;
    }
    if (chips.empty()) chips.push_back(100);  // below 5: one chip still shows the bet
    return chips;
}

int Chips::ChipRow(int value) const {
    for (int r = 0; r < 5; ++r)
        if (kChipValues[r] == value) return r;
    return 4;
}

void Chips::AnimateBet(int position, int amount) {
    if (position < 0 || position > 3) throw DispatchFault("bet position out of range");
    const std::vector<int> values = BreakIntoChips(amount);
    const double sx = scale_.ScaleX, sy = scale_.ScaleY;
    // Only chips made by this call, from index first on, fly; earlier chips stay where they
    // landed.
    const size_t first = chips_.size();
    for (int value : values) {
        Chip chip;
        chip.value = value;
        chip.image = std::make_unique<PictureBox>(form_.Table(), pictures_, &scale_);
        chip.image->SetPicture(tables_.ChipFrames[ChipRow(value)][0]);
        chip.image->resize(Round(40 * sx), Round(40 * sy));
        chip.image->setScaledContents(true);
        chip.image->Place(geometry::kChipStart[position].x, geometry::kChipStart[position].y);
        chip.image->show();
        chip.image->raise();
        // floor(Random()*101 - 50) spans -50..50 for even seats, -25..25 for odd ones; dy always
        // spans -25..25.
        const int dx =
            static_cast<int>(std::floor(Random() * (position % 2 == 0 ? 101 : 51) - (position % 2 == 0 ? 50 : 25)));
        const int dy = static_cast<int>(std::floor(Random() * 51 - 25));
        // The pot centre (488, 336) plus 1.5 times the offset: dx 20 at scale 1 lands left at 518.
        chip.targetLeft = Round(Round(1.5 * dx * sx) * sx + 488 * sx);
        chip.targetTop = Round(Round(1.5 * dy * sx) * sx + 336 * sy);
        chips_.push_back(std::move(chip));
        if (sound_.SoundOn) {
            sound_.InitSound();
            sound_.StopSound();
            sound_.PlayEffect(QStringLiteral("coin_move.wav"));
        }
    }
    const size_t n = chips_.size() - first;
    size_t landed = 0;
    int j = 1;
    // Each pass visits the new chips newest first; landed ones are skipped for movement but still
    // tumble.
    while (landed < n) {
        for (size_t k = chips_.size(); k > first && landed < n; --k) {
            Chip& chip = chips_[k - 1];
            PictureBox* img = chip.image.get();
            const int row = ChipRow(chip.value);
            if (!chip.landed) {
                double left = img->Left(), top = img->Top();
                const bool vertical = position == 0 || position == 2;
                const double main = vertical ? top : left, cross = vertical ? left : top;
                const double mainTarget = vertical ? chip.targetTop : chip.targetLeft;
                const double crossTarget = vertical ? chip.targetLeft : chip.targetTop;
                // Arrival is judged on the travel axis only: seat 0 travels up, 1 right, 2 down, 3
                // left.
                const bool arrived = position == 0   ? top <= chip.targetTop
                                     : position == 1 ? left >= chip.targetLeft
                                     : position == 2 ? top >= chip.targetTop
                                                     : left <= chip.targetLeft;
                if (!arrived) {
                    // The cross axis moves slope per unit of travel, so both axes near the target
                    // together.
                    const double slope = main != mainTarget ? (crossTarget - cross) / std::abs(mainTarget - main) : 0;
                    const double dir = position == 0 || position == 3 ? -1 : 1;
                    // j grows with every chip visited and is shared by all of them, so steps
                    // lengthen: the first is 1 scaled unit, the tenth 10.
                    const double nextMain = main + dir * j * sx;
                    const double nextCross = cross + j * slope * sx;
                    if (vertical)
                        img->MoveTo(nextCross, nextMain);
                    else
                        img->MoveTo(nextMain, nextCross);
                } else {
                    // Landing jitter is -10..-5 for seat 0 and -5..5 otherwise, added equally to
                    // left and top.
                    const int r = position == 0 ? static_cast<int>(std::floor(Random() * 6 - 10))
                                                : static_cast<int>(std::floor(Random() * 11 - 5));
                    img->MoveTo(left + r * sx, top + r * sx);
                    chip.landed = true;
                    ++landed;
                    img->SetPicture(tables_.ChipFrames[row][static_cast<int>(std::floor(Random() * 20))]);
                }
            }
            loop_.SleepSeconds(0.01);
            img->SetPicture(tables_.ChipFrames[row][static_cast<int>(std::floor(Random() * 20))]);
            ++j;
        }
    }
}

void Chips::CollectPot(int position) {
    if (position < 0 || position > 3) throw DispatchFault("winner position out of range");
    const double sx = scale_.ScaleX, sy = scale_.ScaleY;
    // Chips past the thirtieth are hidden but still fly and count as arrived.
    for (size_t k = 30; k < chips_.size(); ++k) chips_[k].image->hide();
    const int m = Round(50 * sx);
    double aim[4][2];
    for (int p = 0; p < 4; ++p) {
        aim[p][0] = geometry::kChipAim[p].x * sx;
        aim[p][1] = geometry::kChipAim[p].y * sy;
    }
    std::vector<bool> arrived(chips_.size(), false);
    size_t done = 0;
    const size_t count = chips_.size();
    // A large pot pauses less, down to none; the table is still repainted after every move of
    // a chip that is seen, so the pile is seen flying however large it is.
    const double pause = count <= 19 ? 0.001 : count <= 29 ? 0.0005 : 0.0;
    while (done < count) {
        // Each visit moves a chip 50 design units, scaled twice, toward the winner's aim until it
        // crosses that seat's fixed line, such as top 478 for seat 0.
        for (size_t k = count; k > 0 && done < count; --k) {
            if (arrived[k - 1]) continue;
            PictureBox* img = chips_[k - 1].image.get();
            const double left = img->Left(), top = img->Top();
            const bool at = position == 0   ? top >= 478 * sy
                            : position == 1 ? left <= 202 * sx
                            : position == 2 ? top <= 218 * sy
                                            : left >= 774 * sx;
            if (at) {
                arrived[k - 1] = true;
                ++done;
            } else {
                const bool vertical = position == 0 || position == 2;
                const double main = vertical ? top : left, cross = vertical ? left : top;
                const double mainAim = vertical ? aim[position][1] : aim[position][0];
                const double crossAim = vertical ? aim[position][0] : aim[position][1];
                const double slope = main != mainAim ? (crossAim - cross) / std::abs(mainAim - main) : 0;
                const double dir = mainAim > main ? 1 : -1;
                const double nextMain = main + dir * m * sx, nextCross = cross + m * slope * sx;
                if (vertical)
                    img->MoveTo(nextCross, nextMain);
                else
                    img->MoveTo(nextMain, nextCross);
            }
            if (pause > 0 || !img->isHidden()) loop_.SleepSeconds(pause);
        }
    }
    // Up to four chips are left showing a random frame of the 10 row.
    for (size_t k = 0; k < std::min<size_t>(4, chips_.size()); ++k)
        chips_[k].image->SetPicture(tables_.ChipFrames[1][static_cast<int>(std::floor(Random() * 20))]);
    loop_.SleepSeconds(1);
}

}  // namespace sorvik
