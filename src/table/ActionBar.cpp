#include "table/ActionBar.h"

#include "game/core/HandRules.h"
#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {

void ActionBar::OfferTurnActions(uint8_t mask, int stake) {
    if (mask & 0x06) {  // look or follow: a fresh stake, nothing pending
        t_.state.PendingRaise = 0;
        t_.state.CurrentStake = stake;
        stakes_.Set(0, QString::number(t_.state.MyStakeUnits));
    }
    for (int k : OfferedButtons(mask, stake, t_.state.StakeFactor)) buttons_.OfferAction(k);
    if (!t_.form.isActiveWindow()) desktop_.RequestAttention(&t_.form);
}

void ActionBar::RaiseStep(int n) {
    t_.state.PendingRaise += n;
    TextLabel* mine = stakes_.Set(0, QString::number(t_.state.MyStakeUnits + t_.state.PendingRaise));
    mine->adjustSize();
    mine->raise();
    t_.form.Operation[2]->SetPicture(t_.tables.ActionButtonPictures[30]);
    bar_.RaisePending = true;
    for (int k : RaisesClosed(t_.state.CurrentStake, t_.state.PendingRaise, t_.state.StakeFactor))
        buttons_.ShowActionDisabled(k);
}

void ActionBar::OnActionClick(int k) {
    if (!t_.state.LoginAccepted || k < 0 || k > 8) return;
    auto allDisabled = [this] {
        for (int i = 0; i < 9; ++i) buttons_.ShowActionDisabled(i);
    };
    auto action = [this](uint8_t code, int byte15) {
        t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, code, static_cast<uint8_t>(byte15)));
    };
    auto charge = [this](int amount) {
        chips_.AnimateBet(0, amount);
        t_.state.MyStakeUnits += amount;
        TextLabel* mine = stakes_.Set(0, QString::number(t_.state.MyStakeUnits));
        mine->adjustSize();
        mine->raise();
    };
    if (k == 2) {
        t_.state.TurnSeconds = t_.state.CountdownReload;
        t_.transport.Slots.TurnClock.Armed = false;
        t_.turnClock.Hide();
    }
    switch (k) {
        case 0:
            allDisabled();
            t_.state.MyTurn = false;
            action(1, 0);
            --t_.state.ActiveCount;
            bar_.RaisePending = false;
            bar_.SkipHoverReset = true;
            cards_.CollapseCards(0);
            t_.sound.PlayEffect(QStringLiteral("button.wav"));
            return;
        case 1:
            t_.state.StakeFactor = 2;
            allDisabled();
            t_.state.MyTurn = false;
            action(2, 0);
            bar_.SkipHoverReset = true;
            bar_.RaisePending = false;
            t_.state.PendingRaise = 0;
            return;
        case 2: {
            t_.sound.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            const int amount = t_.state.CurrentStake + t_.state.PendingRaise;
            charge(amount);
            for (TextLabel* l : t_.form.StakeLabel) l->raise();
            action(4, amount);
            t_.state.CurrentStake = 0;
            t_.state.PendingRaise = 0;
            t_.state.MyTurn = false;
            bar_.SkipHoverReset = true;
            bar_.RaisePending = false;
            return;
        }
        case 3: {
            t_.sound.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            choice_.BeginCompareChoice();
            if (t_.state.ActiveCount == 2)
                charge(2 * t_.state.CurrentStake);
            else if (t_.state.ActiveCount >= 3)
                charge(t_.state.CurrentStake);
            bar_.SkipHoverReset = true;
            bar_.RaisePending = false;
            return;
        }
        case 4: {
            t_.sound.PlayEffect(QStringLiteral("button.wav"));
            bar_.RaisePending = false;
            allDisabled();
            t_.state.MyTurn = false;
            const int amount = 50 * t_.state.StakeFactor;
            charge(amount);
            bar_.SkipHoverReset = true;
            action(4, amount);
            return;
        }
        case 5:
        case 6:
        case 7:
            t_.sound.PlayEffect(QStringLiteral("coin_click.wav"));
            RaiseStep(k == 5 ? 50 : k == 6 ? 20 : 10);
            if (k != 5) bar_.SkipHoverReset = true;
            return;
        case 8: {
            t_.sound.PlayEffect(QStringLiteral("button.wav"));
            allDisabled();
            t_.state.MyTurn = false;
            const int amount = t_.state.CurrentStake;
            charge(amount);
            bar_.SkipHoverReset = true;
            action(4, amount);
            bar_.RaisePending = false;
            return;
        }
    }
}

void ActionBar::TurnTimeout() {
    for (int k = 0; k < 9; ++k) buttons_.ShowActionDisabled(k);
    if (t_.state.MyTurn) {
        if (!compare_.ComparePending) {
            OnActionClick(0);
            cards_.CollapseCards(0);
            t_.messages.AddMessageLine(QStringLiteral("您的时间到了，系统已替您放弃本局。"));
        } else {
            if (choice_.AutoCompare()) t_.messages.AddMessageLine(QStringLiteral("您的时间到了，系统已替您比牌。"));
        }
    }
    t_.turnClock.Hide();
    t_.state.TurnSeconds = t_.state.CountdownReload;
    t_.transport.Slots.TurnClock.Armed = false;
}

}  // namespace sorvik
