/*
 * Turns the four per-seat result frames of a game into the settled hand. OnGameResult resets the
 * turn state on each frame and passes the frame to ShowGameResult, which buffers it. On the fourth
 * frame, ShowSeatResult runs for each buffered row and hands the amount to ShowWin or ShowLoss,
 * which both use AddToTotals. FinishHand then counts, logs and saves the hand and starts the
 * next-game countdown. Most work is wrapped in separate Step calls, so bills, coins, totals,
 * labels and sounds update independently.
 */
#include "results/Settlement.h"

#include <cmath>
#include <cstdint>

#include "game/core/Fault.h"
#include "platform/EventLog.h"
#include "results/ResultWindows.h"
#include "results/core/SettlementRules.h"
#include "table/MainForm.h"

namespace sorvik {

void Settlement::OnGameResult(const protocol::GameResult& result) {
    t_.state.MyStakeUnits = 0;
    ++t_.state.ResultFramesSinceReset;
    ++t_.state.ResultFramesTotal;
    t_.turnClock.Hide();
    t_.transport.Slots.TurnClock.Armed = false;
    // All eight bill lists are emptied on every frame; lines are only added once all four frames
    // are in.
    for (int i = 0; i < 8; ++i) records_.ClearBill(i);
    ShowGameResult(result);
    // Only the first frame since the reset flies the pot, and it goes to the position of that
    // frame's winner seat.
    if (t_.state.ResultFramesSinceReset == 1) chips_.CollectPot(t_.state.PositionOfSeat(result.winner));
}

void Settlement::ShowGameResult(const protocol::GameResult& result) {
    SettlementState& totals = settlement_;
    // A count outside 0..3 is treated as a fresh game, so the store below stays within the four
    // slots.
    if (totals.ResultFrameCount < 0 || totals.ResultFrameCount > 3) totals.ResultFrameCount = 0;
    totals.ResultFrames[totals.ResultFrameCount++] = result;
    if (totals.ResultFrameCount < 4) return;

    records_.Score();
    HeroWindow& hero = records_.Hero();
    // The settled hand replaces the running stakes and the winner's sums.
    Step([&] {
        t_.form.HideWinnerSums();
        for (TextLabel* l : hero.sunScore) l->show();
    });
    Step([&] {
        // The room stake comes from the fourth frame. A value above INT32_MAX is still listed in
        // every bill but leaves BaseStake unchanged.
        const uint32_t room = result.baseStake;
        if (room <= 0x7FFFFFFFu) t_.state.BaseStake = static_cast<int32_t>(room);
        for (int p = 0; p < 4; ++p)
            records_.AddBillLine(p, QStringLiteral("房间条数：") + QString::number(room) + QStringLiteral("金币"));
    });
    std::array<QString, 4> outcome;  // for the hand's summary
    // Rows run in arrival order, not seat order, and each row maps its own seat to a position.
    for (const protocol::GameResult& row : totals.ResultFrames) ShowSeatResult(row, outcome);
    FinishHand(outcome);
}

void Settlement::ShowSeatResult(const protocol::GameResult& row, std::array<QString, 4>& outcome) {
    TableState& s = t_.state;
    SettlementState& totals = settlement_;
    SuanfenWindow& sf = records_.suanfen();
    const int p = s.PositionOfSeat(row.seat);
    SeatProfile& profile = s.Profiles[p];
    const double gross = static_cast<double>(row.gross);
    const double final = static_cast<double>(row.final);
    const QString G = PlainAmount(gross), F = PlainAmount(final);
    // gained picks the summary's wording: a win prefix, a loss prefix only for a nonzero amount,
    // and otherwise none.
    outcome[p] = (row.gained == 1 ? QStringLiteral("赢 ")
                  : final != 0    ? QStringLiteral("输 ")
                                  : QString()) +
                 F + QStringLiteral("金币");
    Step([&] {
        records_.AddBillLine(p, {});
        records_.AddBillLine(p, {});
        // won decides the gross line and the win/loss count, while gained below decides which
        // settlement runs, so the two flags are handled separately.
        if (row.won == 1) {
            records_.AddBillLine(p, QStringLiteral("总分：") + G + QStringLiteral("金币"));
            CountGame(profile, true);
        } else {
            CountGame(profile, false);
            records_.AddBillLine(
                p, (gross != 0 ? QStringLiteral("总分：- ") : QStringLiteral("总分： ")) + G + QStringLiteral("金币"));
        }
        records_.AddBillLine(p, QStringLiteral("-----------"));
    });
    if (row.gained == 1)
        ShowWin(p, final);
    else
        ShowLoss(p, final);
    Step([&] {
        const int32_t net = totals.RunningNet[p];
        // This is column three of the score table; positive nets get a leading space where
        // negatives have their minus sign.
        sf.sf[p + 8]->SetCaption(net >= 1 ? " " + QString::number(net) : QString::number(net));
    });
    Step([&] {
        const QString title = LevelTitle(row.level);
        // A level outside 1..40 leaves the seat's level label as it is.
        if (title.isEmpty()) return;
        TextLabel* level = seatPanels_.SetLevel(p, title);
        level->adjustSize();
        level->raise();
    });
    Step([&] {
        // Only position 0, the local player, has its coins shown; currency 1 and any other value
        // get different units.
        if (p != 0) return;
        seatPanels_
            .SetCoins(
                0, PlainAmount(profile.Coins) + (row.currency == 1 ? QStringLiteral("金币") : QStringLiteral("金条")))
            ->adjustSize();
    });
}

void Settlement::AddToTotals(int p, double change) {
    SettlementState& totals = settlement_;
    Step([&] {
        // The cumulative score is a double, while the running net is a 32-bit integer that AddNet
        // leaves unchanged on overflow. They are separate steps, so one failing does not skip the
        // other.
        totals.CumulativeScore[p] += change;
        HeroWindow& hero = records_.Hero();
        hero.sunScore[p]->SetCaption(PlainAmount(totals.CumulativeScore[p]) + QStringLiteral("金币"));
        hero.sunScore[p]->adjustSize();
    });
    Step([&] { AddNet(totals.RunningNet[p], change); });
}

void Settlement::ShowWin(int p, double final) {
    SeatProfile& profile = t_.state.Profiles[p];
    SuanfenWindow& sf = records_.suanfen();
    const QString F = PlainAmount(final);
    Step([&] {
        records_.AddBillLine(p, {});
        records_.AddBillLine(p, QStringLiteral("扣税3%"));
        records_.AddBillLine(p, {});
        records_.AddBillLine(p, QStringLiteral("总分：") + F + QStringLiteral("金币"));
        // p + 4 is this position's final-result line under its bill.
        records_.AddBillLine(p + 4, QStringLiteral("最终分：") + F + QStringLiteral("金币"));
    });
    Step([&] { SettleWin(profile, p == 0, final); });
    Step([&] {
        // The local player hears the victory sound on its own win and the fail sound when another
        // position wins.
        if (t_.sound.SoundOn) t_.sound.PlayEffect(p == 0 ? QStringLiteral("victory.wav") : QStringLiteral("fail.wav"));
    });
    Step([&] { records_.AddHeroLine(p, F); });
    AddToTotals(p, final);
    Step([&] { sf.sf[p + 4]->SetCaption(" " + F); });
    Step([&] {
        TextLabel* result = stakeLabels_.Set(p, F);
        result->adjustSize();
        result->show();
        result->raise();
        const geometry::Point shift = geometry::kWinnerLabelShift[p];
        // The winner's label is offset from its place by a per-position shift multiplied by the
        // layout scale.
        result->MoveTo(result->Left() + shift.x * t_.scale.ScaleX, result->Top() + shift.y * t_.scale.ScaleY);
    });
}

void Settlement::ShowLoss(int p, double final) {
    SeatProfile& profile = t_.state.Profiles[p];
    SuanfenWindow& sf = records_.suanfen();
    const QString F = PlainAmount(final);
    const QString lost =
        (final != 0 ? QStringLiteral("总分： -") : QStringLiteral("总分： ")) + F + QStringLiteral("金币");
    Step([&] {
        records_.AddBillLine(p, {});
        records_.AddBillLine(p, {});
        records_.AddBillLine(p, {});
    });
    Step([&] { SettleLoss(profile, p == 0, final); });
    Step([&] {
        records_.AddBillLine(p, lost);
        records_.AddBillLine(p + 4, lost);
    });
    Step([&] { records_.AddHeroLine(p, final != 0 ? "-" + F : F); });
    // Losses enter the totals negated, so a loss of 30 subtracts 30 from both the cumulative score
    // and the running net.
    AddToTotals(p, -final);
    Step([&] { sf.sf[p + 4]->SetCaption("-" + F); });
    Step([&] {
        TextLabel* result = stakeLabels_.Set(p, "-" + F);
        result->adjustSize();
        result->show();
        result->raise();
    });
}

void Settlement::FinishHand(const std::array<QString, 4>& outcome) {
    TableState& s = t_.state;
    SettlementState& totals = settlement_;
    // The hand is counted, logged and listed in the history.
    Step([&] {
        // The incremented count numbers this hand in the log, the history line and the saved
        // record.
        ++totals.GameCount;
        LogEvent(QStringLiteral("event=hand_settled game=%1 seat=%2 coins=%3")
                     .arg(totals.GameCount)
                     .arg(static_cast<int>(BitIndex(s.Seats[0].SeatBit)))
                     .arg(PlainAmount(s.Profiles[0].Coins)));
        records_.AddHeroLine(-1, PadLeft(QString::number(totals.GameCount), 12));
    });
    // This reset sits outside any step, so the next game's frames start from slot 0 even if a step
    // faults.
    totals.ResultFrameCount = 0;
    Step([&] {
        messages_.Clear(0);
        messages_.Add(0, QString::fromUtf8(kContinueLine));
        toolbar_.ToolbarUsed[2] = false;
        t_.toolbarView.EnableStartButton(true);
        s.EndHand();
        messages_.Clear(1);
        messages_.Add(1, QString::fromUtf8(kStartsSoonLine));
    });
    // The countdown to the next game.
    Step([&] {
        t_.transport.Slots.StartClock.Arm();
        // Starting from now makes the pump's next-game clock wait a full second before its first
        // decrement.
        pumpState_.StartClockLast = t_.loop.Now();
        countdown_.ShowCountdown(485, 288);
    });
    Step([&] { ShowHandSummary(outcome); });
    Step([&] { t_.bubbles.HideAll(); });
    Step([&] { records_.SaveGameRecord(totals.GameCount); });
}

void Settlement::ShowHandSummary(const std::array<QString, 4>& outcome) {
    for (int p = 0; p < 4; ++p) {
        const TableState& s = t_.state;
        QStringList cards;
        if (s.HandShown[p])
            for (int d = 0; d < 3; ++d) cards << CardText(s.Seats[p].Cards[d].Code);
        const bool seated = !s.Profiles[p].NickName.isEmpty();
        // An empty nickname marks an empty seat, whose outcome and cards are left blank; a seated
        // player with no shown cards gets the placeholder text.
        summary_.SetRow(p, s.Profiles[p].NickName, seated ? outcome[p] : QString(),
                        !seated           ? QString()
                        : cards.isEmpty() ? QStringLiteral("未亮牌")
                                          : cards.join(QLatin1Char(' ')));
    }
    summary_.Show();
}

}  // namespace sorvik
