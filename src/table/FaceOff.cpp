/*
 * Plays the compare face-off as a loop of animation steps inside ShowCompare, with each wait
 * letting events run. FaceOffSteps moves one position's cards one step per call and returns 1 once
 * they are in place. ShowCompare steps the two hands alternately until both reach the middle,
 * plays the sound, then steps them home. The table can be left during any wait. A check after each
 * step and each wait catches this through an epoch mark, and from then on only the VS picture is
 * taken down.
 */
#include "table/FaceOff.h"

#include <cmath>
#include <functional>

#include "game/core/Fault.h"
#include "table/MainForm.h"
#include "table/core/TableGeometry.h"

namespace sorvik {

using geometry::kOwnHandRow;

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

namespace {

struct FaceOffSteps {
    CardImages& cards;
    EventLoop& loop;
    const LayoutScale& scale;
    int s;     // rounded step
    double d;  // unrounded step

    // Converts design units to whole pixels; for example, 312 at ScaleY 0.75 gives 234.
    double X(double v) const { return std::lround(v * scale.ScaleX); }
    double Y(double v) const { return std::lround(v * scale.ScaleY); }

    // A fixed-target hand: items move by s vertically along the straight line to their
    // own targets; returns 1 once an examined item is past `line`.
    int Towards(int p, const double (&targetLeft)[3], double targetTop, bool up,
                const std::function<bool(double)>& inPlace, const std::function<void()>& arrival,
                bool examineAll = false) {
        // ratio is the horizontal pixels per vertical pixel. A card already on the target row
        // keeps the previous card's ratio, which is 0 for the first card.
        double ratio = 0;
        bool home = false;
        // Card 2 is examined first. Without examineAll, its arrival ends the step for the whole
        // hand; with examineAll, the arrival runs once for each card in place.
        for (int i : {2, 1, 0}) {
            const double left = cards.Left(p, i), top = cards.Top(p, i);
            if (inPlace(top)) {
                if (!examineAll) {
                    arrival();
                    return 1;
                }
                arrival();
                home = true;
                continue;
            }
            const double tl = X(targetLeft[i]), tt = Y(targetTop);
            // Example at scale 1: a card at 400, 500 aiming at 324, 312 gets a ratio of -76 / 188,
            // about -0.40. With s = 20 it moves to about 391.9, 480.
            if (top != tt) ratio = (tl - left) / std::abs(tt - top);
            cards.MoveTo(p, i, left + s * ratio, top + (up ? -s : s));
        }
        return home ? 1 : 0;
    }

    int LocalToMiddle(bool leftSide) {
        const double left[3] = {leftSide ? 324. : 576., leftSide ? 354. : 606., leftSide ? 384. : 636.};
        return Towards(
            0, left, 312, true, [&](double top) { return top <= Y(312); },
            [&] {
                for (int i = 0; i < 3; ++i) {
                    cards.Raise(0, i);
                    cards.MoveTo(0, i, cards.Left(0, i), Y(312));
                }
            });
    }
    int TopToMiddle(bool leftSide) {
        const double left[3] = {leftSide ? 324. : 576., leftSide ? 354. : 606., leftSide ? 384. : 636.};
        return Towards(
            2, left, 312, false, [&](double top) { return Y(312) - top <= 1; },
            [&] {
                for (int i = 0; i < 3; ++i) {
                    cards.MoveTo(2, i, cards.Left(2, i), Y(312));
                    cards.Raise(2, i);
                }
            });
    }
    int LocalHome() {
        const double left[3] = {450, 480, 510};
        return Towards(
            0, left, kOwnHandRow, false, [&](double top) { return top >= Y(kOwnHandRow); },
            [&] {
                // Back home, the local hand takes its full size again.
                cards.SetHandSize(0);
                cards.RaiseHand(0);
            });
    }
    int TopHome() {
        const double left[3] = {450, 480, 510};
        return Towards(
            2, left, 115, true, [&](double top) { return top <= Y(115); },
            [&] {
                cards.Raise(2, 1);
                cards.Raise(2, 2);
            },
            true);
    }
    // Moves cards only horizontally, by the unrounded step d. The first card in `order` that is in
    // place ends the step. The arrivals at the middle also wait briefly and raise the hand.
    int Slide(int p, std::initializer_list<int> order, double dir, const std::function<bool(double)>& inPlace,
              bool waitOnArrival) {
        for (int i : order) {
            const double left = cards.Left(p, i);
            if (inPlace(left)) {
                if (waitOnArrival) {
                    loop.WaitSeconds(0.01);
                    cards.RaiseHand(p);
                }
                return 1;
            }
            cards.Show(p, i);
            cards.MoveTo(p, i, left + dir * d, cards.Top(p, i));
        }
        return 0;
    }
    int LeftToMiddle() {
        return Slide(
            1, {2, 1, 0}, 1, [&](double l) { return l + d > 384 * scale.ScaleX; }, true);
    }
    int RightToMiddle() {
        return Slide(
            3, {0, 1, 2}, -1, [&](double l) { return l - d < 576 * scale.ScaleX; }, true);
    }
    int LeftHome() {
        return Slide(
            1, {0, 1, 2}, -1, [&](double l) { return l - 1 < 48 * scale.ScaleX; }, false);
    }
    int RightHome() {
        return Slide(
            3, {2, 1, 0}, 1, [&](double l) { return l + 1 > 890 * scale.ScaleX; }, false);
    }

    int ToMiddle(int p, bool leftSide) {
        switch (p) {
            case 0: return LocalToMiddle(leftSide);
            case 1: return LeftToMiddle();
            case 2: return TopToMiddle(leftSide);
            default: return RightToMiddle();
        }
    }
    int Home(int p) {
        switch (p) {
            case 0: return LocalHome();
            case 1: return LeftHome();
            case 2: return TopHome();
            default: return RightHome();
        }
    }
};

}  // namespace

bool FaceOff::ShowCompare(int a, int b, std::array<int16_t, 24>& cards) {
    if (a < 0 || a > 3 || b < 0 || b > 3) throw DispatchFault("compare positions out of range");
    if (a == b) return true;  // one hand against itself: nothing to show
    // Rewrites the caller's array: each of these six entries that holds 2 becomes 15.
    for (int e : {1, 5, 9, 13, 17, 21})
        if (cards[e] == 2) cards[e] = 15;
    form_.ShowVsMark(472 * scale_.ScaleX, 336 * scale_.ScaleX, tables_.VsPicture);

    const int lo = std::min(a, b), hi = std::max(a, b);
    // Which hand takes the left side, and which steps first towards the middle and home.
    struct Pair {
        int left, right, firstIn, firstHome;
    };
    // Example: a = 3, b = 1 gives lo 1 and hi 3, so position 1 takes the left side, position 3 the
    // right, and position 1 steps first in both cycles. With positions 0 and 1, position 1 takes
    // the left, so the local hand aims at the right-hand targets.
    const Pair pair = lo == 0 && hi == 1   ? Pair{1, 0, 0, 1}
                      : lo == 0 && hi == 2 ? Pair{0, 2, 2, 0}
                      : lo == 0 && hi == 3 ? Pair{0, 3, 0, 0}
                      : lo == 1 && hi == 2 ? Pair{1, 2, 1, 1}
                      : lo == 1 && hi == 3 ? Pair{1, 3, 1, 1}
                                           : Pair{2, 3, 2, 3};
    const bool local = lo == 0;
    // At ScaleX 0.83 the vertical step s is 17 pixels and the horizontal step d is 16.6.
    FaceOffSteps face{cards_, loop_, scale_, Round(20 * scale_.ScaleX), 20 * scale_.ScaleX};
    // A leave inside one of the waits has put the cards back on the stack: from then on the
    // face-off moves nothing and only takes the VS picture away.
    const Epoch::Mark mark = table_.Now();
    auto left = [&] {
        if (!table_.Moved(mark)) return false;
        form_.HideVsMark();
        return true;
    };
    // The local hand travels at the smaller size and gets its own size back before going home.
    if (local) cards_.SetHandSize(0, true);
    // Both hands step once per cycle until both are in place in the same cycle; the short wait
    // lets each cycle be drawn. False when the table was left on the way.
    auto cycle = [&](int first, const std::function<int(int)>& step) {
        while (true) {
            const int second = first == pair.left ? pair.right : pair.left;
            const int r1 = step(first);
            // Checked after each step as well, because a step can wait with events running.
            if (left()) return false;
            const int r2 = step(second);
            if (left()) return false;
            if (r1 == 1 && r2 == 1) return true;
            loop_.WaitSeconds(0.015);
            if (left()) return false;
        }
    };
    if (!cycle(pair.firstIn, [&](int p) { return face.ToMiddle(p, p == pair.left); })) return false;
    sound_.PlayEffect(QStringLiteral("vs.wav"));
    loop_.WaitSeconds(2);
    if (left()) return false;
    if (local) cards_.SetHandSize(0);
    if (!cycle(pair.firstHome, [&](int p) { return face.Home(p); })) return false;
    loop_.WaitSeconds(1);
    if (left()) return false;
    form_.HideVsMark();
    loop_.WaitSeconds(1);
    return !left();
}

}  // namespace sorvik
