#include "table/Countdown.h"

#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {
namespace {

constexpr unsigned kRed = 255;
constexpr unsigned kGreen = 65280;

}  // namespace

void Countdown::ShowCountdown(double left, double top) {
    t_.state.TurnSeconds = 15;
    t_.form.Time_Img->Place(left, top);
    t_.form.Number->MoveTo(t_.form.Time_Img->Left() + 48 * t_.scale.ScaleX,
                          t_.form.Time_Img->Top() + 5 * t_.scale.ScaleY);
    t_.form.Number->SetCaption(QStringLiteral("15"));
    t_.form.Number->SetForeColor(0x00FF00);
    t_.form.Time_Img->show();
    t_.form.Number->show();
    t_.form.Time_Img->raise();
    t_.form.Number->raise();
}

void Countdown::TurnClockStep() {
    if (t_.state.TurnSeconds > 0) {
        --t_.state.TurnSeconds;
        t_.form.Number->SetCaption(QString::number(t_.state.TurnSeconds));
        if (t_.state.TurnSeconds < 6) t_.sound.PlaySharedEffect(QStringLiteral("tishi.wav"));
        t_.form.Number->SetForeColor(t_.state.TurnSeconds < 6 ? kRed : kGreen);
    } else {
        actions_.TurnTimeout();
    }
}

void Countdown::StartClockStep() {
    if (t_.state.TurnSeconds > 0) {
        --t_.state.TurnSeconds;
        t_.form.Number->SetCaption(QString::number(t_.state.TurnSeconds));
        t_.form.Number->SetForeColor(t_.state.TurnSeconds < 6 ? kRed : kGreen);
        return;
    }
    t_.form.Number->hide();
    t_.form.Time_Img->hide();
    if (!t_.state.TableArmed) {
        t_.form.AnNiu[2]->SetPicture(t_.tables.ToolbarPictures[6]);
        toolbar_.ToolbarUsed[2] = true;
        reset_.ResetTableView();
        reset_.ResetForNextHand();
        t_.state.TableArmed = true;
    }
    t_.form.AnNiu[2]->setEnabled(false);
    t_.transport.SendFrame(ReadyFrame(t_.state.Seats[0].SeatBit));
    t_.transport.Slots.StartClock.Armed = false;
}

}  // namespace sorvik
