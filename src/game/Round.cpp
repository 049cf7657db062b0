#include "game/Round.h"

#include "game/core/HandRules.h"
#include "results/ResultWindows.h"
#include "table/MainForm.h"

namespace sorvik {

void Round::AddToStake(int p, int units) {
    TextLabel* l = p_.stakes.Set(p, QString::number(p_.display.StakeAfterAdding(p, units)));
    l->adjustSize();
    l->raise();
}

void Round::OnGameStart(const PacketFrame& f) {
    p_.reset.ResetTableView();
    t_.messages.DropNextHandLines();
    t_.state.HandShown.fill(false);
    for (TextLabel* l : t_.form.StakeLabel) l->show();
    for (int p = 0; p < 4; ++p)
        if (t_.state.LookedInHand[p]) ++t_.state.InHandTally;
    SuanfenWindow& sf = p_.records.suanfen();
    for (int p = 0; p < 4; ++p) {
        sf.sf[p]->SetCaption(t_.state.Profiles[p].NickName);
        sf.sf[p]->show();
    }
    t_.state.BaseStake =
        static_cast<int32_t>(uint32_t(f[12]) << 24 | uint32_t(f[13]) << 16 | uint32_t(f[14]) << 8 | f[15]);
    t_.lobby.NotifyLobby(kLobbyHandStarted);
    p_.keepAlive.Stop();
    p_.exitWindows.HideExit();
    t_.transport.Slots.StartClock.Armed = false;
    t_.transport.Slots.TurnClock.Armed = false;
    // Every ready mark was for this hand, the player's own too: the next hand's come anew.
    for (int p = 0; p < 4; ++p) p_.seats.HideReady(p);
    t_.state.GameRunning = true;
    p_.toolbar.HandPlayed = true;
    p_.deal.DealStep = 1;
    const Epoch::Mark table = p_.connection.TableEpoch.Now();
    p_.dealer.StartDeal();
    if (p_.connection.TableEpoch.Moved(table)) return;  // the table was left during the deal
    for (int p = 0; p < 4; ++p) p_.stakes.Set(p, QStringLiteral("10"))->adjustSize();
    t_.state.MyStakeUnits = 10;
}

void Round::OpenHands(const PacketFrame& f, bool stakeCase) {
    if (stakeCase && !p_.notice.IsShown())
        p_.notice.ShowNotice(QStringLiteral("彩池筹码数已达到系统设定数，自动开牌！"));
    for (SeatState& seat : t_.state.Seats)
        for (int d = 0; d < 3; ++d) seat.Cards[d].ImageIndex = static_cast<int16_t>(d);
    for (int entry : {16, 32, 48, 64}) {
        const HandEntry hand(f, entry);
        if (!stakeCase && entry > 32) break;
        if (stakeCase && entry > 16 && hand.SeatByte() == 0) continue;
        const int p = t_.state.PositionOfSeat(hand.SeatByte());
        t_.state.HandShown[p] = true;
        for (int d = 0; d < 3; ++d) {
            const int32_t code = hand.CardCode(d);
            t_.state.Seats[p].Cards[d].Code = code;
            p_.cards.ShowCard(p, d, CardPictureNumber(code));
        }
        p_.cards.SortHand(p);
    }
}

void Round::OnTurnUpdate(const PacketFrame& f) {
    // 1. The coin warning: it only informs.
    switch (CoinWarningFor(p_.display.Coins(), p_.display.StakeNumber(0), t_.state.BaseStake)) {
        case CoinWarning::Exhausted: p_.notice.ShowNotice(QStringLiteral("您现有的金币已无法再继续游戏！")); break;
        case CoinWarning::RunningLow: p_.notice.ShowNotice(QStringLiteral("您的金币快用完了！请谨慎下注！")); break;
        case CoinWarning::None: p_.notice.Hide(); break;
    }
    // 2.-3.
    t_.state.MyTurn = false;
    p_.compare.ComparePending = false;
    const int a = t_.state.PositionOfSeat(f[6]);
    const int n = t_.state.PositionOfSeat(f[12]);
    // 4. The turn clock moves to the next player.
    const double clockAt[4][2] = {{0, 0}, {44, 248}, {346, 110}, {863, 248}};
    auto startClock = [this](double left, double top) {
        t_.transport.Slots.TurnClock.Arm();
        p_.pumpState.TurnClockLast = t_.loop.Now();
        p_.countdown.ShowCountdown(left, top);
    };
    if (n != 0)
        startClock(clockAt[n][0], clockAt[n][1]);
    else  // the local place stays where it was
        startClock(t_.turnClock.Left(), t_.turnClock.Top());
    // 5. The action.
    switch (f[9]) {
        case 1:
            t_.bubbles.HideAll();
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
            break;
        case 2: {
            t_.sound.PlayEffect(QStringLiteral("kanpai.wav"));
            t_.bubbles.HideAll();
            if (n != 0) {
                for (int i = 1; i <= 2; ++i) {
                    t_.cards.MoveTo(n, i, t_.cards.Left(n, 0) + 30 * i * t_.scale.ScaleX, t_.cards.Top(n, i));
                    t_.cards.Raise(n, i);
                }
            }
            t_.bubbles.ShowLook(n);
            t_.state.LookedInHand[n] = true;
            t_.transport.Slots.BubbleClock.Arm();
            t_.state.LastActorPosition = static_cast<int16_t>(n);
            t_.state.HasLooked[n] = true;
            break;
        }
        case 4:
            if (a != 0) {
                p_.chips.AnimateBet(a, f[14]);
                AddToStake(a, f[14]);
            }
            if (f[16] != 0) OpenHands(f, true);
            break;
        case 8: {
            if (a != 0) {
                AddToStake(a, f[14]);
                p_.chips.AnimateBet(a, f[14]);
            }
            std::array<int16_t, 24> cards{};
            for (int i = 0; i < 12; ++i) {
                cards[i] = f[20 + i];
                cards[12 + i] = f[36 + i];
            }
            const int w = t_.state.PositionOfSeat(f[16]);
            const int l = t_.state.PositionOfSeat(f[32]);
            if (t_.state.ActiveCount == 2) OpenHands(f, false);
            if (!p_.faceOff.ShowCompare(w, l, cards)) return;  // the table was left meanwhile
            if (t_.sound.SoundOn && t_.state.ActiveCount > 2) {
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
            const int before = t_.state.ActiveCount--;
            t_.form.Operation[3]->SetPicture(t_.tables.ActionButtonPictures[before == 3 ? 28 : 10]);
            break;
        }
        default: break;
    }
    // 6. The local player's turn.
    if ((f[12] & 0x0F) != t_.state.Seats[0].SeatBit) return;
    if (f[9] == 2 && a == 0) {
        SeatState& me = t_.state.Seats[0];
        t_.state.HandShown[0] = true;
        for (int d = 0; d < 3; ++d) {
            me.Cards[d].Code = ReadCardCode(f, 20 + 4 * d);
            me.Cards[d].ImageIndex = static_cast<int16_t>(d);
        }
        t_.cards.HideHand(0);
        for (int d = 0; d < 3; ++d) {
            t_.cards.SetScaled(0, d);
            p_.cards.ShowCard(0, d, CardPictureNumber(me.Cards[d].Code));
            t_.cards.Show(0, d);
            t_.cards.Raise(0, d);
        }
        p_.cards.SortHand(0);
    }
    p_.actions.OfferTurnActions(f[11], f[15]);
    t_.state.MyTurn = true;
    startClock(490, 452);
}

QString Round::CompareLine(int winner, int loser) const {
    const QString& w = t_.state.Profiles[winner].NickName;
    const QString& l = t_.state.Profiles[loser].NickName;
    if (loser == 0) return QStringLiteral("您与%1比牌，您输了，本局出局。").arg(w);
    if (winner == 0) return QStringLiteral("您与%1比牌，您赢了！").arg(l);
    return QStringLiteral("%1与%2比牌，%2输了。").arg(w, l);
}

void Round::BubbleStep() { t_.bubbles.Hide(t_.state.LastActorPosition); }

}  // namespace sorvik
