#include "table/Toolbar.h"

#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {
namespace {

constexpr const char* kRulesPage = "http://www.morvel.com/gameinfo/svk/index.php";

}  // namespace

void Toolbar::OnToolbarClick(int k) {
    switch (k) {
        case 2: {
            // Start / continue.
            records_.HideHero();
            records_.HideScore();
            if (t_.state.TableClosed) {
                leave_.ReturnToLobby();
                return;
            }
            if (toolbar_.ToolbarUsed[2]) return;
            t_.toolbarView.ShowContinuePressed();
            t_.transport.Slots.StartClock.Armed = false;
            t_.turnClock.Hide();
            toolbar_.ToolbarUsed[2] = true;
            toolbar_.HandPlayed = true;
            if (!t_.state.TableArmed) {
                reset_.ResetTableView();
                reset_.ResetForNextHand();
                t_.state.TableArmed = true;
            }
            // During a hand the button sends an all-zero frame; otherwise the ready frame.
            t_.transport.SendFrame(t_.state.GameRunning ? PacketFrame{} : ReadyFrame(t_.state.Seats[0].SeatBit));
            return;
        }
        case 0: chatBox_.SendChatByButton(); return;
        case 1: chatPanels_.ToggleTalk(); return;
        case 3: settings_.ToggleSettings(); return;
        case 4:
            t_.form.showMinimized();
            chatPanels_.HideTalk();
            records_.HideHero();
            records_.HideScore();
            settings_.Hide();
            return;
        case 5: records_.ToggleScore(); return;
        case 6: records_.ToggleHero(); return;
        case 7: desktop_.OpenUrl(QString::fromUtf8(kRulesPage)); return;
        case 8: exitDialogs_.ToggleExitConfirm(); return;
        default: return;
    }
}

void Toolbar::TablePressed() {
    t_.form.Pic1->setFocus();
    chatPanels_.HideChatWindows();
    records_.HideScore();
    records_.HideHero();
}

void Toolbar::OnTableKey(int key) {
    if (chatPanels_.AltCSequence(key)) {
        chatPanels_.ShowTalk();
    } else if (key == Qt::Key_Escape) {
        exitDialogs_.ToggleExitConfirm();
    } else if (key == Qt::Key_F1) {
        bossKey_.Activate();
    }
}

}  // namespace sorvik
