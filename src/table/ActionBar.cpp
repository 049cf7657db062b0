/*
 * Turns the player's button clicks into stake changes and action frames. RaiseStep and Charge keep
 * MyStakeUnits, PendingRaise and the stake label in step. Each action disables every button,
 * clears RaisePending and sends a frame with seat 0's seat bit: code 1 for give up, 2 for look, 4
 * for a stake. TurnTimeout acts for the player when the turn clock runs out.
 */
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
    // Applied with the fresh stake when the mask offers look or follow, so the offered buttons
    // match the new stake.
    for (int k : OfferedButtons(mask, stake, t_.state.StakeFactor)) buttons_.OfferAction(k);
    if (!t_.form.isActiveWindow()) desktop_.RequestAttention(&t_.form);
}

void ActionBar::RaiseStep(int n) {
    t_.state.PendingRaise += n;
    // The label shows the stake plus what is pending: with 100 units and two +20 steps it reads
    // 140.
    TextLabel* mine = stakes_.Set(0, QString::number(t_.state.MyStakeUnits + t_.state.PendingRaise));
    mine->adjustSize();
    mine->raise();
    buttons_.ShowPicture(button::Follow, 30);
    bar_.RaisePending = true;
    for (int k : RaisesClosed(t_.state.CurrentStake, t_.state.PendingRaise, t_.state.StakeFactor))
        buttons_.ShowActionDisabled(k);
}

void ActionBar::OnActionClick(int k) {
    // Clicks are ignored until the login is accepted or when the index is out of range.
    if (!t_.session.LoginAccepted || k < 0 || k >= button::Count) return;
    switch (k) {
        case button::GiveUp: GiveUp(); return;
        case button::Look: Look(); return;
        case button::Follow: Follow(); return;
        case button::Compare: Compare(); return;
        // The top stake grows with the factor: 50 normally, 100 after Look sets the factor to 2.
        case button::Highest: Stake(50 * t_.state.StakeFactor); return;
        case button::Plus50: Raise(50); return;
        case button::Plus20: Raise(20); return;
        case button::Plus10: Raise(10); return;
        case button::Lowest: Stake(t_.state.CurrentStake); return;
    }
}

void ActionBar::DisableAll() {
    for (int i = 0; i < button::Count; ++i) buttons_.ShowActionDisabled(i);
}

void ActionBar::Send(uint8_t code, int value) {
    t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, code, static_cast<uint8_t>(value)));
}

void ActionBar::Charge(int amount) {
    chips_.AnimateBet(0, amount);
    // The amount is added to the player's running stake and the label is refreshed to show it.
    t_.state.MyStakeUnits += amount;
    TextLabel* mine = stakes_.Set(0, QString::number(t_.state.MyStakeUnits));
    mine->adjustSize();
    mine->raise();
}

void ActionBar::GiveUp() {
    DisableAll();
    t_.state.MyTurn = false;
    Send(1, 0);
    // The player leaves the hand's count of active players; Compare later reads this count.
    --t_.state.ActiveCount;
    bar_.RaisePending = false;
    bar_.SkipHoverReset = true;
    cards_.CollapseCards(0);
    t_.sound.PlayEffect(QStringLiteral("button.wav"));
}

void ActionBar::Look() {
    t_.state.StakeFactor = 2;
    DisableAll();
    t_.state.MyTurn = false;
    Send(2, 0);
    bar_.SkipHoverReset = true;
    bar_.RaisePending = false;
    t_.state.PendingRaise = 0;
}

void ActionBar::Follow() {
    // Following ends the turn's clock at once.
    t_.state.TurnSeconds = t_.state.CountdownReload;
    t_.transport.Slots.TurnClock.Armed = false;
    t_.turnClock.Hide();
    t_.sound.PlayEffect(QStringLiteral("button.wav"));
    DisableAll();
    // The current stake plus any pending raise: a stake of 10 with a pending 20 charges and sends
    // 30. Both are then zeroed.
    const int amount = t_.state.CurrentStake + t_.state.PendingRaise;
    Charge(amount);
    stakes_.RaiseAll();
    Send(4, amount);
    t_.state.CurrentStake = 0;
    t_.state.PendingRaise = 0;
    t_.state.MyTurn = false;
    bar_.SkipHoverReset = true;
    bar_.RaisePending = false;
}

void ActionBar::Compare() {
    t_.sound.PlayEffect(QStringLiteral("button.wav"));
    DisableAll();
    choice_.BeginCompareChoice();
    // With two players left a compare costs twice the stake; with three or more, once. With fewer
    // than two nothing is charged.
    if (t_.state.ActiveCount == 2)
        Charge(2 * t_.state.CurrentStake);
    else if (t_.state.ActiveCount >= 3)
        Charge(t_.state.CurrentStake);
    bar_.SkipHoverReset = true;
    bar_.RaisePending = false;
}

void ActionBar::Stake(int amount) {
    t_.sound.PlayEffect(QStringLiteral("button.wav"));
    bar_.RaisePending = false;
    DisableAll();
    t_.state.MyTurn = false;
    Charge(amount);
    bar_.SkipHoverReset = true;
    Send(4, amount);
}

void ActionBar::Raise(int units) {
    t_.sound.PlayEffect(QStringLiteral("coin_click.wav"));
    RaiseStep(units);
    // Only a +50 leaves SkipHoverReset as it was.
    if (units != 50) bar_.SkipHoverReset = true;
}

void ActionBar::TurnTimeout() {
    DisableAll();
    if (t_.state.MyTurn) {
        if (!compare_.ComparePending) {
            // Goes through OnActionClick, so the give-up frame is sent only if the login is
            // accepted.
            OnActionClick(button::GiveUp);
            cards_.CollapseCards(0);
            t_.messages.AddMessageLine(QStringLiteral("您的时间到了，系统已替您放弃本局。"));
        } else {
            if (choice_.AutoCompare()) t_.messages.AddMessageLine(QStringLiteral("您的时间到了，系统已替您比牌。"));
        }
    }
    // Whatever happened above, the clock is hidden, reloaded and disarmed, so it never runs on
    // after a timeout.
    t_.turnClock.Hide();
    t_.state.TurnSeconds = t_.state.CountdownReload;
    t_.transport.Slots.TurnClock.Armed = false;
}

}  // namespace sorvik
