// The table's pointer feedback, the toolbar, the keys, the window's own events, the player
// card and the sound settings window.

#include <QFileInfo>
#include <QKeyEvent>

#include "chat/ChatWindows.h"
#include "app/TableClient.h"
#include "table/ExitWindows.h"
#include "table/InformationWindow.h"
#include "table/MainForm.h"
#include "table/WebPanel.h"
#include "table/SettingsWindow.h"
#include "results/ResultWindows.h"

namespace sorvik {
namespace {

// The toolbar button's pair of picture entries: normal, hover.
int ToolbarEntry(int k, bool continuePicture) {
    if (k == 2) return continuePicture ? 6 : 4;
    return k <= 1 ? 2 * k : 2 * k + 2;
}

constexpr const char* kRulesPage = "http://www.morvel.com/gameinfo/svk/index.php";

}  // namespace

// ---- Toolbar ----

void TableClient::OnToolbarClick(int k) {
    switch (k) {
        case 2: {
            // Start / continue.
            records_->HideHero();
            records_->HideScore();
            if (state_.TableClosed) {
                ReturnToLobby();
                return;
            }
            if (toolbar_.ToolbarUsed[2]) return;
            form_->AnNiu[2]->SetPicture(pictureTables_.ToolbarPictures[6]);
            form_->AnNiu[2]->show();
            form_->AnNiu[2]->raise();
            transport_.Slots.StartClock.Armed = false;
            form_->Time_Img->hide();
            form_->Number->hide();
            toolbar_.ToolbarUsed[2] = true;
            HandPlayed = true;
            if (!state_.TableArmed) {
                ResetTableView();
                ResetForNextHand();
                state_.TableArmed = true;
            }
            // During a hand the button sends an all-zero frame; otherwise the ready frame.
            transport_.SendFrame(state_.GameRunning ? PacketFrame{} : ReadyFrame(state_.Seats[0].SeatBit));
            return;
        }
        case 0:
            SendChatByButton();
            return;
        case 1:
            ToggleTalk();
            return;
        case 3:
            ToggleSettings();
            return;
        case 4:
            form_->showMinimized();
            chatPanels_->HideTalk();
            records_->HideHero();
            records_->HideScore();
            settings_->Hide();
            return;
        case 5:
            ToggleScore();
            return;
        case 6:
            ToggleHero();
            return;
        case 7:
            seams_.desktop.OpenUrl(QString::fromUtf8(kRulesPage));
            return;
        case 8:
            ToggleExitConfirm();
            return;
        default:
            return;
    }
}

void TableClient::OnToolbarHover(int k) {
    if (ToolbarHover[k]) return;
    ToolbarHover[k] = true;
    const bool cont = k == 2 && form_->AnNiu[2]->PictureId() == pictureTables_.ToolbarPictures[6];
    form_->AnNiu[k]->SetPicture(pictureTables_.ToolbarPictures[ToolbarEntry(k, cont) + 1]);
}

void TableClient::TableMouseMove(bool fromBottomBar) {
    records_->HideSuanfen();
    for (int k = 0; k < 9; ++k) {
        if (!ToolbarHover[k]) continue;
        ToolbarHover[k] = false;
        // The start button shows "start" until a hand was played; the bottom bar always
        // puts back "continue".
        const bool cont = fromBottomBar || HandPlayed;
        form_->AnNiu[k]->SetPicture(pictureTables_.ToolbarPictures[ToolbarEntry(k, cont)]);
    }
    ResetActionHover();
    playerCard_->Hide();
    if (!ChromeHoverClear) OnChromeButton(true, 4);
}

void TableClient::TablePressed() {
    form_->Pic1->setFocus();
    HideChatWindows();
    records_->HideScore();
    records_->HideHero();
}

void TableClient::OnTableKey(int key) {
    if (chatPanels_->AltCSequence(key)) {
        ShowTalk();
    } else if (key == Qt::Key_Escape) {
        ToggleExitConfirm();
    } else if (key == Qt::Key_F1) {
        // The boss key: everything hides, the next restore ends it.
        playerCard_->Hide();
        settings_->Hide();
        exitWindows_->HideExit();
        records_->HideHero();
        records_->HideScore();
        HideChatWindows();
        state_.BossKeyActive = true;
        state_.CountdownReload = 0;
        form_->showMinimized();
        MinimizeLobby();
    }
}

// ---- Action buttons' hover ----

void TableClient::OnActionHover(int k) {
    if (k < 0 || k > 8 || ActionHover[k] || !form_->Operation[k]->isEnabled()) return;
    ActionHover[k] = true;
    sound_.PlayEffect(QStringLiteral("mousemove.wav"));
    const int entry = ActionButtonEntry(k, ButtonLook::Hover, state_.ActiveCount, RaisePending);
    form_->Operation[k]->SetPicture(pictureTables_.ActionButtonPictures[entry]);
}

void TableClient::ResetActionHover() {
    if (SkipHoverReset) {
        SkipHoverReset = false;
        return;
    }
    for (int k = 0; k < 9; ++k) {
        if (!state_.ActionEnabled[k] || !ActionHover[k]) continue;
        ActionHover[k] = false;
        const int entry = ActionButtonEntry(k, ButtonLook::Offered, state_.ActiveCount, RaisePending);
        form_->Operation[k]->SetPicture(pictureTables_.ActionButtonPictures[entry]);
    }
}

// ---- Quick phrase buttons ----

void TableClient::OnPhraseHover(int which) {
    if (PhraseHover[which]) return;
    PhraseHover[which] = true;
    (which == 0 ? form_->imgword1 : form_->imgword2)->SetPicture(508 + which);
}

void TableClient::OnPhraseStripHover() {
    PhraseHover.fill(false);
    form_->imgword1->SetPicture(506);
    form_->imgword2->SetPicture(507);
}

// ---- The window's own frame and events ----

void TableClient::OnChromeButton(bool close, int event) {
    PictureBox* b = close ? form_->ImgClose : form_->ImgMin;
    auto draw = [&](PictureBox* button, bool isClose, int state) {
        button->setPixmap(form_->ChromeButtonPicture(isClose, state));
    };
    switch (event) {
        case 0: draw(b, close, 2); break;
        case 1:
            if (ChromeHoverClear) {
                draw(b, close, 1);
                ChromeHoverClear = false;
            }
            break;
        case 2: draw(b, close, 1); break;
        case 3:
            if (close) {
                ToggleExitConfirm();
            } else {
                form_->showMinimized();
            }
            break;
        case 4:  // the pointer is back on the window
            draw(form_->ImgClose, true, 0);
            draw(form_->ImgMin, false, 0);
            ChromeHoverClear = true;
            break;
    }
}

void TableClient::OnWindowActivated() {
    // Keys typed at an active table go to the chat box.
    if (form_->Chat->isEnabled() && form_->Chat->isVisible()) form_->Chat->setFocus(Qt::ActiveWindowFocusReason);
}

void TableClient::OnWindowMinimized() {
    for (int p = 0; p < 4; ++p)
        if (video_->WindowOpen(p)) video_->CloseVideoWindow(p);
    // Whatever the switches: the music plays with effects off, and a minimised table (the
    // boss key above all) is silent.
    sound_.StopSound();
}

void TableClient::OnWindowRestored() {
    // A restored table takes the screen from the lobby.
    form_->raise();
    MinimizeLobby();
    if (state_.BossKeyActive) {
        state_.BossKeyActive = false;
        state_.CountdownReload = 10;
    }
}

}  // namespace sorvik

namespace sorvik {

// ---- The windows and panels of their own, as the table and the tests reach them ----

SettingsWindow& TableClient::VosSet() { return settings_->VosSet(); }
void TableClient::ToggleSettings() { settings_->ToggleSettings(); }
void TableClient::OnSettingsOption(int k) { settings_->OnSettingsOption(k); }
void TableClient::SettingsAccept() { settings_->SettingsAccept(); }
void TableClient::SettingsCancel() { settings_->SettingsCancel(); }
InformationWindow& TableClient::Information() { return playerCard_->Information(); }
void TableClient::ShowPlayerInfo(int p, bool fromVideo) { playerCard_->ShowPlayerInfo(p, fromVideo); }
void TableClient::OnWebComplete() { news_->OnWebComplete(); }
void TableClient::OnWebError() { news_->OnWebError(); }
void TableClient::LaunchMusicPlayer() { music_->LaunchMusicPlayer(); }

}  // namespace sorvik
