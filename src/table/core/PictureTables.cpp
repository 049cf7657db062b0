/*
 * Picks the display mode from the screen size and fills the picture-number tables for that mode.
 * The large mode uses its own number ranges, the small mode shifted ones, and several tables are
 * the same in both.
 */
#include "table/core/PictureTables.h"

namespace sorvik {

// Both sides must reach the design size. 1024 × 768 is Large, while 1280 × 720 is Small because
// its height falls short.
DisplayMode DisplayModeFor(int screenWidth, int screenHeight) {
    return screenWidth >= 1024 && screenHeight >= 768 ? DisplayMode::Large : DisplayMode::Small;
}

PictureTables BuildPictureTables(DisplayMode mode) {
    const bool large = mode == DisplayMode::Large;
    PictureTables t;
    // Cards: index 16 × suit + rank, rank 3..13, 14 the ace, 15 the two.
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 3; rank <= 15; ++rank) {
            // In the small mode each suit takes 13 consecutive numbers, with the ace and two
            // first. Suit 1 runs 314..326: rank 14 gives 287 + 13 + 14 = 314, rank 15 gives 315,
            // and rank 5 gives 300 + 13 + 5 = 318.
            const int index = 16 * suit + rank;
            if (large)
                t.CardPictures[index] = index;
            else
                t.CardPictures[index] = rank <= 13 ? 300 + 13 * suit + rank : 287 + 13 * suit + rank;
        }
    // Indices 16..18 lie in suit 1's row below rank 3, so the loop never writes them. Entry 18 is
    // the same in both modes.
    t.CardPictures[16] = large ? 16 : 353;
    t.CardPictures[17] = large ? 17 : 354;
    t.CardPictures[18] = 18;

    for (int i = 0; i < 30; ++i) t.ActionButtonPictures[i] = (large ? 520 : 550) + i;
    for (int i = 0; i < 3; ++i) t.ActionButtonPictures[30 + i] = (large ? 590 : 593) + i;
    t.CompareButtonPictures = large ? std::array<int, 2>{586, 587} : std::array<int, 2>{588, 589};
    // In the small mode entries 0 and 1 keep 150 and 151, and the rest continue from 283: entry 2
    // gets 283, entry 19 gets 300.
    for (int i = 0; i < 20; ++i) t.ToolbarPictures[i] = large || i < 2 ? 150 + i : 283 + (i - 2);
    for (int i = 0; i < 8; ++i) t.DialogButtonPictures[i] = 170 + i;
    t.GiveUpBubblePictures = {580, 581, 582};
    t.LookBubblePictures = {583, 584, 585};
    for (int i = 0; i < 20; ++i) t.AvatarPictures[i] = 240 + i;
    t.ReadyPictures = {280, 281, 282, 280};
    // Chip rows are 40 apart with 20 frames each, so in the large mode row 1, frame 0 is 641.
    for (int d = 0; d < 5; ++d)
        for (int f = 0; f < 20; ++f) t.ChipFrames[d][f] = (large ? 601 : 621) + 40 * d + f;
    t.VsPicture = large ? 801 : 802;
    for (int i = 0; i < 13; ++i) t.VideoToolIcons[i] = 850 + i;
    for (int i = 0; i < 6; ++i) t.VideoFramePictures[i] = 870 + i;
    return t;
}

}  // namespace sorvik
