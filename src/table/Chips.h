#pragma once
// The chips: a bet breaks into chip pictures that fly from the player to a random spot of the
// pot and tumble as they go; at the end of a hand the whole pile flies to the winner. The
// flights block the thread (their pauses are sleeps), so nothing else runs while chips fly.

#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "sound/Sound.h"
#include "table/Controls.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;

// An amount as chips, largest first: at most eleven; below 5 one 100 chip.
std::vector<int> BreakIntoChips(int amount);

class Chips {
public:
    Chips(MainForm& form, const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale,
          Sound& sound, EventLoop& loop);
    // Flies a bet's chips from the position to the pot; returns when all have landed.
    void AnimateBet(int position, int amount);
    // Flies every chip on the table to the winner at the position, then pauses.
    void CollectPot(int position);
    int ChipCount() const { return static_cast<int>(chips_.size()); }
    PictureBox* ImgCoin(int k) { return chips_.at(static_cast<size_t>(k - 1)).image.get(); }
    // The chips made in this hand go.
    void UnloadChips() { chips_.clear(); }

private:
    struct Chip {
        std::unique_ptr<PictureBox> image;
        int value = 0;
        int targetLeft = 0, targetTop = 0;
        bool landed = false;
    };
    double Random();  // uniform in [0, 1)
    int ChipRow(int value) const;

    MainForm& form_;
    const PictureSource* pictures_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    Sound& sound_;
    EventLoop& loop_;
    std::vector<Chip> chips_;  // ImgCoin(1..n), made by the bets of a hand
    uint32_t rngState_ = 0x9E3779B9u;
};

}  // namespace sorvik
