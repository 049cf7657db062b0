// The table's short clocks, run by the pump on the ticks they fall due: the chat button's
// blink, the turn countdown, the next-game countdown and the speech bubble.

#include "app/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {
void TableClient::ChatBlinkStep() {
    if (pumpState_.ChatBlinkCount < 1) {
        form_->AnNiu[1]->SetPicture(pictureTables_.ToolbarPictures[2]);
        transport_.Slots.ChatBlinkSlot.Disarm();
    } else {
        form_->AnNiu[1]->SetPicture(pictureTables_.ToolbarPictures[pumpState_.ChatBlinkCount % 2 == 1 ? 2 : 3]);
        --pumpState_.ChatBlinkCount;
    }
}

void TableClient::TurnClockStep() { countdown_->TurnClockStep(); }

void TableClient::StartClockStep() { countdown_->StartClockStep(); }

void TableClient::BubbleStep() { form_->Speak[state_.LastActorPosition]->hide(); }

}  // namespace sorvik
