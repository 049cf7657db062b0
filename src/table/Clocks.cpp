// The table's short clocks, run by the pump on the ticks they fall due: the chat button's
// blink, the turn countdown, the next-game countdown and the speech bubble.

#include "app/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {
namespace {

constexpr unsigned kRed = 255;
constexpr unsigned kGreen = 65280;

}  // namespace

void TableClient::ChatBlinkStep() {
    if (pumpState_.ChatBlinkCount < 1) {
        form_->AnNiu[1]->SetPicture(pictureTables_.ToolbarPictures[2]);
        transport_.Slots.ChatBlinkSlot.Disarm();
    } else {
        form_->AnNiu[1]->SetPicture(pictureTables_.ToolbarPictures[pumpState_.ChatBlinkCount % 2 == 1 ? 2 : 3]);
        --pumpState_.ChatBlinkCount;
    }
}

void TableClient::TurnClockStep() {
    if (state_.TurnSeconds > 0) {
        --state_.TurnSeconds;
        form_->Number->SetCaption(QString::number(state_.TurnSeconds));
        if (state_.TurnSeconds < 6) sound_.PlaySharedEffect(QStringLiteral("tishi.wav"));
        form_->Number->SetForeColor(state_.TurnSeconds < 6 ? kRed : kGreen);
    } else {
        TurnTimeout();
    }
}

void TableClient::StartClockStep() {
    if (state_.TurnSeconds > 0) {
        --state_.TurnSeconds;
        form_->Number->SetCaption(QString::number(state_.TurnSeconds));
        form_->Number->SetForeColor(state_.TurnSeconds < 6 ? kRed : kGreen);
        return;
    }
    form_->Number->hide();
    form_->Time_Img->hide();
    if (!state_.TableArmed) {
        form_->AnNiu[2]->SetPicture(pictureTables_.ToolbarPictures[6]);
        toolbar_.ToolbarUsed[2] = true;
        ResetTableView();
        ResetForNextHand();
        state_.TableArmed = true;
    }
    form_->AnNiu[2]->setEnabled(false);
    transport_.SendFrame(ReadyFrame(state_.Seats[0].SeatBit));
    transport_.Slots.StartClock.Armed = false;
}

void TableClient::BubbleStep() { form_->Speak[state_.LastActorPosition]->hide(); }

}  // namespace sorvik
