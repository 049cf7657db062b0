#include "results/Settlement.h"

#include <cmath>
#include <cstdint>

#include "game/core/Fault.h"
#include "platform/EventLog.h"
#include "results/ResultWindows.h"
#include "results/core/SettlementRules.h"
#include "table/MainForm.h"

namespace sorvik {

void Settlement::OnGameResult(const PacketFrame& frame) {
    t_.state.MyStakeUnits = 0;
    ++t_.state.ResultFramesSinceReset;
    ++t_.state.ResultFramesTotal;
    t_.turnClock.Hide();
    t_.transport.Slots.TurnClock.Armed = false;
    for (int i = 0; i < 8; ++i) records_.ClearBill(i);
    ShowGameResult(frame);
    if (t_.state.ResultFramesSinceReset == 1) chips_.CollectPot(t_.state.PositionOfSeat(frame[35]));
}

void Settlement::ShowGameResult(const PacketFrame& frame) {
    TableState& s = t_.state;
    SettlementState& totals = settlement_;
    if (totals.ResultFrameCount < 0 || totals.ResultFrameCount > 3) totals.ResultFrameCount = 0;
    totals.ResultFrames[totals.ResultFrameCount++] = frame;
    if (totals.ResultFrameCount < 4) return;

    records_.Score();
    HeroWindow& hero = records_.Hero();
    SuanfenWindow& sf = records_.suanfen();
    // 1.-2.
    Step([&] {
        for (PictureBox* img : t_.form.shanImage) img->hide();
        for (TextLabel* l : hero.sunScore) l->show();
    });
    Step([&] {
        const uint32_t room =
            uint32_t(frame[8]) << 24 | uint32_t(frame[9]) << 16 | uint32_t(frame[10]) << 8 | frame[11];
        if (room <= 0x7FFFFFFFu) s.BaseStake = static_cast<int32_t>(room);
        for (int p = 0; p < 4; ++p)
            records_.AddBillLine(p, QStringLiteral("房间条数：") + QString::number(room) + QStringLiteral("金币"));
    });
    // 3. Each seat's row.
    std::array<QString, 4> outcome;  // for the hand's summary
    for (int r = 0; r < 4; ++r) {
        const PacketFrame& row = totals.ResultFrames[r];
        const int p = s.PositionOfSeat(row[6]);
        SeatProfile& profile = s.Profiles[p];
        const double gross = static_cast<double>(ReadFrameNumber(row, 17, 8));
        const double final = static_cast<double>(ReadFrameNumber(row, 26, 8));
        const QString G = PlainAmount(gross), F = PlainAmount(final);
        outcome[p] = (row[25] == 1 ? QStringLiteral("赢 ")
                      : final != 0 ? QStringLiteral("输 ")
                                   : QString()) +
                     F + QStringLiteral("金币");
        Step([&] {
            records_.AddBillLine(p, {});
            records_.AddBillLine(p, {});
            if (row[16] == 1) {
                records_.AddBillLine(p, QStringLiteral("总分：") + G + QStringLiteral("金币"));
                CountGame(profile, true);
            } else {
                CountGame(profile, false);
                records_.AddBillLine(p, (gross != 0 ? QStringLiteral("总分：- ") : QStringLiteral("总分： ")) + G +
                                            QStringLiteral("金币"));
            }
            records_.AddBillLine(p, QStringLiteral("-----------"));
        });
        TextLabel* result = t_.form.StakeLabel[p];
        if (row[25] == 1) {
            Step([&] {
                records_.AddBillLine(p, {});
                records_.AddBillLine(p, QStringLiteral("扣税3%"));
                records_.AddBillLine(p, {});
                records_.AddBillLine(p, QStringLiteral("总分：") + F + QStringLiteral("金币"));
                records_.AddBillLine(p + 4, QStringLiteral("最终分：") + F + QStringLiteral("金币"));
            });
            Step([&] { SettleWin(profile, p == 0, final); });
            Step([&] {
                if (t_.sound.SoundOn)
                    t_.sound.PlayEffect(p == 0 ? QStringLiteral("victory.wav") : QStringLiteral("fail.wav"));
            });
            Step([&] { records_.AddHeroLine(p, F); });
            Step([&] {
                totals.CumulativeScore[p] += final;
                hero.sunScore[p]->SetCaption(PlainAmount(totals.CumulativeScore[p]) + QStringLiteral("金币"));
                hero.sunScore[p]->adjustSize();
            });
            Step([&] { AddNet(totals.RunningNet[p], final); });
            Step([&] { sf.sf[p + 4]->SetCaption(" " + F); });
            Step([&] {
                stakeLabels_.Set(p, F);
                result->adjustSize();
                result->show();
                result->raise();
                const double dx[4] = {0, 50, 0, -50}, dy[4] = {-40, 0, 40, 0};
                result->MoveTo(result->Left() + dx[p] * t_.scale.ScaleX, result->Top() + dy[p] * t_.scale.ScaleY);
            });
        } else {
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
            Step([&] {
                totals.CumulativeScore[p] -= final;
                hero.sunScore[p]->SetCaption(PlainAmount(totals.CumulativeScore[p]) + QStringLiteral("金币"));
                hero.sunScore[p]->adjustSize();
            });
            Step([&] { AddNet(totals.RunningNet[p], -final); });
            Step([&] { sf.sf[p + 4]->SetCaption("-" + F); });
            Step([&] {
                stakeLabels_.Set(p, "-" + F);
                result->adjustSize();
                result->show();
                result->raise();
            });
        }
        Step([&] {
            const int32_t net = totals.RunningNet[p];
            sf.sf[p + 8]->SetCaption(net >= 1 ? " " + QString::number(net) : QString::number(net));
        });
        Step([&] {
            const QString title = LevelTitle(row[91]);
            if (title.isEmpty()) return;
            t_.form.Level[p]->SetCaption(title);
            t_.form.Level[p]->adjustSize();
            t_.form.Level[p]->raise();
        });
        Step([&] {
            if (p != 0) return;
            seatPanels_
                .SetCoins(0,
                          PlainAmount(profile.Coins) + (row[15] == 1 ? QStringLiteral("金币") : QStringLiteral("金条")))
                ->adjustSize();
        });
    }
    // 4.-6.
    Step([&] {
        ++totals.GameCount;
        LogEvent(QStringLiteral("event=hand_settled game=%1 seat=%2 coins=%3")
                     .arg(totals.GameCount)
                     .arg(static_cast<int>(BitIndex(s.Seats[0].SeatBit)))
                     .arg(PlainAmount(s.Profiles[0].Coins)));
        records_.AddHeroLine(-1, PadLeft(QString::number(totals.GameCount), 12));
    });
    totals.ResultFrameCount = 0;
    Step([&] {
        messages_.Clear(0);
        messages_.Add(0, QString::fromUtf8(kContinueLine));
        toolbar_.ToolbarUsed[2] = false;
        t_.toolbarView.EnableStartButton(true);
        s.GameRunning = false;
        s.TableArmed = false;
        messages_.Clear(1);
        messages_.Add(1, QString::fromUtf8(kStartsSoonLine));
    });
    // 7. The countdown to the next game.
    Step([&] {
        t_.transport.Slots.StartClock.Arm();
        pumpState_.StartClockLast = t_.loop.Now();
        countdown_.ShowCountdown(485, 288);
    });
    Step([&] { ShowHandSummary(outcome); });
    // 8.-9.
    Step([&] { t_.bubbles.HideAll(); });
    Step([&] { records_.SaveGameRecord(totals.GameCount); });
}

void Settlement::ShowHandSummary(const std::array<QString, 4>& outcome) {
    MainForm& f = t_.form;
    for (int p = 0; p < 4; ++p) {
        const TableState& s = t_.state;
        QStringList cards;
        if (s.HandShown[p])
            for (int d = 0; d < 3; ++d) cards << CardText(s.Seats[p].Cards[d].Code);
        const bool seated = !s.Profiles[p].NickName.isEmpty();
        f.SummaryRow[p][0]->SetCaption(s.Profiles[p].NickName);
        f.SummaryRow[p][1]->SetCaption(seated ? outcome[p] : QString());
        f.SummaryRow[p][2]->SetCaption(!seated           ? QString()
                                       : cards.isEmpty() ? QStringLiteral("未亮牌")
                                                         : cards.join(QLatin1Char(' ')));
    }
    f.HandSummary->show();
    f.HandSummary->raise();
}

}  // namespace sorvik
