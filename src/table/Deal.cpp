/*
 * Runs the deal as an animation driven by ticks. StartDeal stacks every hand face down, starts the
 * timer and then waits with events running, so DealTick fires during the wait. Each tick moves the
 * card named by DealStep one step towards its owner. When the card arrives, DealSound advances
 * DealStep, so the next tick picks the next card.
 */
#include "table/Deal.h"

#include "table/MainForm.h"

namespace sorvik {
namespace {

constexpr int kDealOrder[4] = {0, 3, 2, 1};

}  // namespace

Deal::Deal(EventLoop& loop, FaultGuard& guard, CardImages& cards, DealState& deal, const LayoutScale& scale,
           Sound& sound, Chips& chips)
    : loop_(loop), cards_(cards), deal_(deal), scale_(scale), sound_(sound), chips_(chips) {
    // The deal steps as fast as a person can follow: the twelve cards take about 2.5 s.
    TimerDcard = loop.CreateTimer(
        12, [this, &guard] { guard.RunGuarded([this] { DealTick(); }); }, true);
}

void Deal::StartDeal() {
    for (int p = 0; p < 4; ++p) {
        cards_.HideHand(p);
        cards_.SetEnabled(p, false);
        cards_.PutOnStack(p);
    }
    TimerDcard->Start();
    loop_.WaitSeconds(3.5);
}

void Deal::DealTick() {
    const int s = deal_.DealStep;
    if (s < 1 || s > 12) return;
    // The step picks the card. For example, s = 6 gives kDealOrder[1], which is position 3, and
    // card (6 - 1) / 4 = 1. Steps 1 to 4 deal every position's first card.
    const int p = kDealOrder[(s - 1) % 4];
    const int i = (s - 1) / 4;
    const double left = cards_.Left(p, i), top = cards_.Top(p, i);
    const double step = 20 * scale_.ScaleX;
    bool travelling = false;
    switch (p) {
        case 0: travelling = top + 1 <= kOwnHandRow * scale_.ScaleY; break;
        case 3: travelling = left + 1 <= 850 * scale_.ScaleX; break;
        case 2: travelling = top - 1 >= 115 * scale_.ScaleY; break;
        case 1: travelling = left - 1 >= 48 * scale_.ScaleX; break;
    }
    if (travelling) {
        cards_.Show(p, i);
        const double dx[4] = {0, -step, 0, step}, dy[4] = {step, 0, -step, 0};
        cards_.MoveTo(p, i, left + dx[p], top + dy[p]);
        if (p == 1) {
            cards_.Raise(1, 1);
            cards_.Raise(1, 2);
        }
        return;
    }
    // Arrived: this is the only path that advances DealStep. Cards 1 and 2 of positions 0, 2 and 3
    // are raised, and the arriving card is nudged sideways; position 0's third card, for example,
    // moves 20 design units.
    DealSound();
    for (int q : {0, 2, 3}) {
        cards_.Raise(q, 1);
        cards_.Raise(q, 2);
    }
    const double nudge[4][3] = {{-20, 0, 20}, {0, 20, 40}, {-20, 0, 20}, {0, 20, 40}};
    cards_.MoveTo(p, i, left + nudge[p][i] * scale_.ScaleX, top);
    if (s == 12) {
        TimerDcard->Stop();
        for (int q = 0; q < 4; ++q) chips_.AnimateBet(q, 10);  // the antes
    }
}

void Deal::DealSound() {
    // The step advances even with the sound off.
    const int k = deal_.DealStep++;
    if (k < 12 && sound_.SoundOn) {
        sound_.InitSound();
        sound_.StopSound();
        sound_.PlayEffect(QStringLiteral("deliver_card.wav"));
    }
}

}  // namespace sorvik
