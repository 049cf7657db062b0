/*
 * Drives one hand's table view from the server's game-start and turn updates. OnGameStart resets
 * the view and state, deals, and then sets every stake to 10 unless the table was left during the
 * deal. OnTurnUpdate shows the coin warning, moves the turn clock, plays the action through
 * ShowGiveUp, ShowLook, the stake branch or ShowCompare, and finally hands the turn over when the
 * next seat is the local one. Places 0..3 come from seat bits through PositionOfSeat, with 0 as
 * the local player; BubbleStep hides the bubble at LastActorPosition, which ShowGiveUp and
 * ShowLook set.
 */
#include "game/Round.h"

#include "game/core/HandRules.h"
#include "results/ResultWindows.h"
#include "table/MainForm.h"

namespace sorvik {

void Round::AddToStake(int p, int units) {
    // StakeAfterAdding gives the place's new total; the label is then resized to fit and raised.
    TextLabel* l = p_.stakes.Set(p, QString::number(p_.display.StakeAfterAdding(p, units)));
    l->adjustSize();
    l->raise();
}

void Round::OnGameStart(const protocol::GameStart& start) {
    p_.reset.ResetTableView();
    t_.messages.DropNextHandLines();
    t_.state.HandShown.fill(false);
    p_.stakes.ShowAll();
    // Counted before StartHand, from the LookedInHand flags as they stand at this point.
    for (int p = 0; p < 4; ++p)
        if (t_.state.LookedInHand[p]) ++t_.state.InHandTally;
    SuanfenWindow& sf = p_.records.suanfen();
    for (int p = 0; p < 4; ++p) {
        sf.sf[p]->SetCaption(t_.state.Profiles[p].NickName);
        sf.sf[p]->show();
    }
    t_.state.BaseStake = start.baseStake;
    t_.lobby.NotifyLobby(kLobbyHandStarted);
    p_.keepAlive.Stop();
    p_.exitWindows.HideExit();
    // Both clocks stay disarmed until a turn update arms the turn clock again.
    t_.transport.Slots.StartClock.Armed = false;
    t_.transport.Slots.TurnClock.Armed = false;
    // Every ready mark was for this hand, the player's own too: the next hand's come anew.
    for (int p = 0; p < 4; ++p) p_.seats.HideReady(p);
    t_.state.StartHand();
    p_.toolbar.HandPlayed = true;
    p_.deal.DealStep = 1;
    const Epoch::Mark table = p_.connection.TableEpoch.Now();
    p_.dealer.StartDeal();
    // If the table epoch moves during StartDeal, the hand is abandoned and the stakes are not set.
    if (p_.connection.TableEpoch.Moved(table)) return;  // the table was left during the deal
    for (int p = 0; p < 4; ++p) p_.stakes.Set(p, QStringLiteral("10"))->adjustSize();
    t_.state.MyStakeUnits = 10;
}

void Round::OpenHands(const protocol::TurnUpdate& turn, bool stakeCase) {
    // The notice is shown only when none is up.
    if (stakeCase && !p_.notice.IsShown())
        p_.notice.ShowNotice(QStringLiteral("彩池筹码数已达到系统设定数，自动开牌！"));
    for (SeatState& seat : t_.state.Seats)
        for (int d = 0; d < 3; ++d) seat.Cards[d].ImageIndex = static_cast<int16_t>(d);
    for (int k = 0; k < 4; ++k) {
        const protocol::TurnUpdate::Shown& hand = turn.shown[k];
        // A compare opening shows only shown[0] and shown[1]. A stake-limit opening shows all
        // four, skipping any entry after the first whose seat is 0.
        if (!stakeCase && k > 1) break;
        if (stakeCase && k > 0 && hand.seat == 0) continue;
        const int p = t_.state.PositionOfSeat(hand.seat);
        t_.state.HandShown[p] = true;
        for (int d = 0; d < 3; ++d) {
            const int32_t code = CardCodeOf(hand.cards[d]);
            t_.state.Seats[p].Cards[d].Code = code;
            p_.cards.ShowCard(p, d, CardPictureNumber(code));
        }
        p_.cards.SortHand(p);
    }
}

void Round::OnTurnUpdate(const protocol::TurnUpdate& turn) {
    using Turn = protocol::TurnUpdate;
    // The coin warning: it only informs.
    switch (CoinWarningFor(p_.display.Coins(), p_.display.StakeNumber(0), t_.state.BaseStake)) {
        case CoinWarning::Exhausted: p_.notice.ShowNotice(QStringLiteral("您现有的金币已无法再继续游戏！")); break;
        case CoinWarning::RunningLow: p_.notice.ShowNotice(QStringLiteral("您的金币快用完了！请谨慎下注！")); break;
        // Any notice that is up is hidden when there is no warning.
        case CoinWarning::None: p_.notice.Hide(); break;
    }
    // Nobody's turn until this update says whose it is; no compare choice stays open.
    t_.state.MyTurn = false;
    p_.compare.ComparePending = false;
    const int a = t_.state.PositionOfSeat(turn.actor);
    const int n = t_.state.PositionOfSeat(turn.next);
    // The turn clock moves to the next player.
    if (n != 0)
        StartTurnClock(geometry::kTurnClock[n].x, geometry::kTurnClock[n].y);
    else  // the local place stays where it was
        StartTurnClock(t_.turnClock.Left(), t_.turnClock.Top());
    // The action.
    switch (turn.action) {
        case Turn::GiveUp: ShowGiveUp(a); break;
        case Turn::Look: ShowLook(n); break;
        case Turn::Stake:
            // Only other players' stakes are animated and added here.
            if (a != 0) {
                p_.chips.AnimateBet(a, turn.units);
                AddToStake(a, turn.units);
            }
            // A non-zero first shown seat on a stake means the stake limit was reached, so the
            // hands open.
            if (turn.shown[0].seat != 0) OpenHands(turn, true);
            break;
        case Turn::Compare:
            if (!ShowCompare(turn, a)) return;  // the table was left meanwhile
            break;
        default: break;
    }
    // The local player's turn.
    if ((turn.next & 0x0F) != t_.state.Seats[0].SeatBit) return;
    // The player's own Look reply carries their cards in shown[0].
    if (turn.action == Turn::Look && a == 0) ShowOwnCards(turn.shown[0]);
    p_.actions.OfferTurnActions(turn.offer, turn.stake);
    t_.state.MyTurn = true;
    // Even when n was 0 above, the clock restarts here at the fixed spot kTurnClock[0].
    StartTurnClock(geometry::kTurnClock[0].x, geometry::kTurnClock[0].y);
}

void Round::StartTurnClock(double left, double top) {
    t_.transport.Slots.TurnClock.Arm();
    // TurnClockLast holds the time the countdown started.
    p_.pumpState.TurnClockLast = t_.loop.Now();
    p_.countdown.ShowCountdown(left, top);
}

void Round::ShowGiveUp(int a) {
    t_.bubbles.HideAll();
    // The local player's own give-up skips the seat updates and ActiveCount.
    if (a != 0) {
        t_.state.HasLooked[a] = false;
        t_.bubbles.ShowGiveUp(a);
        t_.state.LookedInHand[a] = false;
        p_.cards.CollapseCards(a);
        --t_.state.ActiveCount;
    }
    t_.sound.PlayEffect(QStringLiteral("giveup.wav"));
    t_.transport.Slots.BubbleClock.Arm();
    t_.state.LastActorPosition = static_cast<int16_t>(a);
}

void Round::ShowLook(int n) {
    t_.sound.PlayEffect(QStringLiteral("kanpai.wav"));
    t_.bubbles.HideAll();
    if (n != 0) {
        for (int i = 1; i <= 2; ++i) {
            // Fans cards 1 and 2 to the right of card 0, 30 px each at ScaleX; ScaleX 1.2 gives
            // offsets of 36 and 72.
            t_.cards.MoveTo(n, i, t_.cards.Left(n, 0) + 30 * i * t_.scale.ScaleX, t_.cards.Top(n, i));
            t_.cards.Raise(n, i);
        }
    }
    t_.bubbles.ShowLook(n);
    t_.state.LookedInHand[n] = true;
    t_.transport.Slots.BubbleClock.Arm();
    t_.state.LastActorPosition = static_cast<int16_t>(n);
    t_.state.HasLooked[n] = true;
}

bool Round::ShowCompare(const protocol::TurnUpdate& turn, int a) {
    if (a != 0) {
        AddToStake(a, turn.units);
        p_.chips.AnimateBet(a, turn.units);
    }
    // The two hands' card codes as bytes, low byte first, for the face-off.
    std::array<int16_t, 24> cards{};
    // Index = 12·side + 4·card + byte. For example, the top byte of shown[0]'s second card is
    // cards[7].
    for (int side = 0; side < 2; ++side)
        for (int d = 0; d < 3; ++d)
            for (int b = 0; b < 4; ++b)
                cards[12 * side + 4 * d + b] = static_cast<int16_t>((turn.shown[side].cards[d] >> (8 * b)) & 0xFF);
    const int w = t_.state.PositionOfSeat(turn.shown[0].seat);
    const int l = t_.state.PositionOfSeat(turn.shown[1].seat);
    // Both compared hands are opened only when exactly two players are active.
    if (t_.state.ActiveCount == 2) OpenHands(turn, false);
    // False means the table was left, and OnTurnUpdate then returns before handing over the turn.
    if (!p_.faceOff.ShowCompare(w, l, cards)) return false;
    if (t_.sound.SoundOn && t_.state.ActiveCount > 2) {
        // If neither place is local, giveup.wav plays; if only the winner is local, vs_win.wav; if
        // the local player lost, vs_lost.wav.
        if (l != 0 && w != 0)
            t_.sound.PlayEffect(QStringLiteral("giveup.wav"));
        else if (l != 0)
            t_.sound.PlayEffect(QStringLiteral("vs_win.wav"));
        else
            t_.sound.PlayEffect(QStringLiteral("vs_lost.wav"));
    }
    t_.messages.AddMessageLine(CompareLine(w, l));
    t_.state.LookedInHand[l] = false;
    t_.state.HasLooked[l] = false;
    if (t_.state.ActiveCount > 2) p_.cards.CollapseCards(l);
    // Post-decrement: with 3 active, before is 3, picture 28 is chosen and ActiveCount becomes 2;
    // any other count picks picture 10.
    const int before = t_.state.ActiveCount--;
    p_.buttons.ShowPicture(button::Compare, before == 3 ? 28 : 10);
    return true;
}

void Round::ShowOwnCards(const protocol::TurnUpdate::Shown& hand) {
    SeatState& me = t_.state.Seats[0];
    t_.state.HandShown[0] = true;
    for (int d = 0; d < 3; ++d) {
        me.Cards[d].Code = CardCodeOf(hand.cards[d]);
        me.Cards[d].ImageIndex = static_cast<int16_t>(d);
    }
    // Hidden first, then each card is scaled, given its picture, shown and raised, and the hand is
    // sorted last.
    t_.cards.HideHand(0);
    for (int d = 0; d < 3; ++d) {
        t_.cards.SetScaled(0, d);
        p_.cards.ShowCard(0, d, CardPictureNumber(me.Cards[d].Code));
        t_.cards.Show(0, d);
        t_.cards.Raise(0, d);
    }
    p_.cards.SortHand(0);
}

QString Round::CompareLine(int winner, int loser) const {
    const QString& w = t_.state.Profiles[winner].NickName;
    const QString& l = t_.state.Profiles[loser].NickName;
    // The loser is checked first, so a local loss names the winner.
    if (loser == 0) return QStringLiteral("您与%1比牌，您输了，本局出局。").arg(w);
    if (winner == 0) return QStringLiteral("您与%1比牌，您赢了！").arg(l);
    return QStringLiteral("%1与%2比牌，%2输了。").arg(w, l);
}

void Round::BubbleStep() { t_.bubbles.Hide(t_.state.LastActorPosition); }

}  // namespace sorvik
