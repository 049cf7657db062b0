/*
 * Routes the toolbar's nine buttons, presses on the table and the table keys to the features
 * Toolbar was given. It also makes the rules window once, on demand. Start/continue does the most
 * work. It returns to the lobby from a closed table and ignores presses once ToolbarUsed[2] is
 * set. Otherwise it stops the start clock, resets the view when the table is not yet armed, and
 * sends a frame.
 */
#include "table/Toolbar.h"

#include "session/core/OutboundFrames.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

namespace sorvik {

RulesWindow& Toolbar::Rules() {
    if (!rules_) {
        rules_ = std::make_unique<RulesWindow>(pictures_, t_.tables, t_.scale, &t_.form);
        // The window is centred only when made. Later shows start from wherever it was, moved
        // clear of play.
        CentreOver(rules_.get(), &t_.form);
    }
    return *rules_;
}

void Toolbar::OnToolbarClick(int k) {
    switch (k) {
        case 2: {
            // Start / continue.
            records_.HideHero();
            records_.HideScore();
            if (t_.state.Closed()) {
                leave_.ReturnToLobby();
                return;
            }
            // Once this mark is set, further presses do nothing until something clears it.
            if (toolbar_.ToolbarUsed[2]) return;
            t_.toolbarView.ShowContinuePressed();
            t_.transport.Slots.StartClock.Armed = false;
            t_.turnClock.Hide();
            toolbar_.ToolbarUsed[2] = true;
            toolbar_.HandPlayed = true;
            // The view is reset and the table armed only when it is not armed already, so a second
            // arming never wipes a prepared table.
            if (!t_.state.Armed()) {
                reset_.ResetTableView();
                reset_.ResetForNextHand();
                t_.state.Arm();
            }
            // During a hand the button sends an all-zero frame; otherwise the ready frame.
            t_.transport.SendFrame(t_.state.Playing() ? PacketFrame{} : ReadyFrame(t_.state.Seats[0].SeatBit));
            return;
        }
        case 0: chatBox_.SendChatByButton(); return;
        case 1: chatPanels_.ToggleTalk(); return;
        case 3: settings_.ToggleSettings(); return;
        // Minimising also hides the chat, hero, score and settings windows, so none stays on
        // screen over other windows.
        case 4:
            t_.form.showMinimized();
            chatPanels_.HideTalk();
            records_.HideHero();
            records_.HideScore();
            settings_.Hide();
            return;
        case 5: records_.ToggleScore(); return;
        case 6: records_.ToggleHero(); return;
        case 7: {
            // The rules ship with the game: no network or browser needed.
            RulesWindow& w = Rules();
            if (w.isVisible()) {
                w.hide();
                return;
            }
            // The window is placed from its current position, only moved if it would cover the
            // turn's buttons.
            t_.form.PlaceClearOfPlay(&w, w.pos());
            w.show();
            w.raise();
            return;
        }
        case 8: exitDialogs_.ToggleExitConfirm(); return;
        default: return;
    }
}

void Toolbar::TablePressed() {
    t_.form.FocusTable();
    chatPanels_.HideChatWindows();
    records_.HideScore();
    records_.HideHero();
}

void Toolbar::OnTableKey(int key) {
    // The Alt-then-C tracker sees every key first; Esc and F1 are acted on only when it does not
    // report a completed sequence.
    if (chatPanels_.AltCSequence(key)) {
        chatPanels_.ShowTalk();
    } else if (key == Qt::Key_Escape) {
        exitDialogs_.ToggleExitConfirm();
    } else if (key == Qt::Key_F1) {
        bossKey_.Activate();
    }
}

}  // namespace sorvik
