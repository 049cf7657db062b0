// The local player's actions: the turn's offer, the nine action buttons, the raise steps,
// the turn running out, and the choice of a compare target.

#include "app/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {

void TableClient::ShowActionDisabled(int k) { actionButtons_->ShowActionDisabled(k); }

void TableClient::OfferAction(int k) { actionButtons_->OfferAction(k); }

void TableClient::OfferTurnActions(uint8_t mask, int stake) {
    if (mask & 0x06) {  // look or follow: a fresh stake, nothing pending
        state_.PendingRaise = 0;
        state_.CurrentStake = stake;
        stakeLabels_->Set(0, QString::number(state_.MyStakeUnits));
    }
    for (int k : OfferedButtons(mask, stake, state_.StakeFactor)) OfferAction(k);
}

void TableClient::RaiseStep(int n) {
    state_.PendingRaise += n;
    TextLabel* mine = stakeLabels_->Set(0, QString::number(state_.MyStakeUnits + state_.PendingRaise));
    mine->adjustSize();
    mine->raise();
    form_->Operation[2]->SetPicture(pictureTables_.ActionButtonPictures[30]);
    actionBar_.RaisePending = true;
    for (int k : RaisesClosed(state_.CurrentStake, state_.PendingRaise, state_.StakeFactor)) ShowActionDisabled(k);
}

void TableClient::OnActionClick(int k) {
    if (!state_.LoginAccepted || k < 0 || k > 8) return;
    auto allDisabled = [this] {
        for (int i = 0; i < 9; ++i) ShowActionDisabled(i);
    };
    auto action = [this](uint8_t code, int byte15) {
        transport_.SendFrame(ActionFrame(state_.Seats[0].SeatBit, code, static_cast<uint8_t>(byte15)));
    };
    auto charge = [this](int amount) {
        AnimateBet(0, amount);
        state_.MyStakeUnits += amount;
        TextLabel* mine = stakeLabels_->Set(0, QString::number(state_.MyStakeUnits));
        mine->adjustSize();
        mine->raise();
    };
    if (k == 2) {
        state_.TurnSeconds = state_.CountdownReload;
        transport_.Slots.TurnClock.Armed = false;
        form_->Number->hide();
        form_->Time_Img->hide();
    }
    switch (k) {
        case 0:
            allDisabled();
            state_.MyTurn = false;
            action(1, 0);
            --state_.ActiveCount;
            actionBar_.RaisePending = false;
            actionBar_.SkipHoverReset = true;
            CollapseCards(0);
            sound_.PlayEffect(QStringLiteral("button.wav"));
            return;
        case 1:
            state_.StakeFactor = 2;
            allDisabled();
            state_.MyTurn = false;
            action(2, 0);
            actionBar_.SkipHoverReset = true;
            actionBar_.RaisePending = false;
            state_.PendingRaise = 0;
            return;
        case 2: {
            sound_.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            const int amount = state_.CurrentStake + state_.PendingRaise;
            charge(amount);
            for (TextLabel* l : form_->StakeLabel) l->raise();
            action(4, amount);
            state_.CurrentStake = 0;
            state_.PendingRaise = 0;
            state_.MyTurn = false;
            actionBar_.SkipHoverReset = true;
            actionBar_.RaisePending = false;
            return;
        }
        case 3: {
            sound_.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            BeginCompareChoice();
            if (state_.ActiveCount == 2)
                charge(2 * state_.CurrentStake);
            else if (state_.ActiveCount >= 3)
                charge(state_.CurrentStake);
            actionBar_.SkipHoverReset = true;
            actionBar_.RaisePending = false;
            return;
        }
        case 4: {
            sound_.PlayEffect(QStringLiteral("button.wav"));
            actionBar_.RaisePending = false;
            allDisabled();
            state_.MyTurn = false;
            const int amount = 50 * state_.StakeFactor;
            charge(amount);
            actionBar_.SkipHoverReset = true;
            action(4, amount);
            return;
        }
        case 5:
        case 6:
        case 7:
            sound_.PlayEffect(QStringLiteral("coin_click.wav"));
            RaiseStep(k == 5 ? 50 : k == 6 ? 20 : 10);
            if (k != 5) actionBar_.SkipHoverReset = true;
            return;
        case 8: {
            sound_.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            state_.MyTurn = false;
            const int amount = state_.CurrentStake;
            charge(amount);
            actionBar_.SkipHoverReset = true;
            action(4, amount);
            actionBar_.RaisePending = false;
            return;
        }
    }
}

void TableClient::TurnTimeout() {
    for (int k = 0; k < 9; ++k) ShowActionDisabled(k);
    if (state_.MyTurn) {
        if (!compare_.ComparePending) {
            OnActionClick(0);
            CollapseCards(0);
        } else {
            AutoCompare();
        }
    }
    form_->Time_Img->hide();
    form_->Number->hide();
    state_.TurnSeconds = state_.CountdownReload;
    transport_.Slots.TurnClock.Armed = false;
}

// ---- The compare target ----

void TableClient::BeginCompareChoice() {
    const double at[3][2] = {{290, 350}, {485, 240}, {720, 350}};
    for (int k = 0; k < 3; ++k) form_->bipai[k]->Place(at[k][0], at[k][1]);
    const CompareChoiceRule choice = CompareTargetFor(state_.ActiveCount, state_.HasLooked, state_.LookedInHand);
    if (choice.markers) {
        compare_.CompareBlinkPhase = false;
        compare_.CompareBlinkTicks = 0;
        compare_.CompareBlink = true;
        for (int k = 0; k < 3; ++k) {
            if (!choice.marked[k]) continue;
            PictureBox* b = form_->bipai[k];
            b->SetPicture(pictureTables_.CompareButtonPictures[0]);
            b->setScaledContents(true);
            b->show();
            b->setEnabled(true);
            b->raise();
        }
        compare_.ComparePending = true;
        return;
    }
    compare_.ComparePending = true;
    transport_.SendFrame(ActionFrame(state_.Seats[0].SeatBit, 8, state_.Seats[choice.target].SeatBit));
    state_.MyTurn = false;
}

void TableClient::OnCompareTargetClick(int k) {
    if (k < 0 || k > 2) return;
    for (PictureBox* b : form_->bipai) b->hide();
    transport_.SendFrame(ActionFrame(state_.Seats[0].SeatBit, 8, state_.Seats[k + 1].SeatBit));
    state_.MyTurn = false;
    compare_.ComparePending = false;
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
}

void TableClient::CompareBlinkTick() {
    if (!compare_.CompareBlink) return;
    const int32_t n = compare_.CompareBlinkTicks++;
    if (n != 9) return;
    const bool phase = compare_.CompareBlinkPhase;
    for (int p = 1; p <= 3; ++p) {
        if (!state_.HasLooked[p]) continue;
        PictureBox* b = form_->bipai[p - 1];
        b->SetPicture(pictureTables_.CompareButtonPictures[phase ? 0 : 1]);
        b->show();
        b->setEnabled(true);
        b->raise();
        compare_.CompareBlinkTicks = 0;
    }
    compare_.CompareBlinkPhase = !phase;
}

void TableClient::AutoCompare() {
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
    for (int p = 1; p <= 3; ++p)
        if (state_.HasLooked[p]) {
            OnCompareTargetClick(p - 1);
            return;
        }
}

}  // namespace sorvik
