// The settlement: the four result frames of a game become the bills, totals, levels,
// result labels, sounds and the countdown to the next game.

#include <cstdint>
#include <cmath>
#include <exception>

#include "results/ResultWindows.h"
#include "results/core/SettlementRules.h"
#include "app/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {

void TableClient::OnGameResult(const PacketFrame& frame) {
    state_.MyStakeUnits = 0;
    ++state_.ResultFramesSinceReset;
    ++state_.ResultFramesTotal;
    form_->Time_Img->hide();
    form_->Number->hide();
    transport_.Slots.TurnClock.Armed = false;
    for (int i = 0; i < 8; ++i) ClearBill(i);
    ShowGameResult(frame);
    if (state_.ResultFramesSinceReset == 1) CollectPot(state_.PositionOfSeat(frame[35]));
}

void TableClient::ShowGameResult(const PacketFrame& frame) {
    TableState& s = state_;
    SettlementState& totals = settlement_;
    if (totals.ResultFrameCount < 0 || totals.ResultFrameCount > 3) totals.ResultFrameCount = 0;
    totals.ResultFrames[totals.ResultFrameCount++] = frame;
    if (totals.ResultFrameCount < 4) return;

    Score();
    HeroWindow& hero = Hero();
    SuanfenWindow& sf = suanfen();
    // 1.-2.
    Step([&] {
        for (PictureBox* img : form_->shanImage) img->hide();
        for (TextLabel* l : hero.sunScore) l->show();
    });
    Step([&] {
        const uint32_t room = uint32_t(frame[8]) << 24 | uint32_t(frame[9]) << 16 |
                              uint32_t(frame[10]) << 8 | frame[11];
        if (room <= 0x7FFFFFFFu) s.BaseStake = static_cast<int32_t>(room);
        for (int p = 0; p < 4; ++p)
            AddBillLine(p, QStringLiteral("房间条数：") + QString::number(room) + QStringLiteral("金币"));
    });
    // 3. Each seat's row.
    for (int r = 0; r < 4; ++r) {
        const PacketFrame& row = totals.ResultFrames[r];
        const int p = s.PositionOfSeat(row[6]);
        SeatProfile& profile = s.Profiles[p];
        const double gross = static_cast<double>(ReadFrameNumber(row, 17, 8));
        const double final = static_cast<double>(ReadFrameNumber(row, 26, 8));
        const QString G = PlainAmount(gross), F = PlainAmount(final);
        Step([&] {
            AddBillLine(p, {});
            AddBillLine(p, {});
            if (row[16] == 1) {
                AddBillLine(p, QStringLiteral("总分：") + G + QStringLiteral("金币"));
                CountGame(profile, true);
            } else {
                CountGame(profile, false);
                AddBillLine(p, (gross != 0 ? QStringLiteral("总分：- ") : QStringLiteral("总分： ")) + G +
                              QStringLiteral("金币"));
            }
            AddBillLine(p, QStringLiteral("-----------"));
        });
        TextLabel* result = form_->StakeLabel[p];
        if (row[25] == 1) {
            Step([&] {
                AddBillLine(p, {});
                AddBillLine(p, QStringLiteral("扣税3%"));
                AddBillLine(p, {});
                AddBillLine(p, QStringLiteral("总分：") + F + QStringLiteral("金币"));
                AddBillLine(p + 4, QStringLiteral("最终分：") + F + QStringLiteral("金币"));
            });
            Step([&] { SettleWin(profile, p == 0, final); });
            Step([&] {
                if (sound_.SoundOn) sound_.PlayEffect(p == 0 ? QStringLiteral("victory.wav") : QStringLiteral("fail.wav"));
            });
            Step([&] { AddHeroLine(p, F); });
            Step([&] {
                totals.CumulativeScore[p] += final;
                hero.sunScore[p]->SetCaption(PlainAmount(totals.CumulativeScore[p]) + QStringLiteral("金币"));
                hero.sunScore[p]->adjustSize();
            });
            Step([&] { AddNet(totals.RunningNet[p], final); });
            Step([&] { sf.sf[p + 4]->SetCaption(" " + F); });
            Step([&] {
                stakeLabels_->Set(p, F);
                result->adjustSize();
                result->show();
                result->raise();
                const double dx[4] = {0, 50, 0, -50}, dy[4] = {-40, 0, 40, 0};
                result->MoveTo(result->Left() + dx[p] * scale_.ScaleX, result->Top() + dy[p] * scale_.ScaleY);
            });
        } else {
            const QString lost = (final != 0 ? QStringLiteral("总分： -") : QStringLiteral("总分： ")) + F +
                                 QStringLiteral("金币");
            Step([&] {
                AddBillLine(p, {});
                AddBillLine(p, {});
                AddBillLine(p, {});
            });
            Step([&] { SettleLoss(profile, p == 0, final); });
            Step([&] {
                AddBillLine(p, lost);
                AddBillLine(p + 4, lost);
            });
            Step([&] { AddHeroLine(p, final != 0 ? "-" + F : F); });
            Step([&] {
                totals.CumulativeScore[p] -= final;
                hero.sunScore[p]->SetCaption(PlainAmount(totals.CumulativeScore[p]) + QStringLiteral("金币"));
                hero.sunScore[p]->adjustSize();
            });
            Step([&] { AddNet(totals.RunningNet[p], -final); });
            Step([&] { sf.sf[p + 4]->SetCaption("-" + F); });
            Step([&] {
                stakeLabels_->Set(p, "-" + F);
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
            form_->Level[p]->SetCaption(title);
            form_->Level[p]->adjustSize();
            form_->Level[p]->raise();
        });
        Step([&] {
            if (p != 0) return;
            seatPanels_->SetCoins(0, PlainAmount(profile.Coins) +
                                         (row[15] == 1 ? QStringLiteral("金币") : QStringLiteral("金条")))
                ->adjustSize();
        });
    }
    // 4.-6.
    Step([&] {
        ++totals.GameCount;
        AddHeroLine(-1, PadLeft(QString::number(totals.GameCount), 12));
    });
    totals.ResultFrameCount = 0;
    Step([&] {
        messageView_->Clear(0);
        SystemMessage(0, QStringLiteral("请点击【继续】按钮继续游戏！"));
        toolbar_.ToolbarUsed[2] = false;
        form_->AnNiu[2]->setEnabled(true);
        s.GameRunning = false;
        s.TableArmed = false;
        messageView_->Clear(1);
        SystemMessage(1, QStringLiteral("游戏将在15秒内开始"));
    });
    // 7. The countdown to the next game.
    Step([&] {
        transport_.Slots.StartClock.Arm();
        pumpState_.StartClockLast = seams_.loop.Now();
        ShowCountdown(485, 288);
    });
    // 8.-9.
    Step([&] {
        for (PictureBox* b : form_->Speak) b->hide();
    });
    Step([&] { SaveGameRecord(totals.GameCount); });
}

}  // namespace sorvik
