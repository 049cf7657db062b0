// The local player's actions as the table, the pump and the tests reach them.

#include "app/TableClient.h"

namespace sorvik {

// Each member here only forwards to the object that owns the behaviour, so the pump, the table and
// the tests share one entry point while the state stays in the action bar, the buttons and the
// compare choice.
void TableClient::ShowActionDisabled(int k) { actionButtons_->ShowActionDisabled(k); }
void TableClient::OfferAction(int k) { actionButtons_->OfferAction(k); }
void TableClient::OfferTurnActions(uint8_t mask, int stake) { actionBarFeature_->OfferTurnActions(mask, stake); }
void TableClient::RaiseStep(int n) { actionBarFeature_->RaiseStep(n); }
void TableClient::OnActionClick(int k) { actionBarFeature_->OnActionClick(k); }
void TableClient::TurnTimeout() { actionBarFeature_->TurnTimeout(); }
void TableClient::BeginCompareChoice() { compareChoice_->BeginCompareChoice(); }
void TableClient::OnCompareTargetClick(int k) { compareChoice_->OnCompareTargetClick(k); }
void TableClient::CompareBlinkTick() { compareChoice_->CompareBlinkTick(); }
// Whether an opponent who looked was found is not passed back to the caller.
void TableClient::AutoCompare() { compareChoice_->AutoCompare(); }

}  // namespace sorvik
