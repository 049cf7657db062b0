#pragma once
// Where things stand on the table, in design units of the full 1024 × 768 table picture. The
// compact table (below 1024 × 768) scales them by its layout scale; a screen with more pixels
// per unit draws the same units sharper, so one set serves every screen. Positions are the
// table's: 0 the local player at the bottom, 1 the left, 2 the top, 3 the right.

#include <QRectF>

namespace sorvik::geometry {

struct Point {
    double x, y;
};

// The bars.
inline constexpr QRectF kTopBar{0, 0, 1024, 110};
inline constexpr QRectF kBottomBar{0, 640, 1024, 128};

// The players' panels: the local player's at the bottom left, the others' along the top.
inline constexpr double kPanelFrameLeft[4] = {0, 0, 342, 685};  // items 1..3; the first is not scaled
inline constexpr double kPortraitLeft[4] = {10, 7, 350, 693};
inline constexpr QRectF kOwnPortrait{10, 668, 85, 90};
inline constexpr double kVideoFlagLeft[4] = {0, 32, 390, 720};  // items 1..3
inline constexpr double kInfoLeft[4] = {181, 165, 509, 852};    // name, coins and level
inline constexpr Point kOwnInfo{181, 700};

// What stands beside each position during a hand.
inline constexpr Point kReadyMark[4] = {{460, 630}, {60, 280}, {460, 110}, {900, 280}};
inline constexpr Point kBubble[4] = {{94, 513}, {8, 280}, {0, 0}, {936, 280}};  // the top one follows the portrait
inline constexpr Point kStakeLabel[4] = {{505, 490}, {210, 355}, {500, 220}, {790, 358}};
// After the settlement a winner's label moves by this much, away from its cards.
inline constexpr Point kWinnerLabelShift[4] = {{0, -40}, {50, 0}, {0, 40}, {-50, 0}};
inline constexpr Point kWinnerSums[3] = {{10, 260}, {390, 110}, {800, 260}};
inline constexpr Point kTurnClock[4] = {{490, 452}, {44, 248}, {346, 110}, {863, 248}};
// Chips fly from a position's stake to the pot, and from the pot to the winner.
inline constexpr Point kChipStart[4] = {{499, 488}, {192, 344}, {499, 208}, {784, 344}};
inline constexpr Point kChipAim[4] = {{499, 628}, {52, 344}, {499, 68}, {924, 344}};
// Each position's card anchors: where its hand lies, and where a second row would go.
inline constexpr double kHandAnchors[4][4] = {
    {500, 430, 0, 0}, {150, 310, 100, 280}, {390, 190, 600, 280}, {650, 310, 250, 280}};

// The cards: stacked in the middle before the deal; the local player's rest on this row, so
// they end clear of the bottom bar (it starts at 640), within this area.
inline constexpr Point kCardStack{480, 312};
inline constexpr double kOwnHandRow = 500;
inline constexpr QRectF kOwnHandArea{450, 500, 150, 140};

// The action buttons of a turn: 放弃, 跟注, 看牌, 比牌, then the stakes from the smallest.
inline constexpr Point kActionButtons[9] = {{923, 507}, {826, 594}, {760, 600}, {886, 562}, {737, 567},
                                            {785, 550}, {832, 528}, {874, 500}, {910, 468}};
// The compare markers over positions 1..3.
inline constexpr Point kCompareMarkers[3] = {{290, 350}, {485, 240}, {720, 350}};

}  // namespace sorvik::geometry
