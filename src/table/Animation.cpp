// The cards and the animations as the rest of the table reaches them.

#include "app/TableClient.h"

namespace sorvik {

// Only forwards: cards go to the card display, the deal to the dealer, bets and the pot to the
// chips, the compare to the face-off and text to the notice.
void TableClient::ShowCard(int position, int imageIndex, int number) { cardDisplay_->ShowCard(position, imageIndex, number); }
void TableClient::SortHand(int p) { cardDisplay_->SortHand(p); }
void TableClient::CollapseCards(int p) { cardDisplay_->CollapseCards(p); }
void TableClient::StartDeal() { dealer_->StartDeal(); }
void TableClient::DealTick() { dealer_->DealTick(); }
void TableClient::DealSound() { dealer_->DealSound(); }
void TableClient::AnimateBet(int position, int amount) { chips_->AnimateBet(position, amount); }
void TableClient::CollectPot(int position) { chips_->CollectPot(position); }
// The 24 card values pass by reference straight through, so no copy is made here.
void TableClient::ShowCompare(int a, int b, std::array<int16_t, 24>& cards) { faceOff_->ShowCompare(a, b, cards); }
void TableClient::ShowNotice(const QString& text) { notice_->ShowNotice(text); }

}  // namespace sorvik
