// The table's short clocks as the pump runs them on the ticks they fall due: the chat button's
// blink, the turn countdown, the next-game countdown and the speech bubble.

#include "app/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {

void TableClient::ChatBlinkStep() { chatDisplay_->ChatBlinkStep(); }

void TableClient::TurnClockStep() { countdown_->TurnClockStep(); }

void TableClient::StartClockStep() { countdown_->StartClockStep(); }

void TableClient::BubbleStep() { form_->Speak[state_.LastActorPosition]->hide(); }

}  // namespace sorvik
