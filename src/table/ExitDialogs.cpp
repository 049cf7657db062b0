/*
 * Connects the leave windows to the table. The confirmation is toggled on and off. Confirming ends
 * the hand, tells the server when the socket is connected and returns to the lobby. The message
 * window's OK returns to the lobby too.
 */
#include "table/ExitDialogs.h"

#include "table/MainForm.h"

namespace sorvik {

void ExitDialogs::ShowExitMessage(const QString& text) {
    OtherExitWindow& w = windows_.frmOtherExit();
    w.Label1->SetCaption(text);
    CentreOver(&w, &t_.form);
    t_.form.PlaceClearOfPlay(&w, w.pos());
    w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w.show();
    w.raise();
}

void ExitDialogs::ToggleExitConfirm() {
    notice_.Hide();
    ExitConfirmWindow& w = windows_.frmExit();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    CentreOver(&w, &t_.form);
    t_.form.PlaceClearOfPlay(&w, w.pos());
    w.Label2->setVisible(t_.state.Playing());
    w.show();
    w.raise();
}

void ExitDialogs::ExitConfirmed() {
    t_.state.StopHand();
    // Without a connection nothing is sent, but the lobby is still reached.
    if (connection_.Winsock1.State() == kSocketConnected) {
        t_.transport.Slots.ExitClock.Disarm();
        leave_.SendQuit();
    }
    leave_.ReturnToLobby();
    windows_.frmExit().hide();
}

void ExitDialogs::ExitCancelled() { windows_.frmExit().hide(); }

void ExitDialogs::OtherExitOk() {
    windows_.frmOtherExit().hide();
    leave_.ReturnToLobby();
}

}  // namespace sorvik
