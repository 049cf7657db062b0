#include "game/Seating.h"

#include <QTime>

#include "game/core/HandRules.h"
#include "results/ResultWindows.h"
#include "table/MainForm.h"

namespace sorvik {

QString Clock() {
    const QTime now = QTime::currentTime();
    return QStringLiteral("%1:%2:%3").arg(now.hour()).arg(now.minute()).arg(now.second());
}

void Seating::SetAvatar(int p, int index) {
    const int id = t_.tables.AvatarPictures.at(static_cast<size_t>(index));
    seats_.SetPortrait(p, id);
    records_.Score().Tou[p]->SetPicture(id);
    records_.Hero().Tou[p]->SetPicture(id);
}

void Seating::OnUserInfo(const protocol::UserInfo& info) {
    // The first profile tells the client its own seat.
    const QString& name = info.account;
    Step16(t_.state.ProfileCount, 1);
    if (t_.state.Seats[0].SeatBit == 0) t_.state.Seats[0].SeatBit = info.receiver & 0x0F;
    const int p = t_.state.PositionOfSeat(info.described);
    if (p == 0) toolbar_.ToolbarUsed[2] = false;
    // A player already shown is not seated twice.
    for (int d = 0; d < 4; ++d)
        if (display_.NameShown[d] && t_.state.Seats[d].AccountName == name) return;
    // The fourth player fills the table: it comes to the front.
    const bool fills = t_.state.SeatedCount == 3;
    Step16(t_.state.SeatedCount, 1);
    if (fills) {
        t_.form.showNormal();
        t_.lobby.MinimizeLobby();
        t_.form.activateWindow();
    }
    // The seat, the camera and the profile.
    t_.state.Seats[p].AccountName = name;
    if (p != 0) t_.state.Seats[p].SeatBit = info.described & 0x0F;
    if (p == 0 && !video_.CaptureOn) video_.StartLocalCapture();
    SeatProfile& profile = t_.state.Profiles[p];
    FillProfile(profile, info);
    // The ready mark by coins.
    const int k = profile.Coins >= 60000 ? 2 : profile.Coins >= 20000 ? 1 : 0;
    seats_.SetReadyPicture(p, t_.tables.ReadyPictures[k]);
    if (info.ready) seats_.ShowReady(p);
    // The picture, the name, the coins and the level, here and in the record windows.
    SetAvatar(p, AvatarIndex(profile.FaceId));
    seats_.SetName(p, "[" + profile.Title + "] " + profile.NickName);
    seats_.SetCoins(p, p == 0 ? PlainAmount(profile.Coins) + QStringLiteral("金币") : QStringLiteral("********金币"));
    seats_.SetLevel(p, profile.LevelTitle);
    seats_.FitLabels(p);
    records_.Score().ID[p]->SetCaption(profile.NickName);
    records_.Hero().ID[p]->SetCaption(profile.NickName);
    if (p != 0) video_.ConnectPlayer(p);
    // A full table is made ready for its first hand.
    if (t_.state.SeatedCount == 4 && t_.state.Phase == TablePhase::Open) {
        reset_.ResetTableView();
        reset_.ResetHandState();
        t_.state.Arm();
        messages_.Clear(0);
        messages_.Add(0, QString::fromUtf8(kStartsSoonLine));
    }
    // With every profile in, the record windows may open.
    if (t_.state.ProfileCount == 3) {
        t_.state.ProfileCount = 4;
        toolbar_.ToolbarUsed[5] = false;
        toolbar_.ToolbarUsed[6] = false;
    }
}

void Seating::OnUserQuit(const protocol::UserQuit& quit) {
    const QString& name = quit.account;
    if (name == t_.state.Seats[0].AccountName) t_.lobby.EndProgram(0);  // the server removed us
    t_.transport.Slots.StartClock.Armed = false;
    for (int e = 1; e <= 3; ++e) {
        if (name.isEmpty() || name != t_.state.Seats[e].AccountName) continue;
        t_.state.Disarm();
        Step16(t_.state.SeatedCount, -1);
        seats_.ClearPosition(e);
        messages_.Clear(0);
        messages_.Add(0, t_.state.Profiles[e].NickName + QStringLiteral("退出了游戏 ") + Clock());
        t_.state.ClearSeat(e);
        video_.ClearPositionVideo(e);
    }
    video_.DropPlayer(name);
}

void Seating::OnReadyNotice(const protocol::ReadyNotice& notice) {
    const QString& name = notice.account;
    if (!notice.ready) return;
    for (int e = 0; e < 4; ++e)
        if (display_.NameShown[e] && t_.state.Seats[e].AccountName == name) seats_.ShowReady(e);
    // The others are ready: the table is made ready for the next hand. Continue stays free, so
    // the player can be ready at once instead of waiting for the countdown.
    if (display_.ReadyShown[1] && display_.ReadyShown[2] && display_.ReadyShown[3]) {
        t_.toolbarView.ShowStartButton(true);
        reset_.ResetTableView();
        reset_.ResetHandState();
        t_.state.Arm();
    }
}

}  // namespace sorvik
