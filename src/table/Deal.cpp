#include "table/Deal.h"

#include "table/MainForm.h"

namespace sorvik {
namespace {

constexpr int kDealOrder[4] = {0, 3, 2, 1};

}  // namespace

Deal::Deal(EventLoop& loop, FaultGuard& guard, MainForm& form, DealState& deal, const PictureTables& tables,
           const LayoutScale& scale, Sound& sound, Chips& chips)
    : loop_(loop), form_(form), deal_(deal), tables_(tables), scale_(scale), sound_(sound), chips_(chips) {
    // The deal steps as fast as a person can follow: the twelve cards take about 2.5 s.
    TimerDcard = loop.CreateTimer(12, [this, &guard] { guard.RunGuarded([this] { DealTick(); }); }, true);
}

void Deal::StartDeal() {
    for (int p = 0; p < 4; ++p)
        for (PictureBox* c : form_.cardImage[p]) {
            c->hide();
            c->setEnabled(false);
            c->SetPicture(p == 0 ? kCardBackPicture : tables_.CardPictures[18]);
            c->MoveTo(480 * scale_.ScaleX, 312 * scale_.ScaleX);
        }
    TimerDcard->Start();
    loop_.WaitSeconds(3.5);
}

void Deal::DealTick() {
    const int s = deal_.DealStep;
    if (s < 1 || s > 12) return;
    const int p = kDealOrder[(s - 1) % 4];
    const int i = (s - 1) / 4;
    auto& cards = form_.cardImage[p];
    PictureBox* c = cards[i];
    const double left = c->Left(), top = c->Top();
    const double step = 20 * scale_.ScaleX;
    bool travelling = false;
    switch (p) {
        case 0: travelling = top + 1 <= 536 * scale_.ScaleY; break;
        case 3: travelling = left + 1 <= 850 * scale_.ScaleX; break;
        case 2: travelling = top - 1 >= 115 * scale_.ScaleY; break;
        case 1: travelling = left - 1 >= 48 * scale_.ScaleX; break;
    }
    if (travelling) {
        c->show();
        const double dx[4] = {0, -step, 0, step}, dy[4] = {step, 0, -step, 0};
        c->MoveTo(left + dx[p], top + dy[p]);
        if (p == 1) {
            cards[1]->raise();
            cards[2]->raise();
        }
        return;
    }
    DealSound();
    for (int q : {0, 2, 3}) {
        form_.cardImage[q][1]->raise();
        form_.cardImage[q][2]->raise();
    }
    const double nudge[4][3] = {{-20, 0, 20}, {0, 20, 40}, {-20, 0, 20}, {0, 20, 40}};
    c->MoveTo(left + nudge[p][i] * scale_.ScaleX, top);
    if (s == 12) {
        TimerDcard->Stop();
        for (int q = 0; q < 4; ++q) chips_.AnimateBet(q, 10);  // the antes
    }
}

void Deal::DealSound() {
    const int k = deal_.DealStep++;
    if (k < 12 && sound_.SoundOn) {
        sound_.InitSound();
        sound_.StopSound();
        sound_.PlayEffect(QStringLiteral("deliver_card.wav"));
    }
}

}  // namespace sorvik
