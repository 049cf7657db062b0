/*
 * Carries out the lobby's orders to the table window through TableWindowProc. kLobbyStatus and
 * kLobbyConnected are answered with the table's state; when not playing, kLobbyConnected also ends
 * the table. A reconnect opens a direct or proxied connection by the startup proxy type and resets
 * the start button, turn clock and camera, and system commands restore or minimise the form.
 * Ending a table sends the quit frame only while the socket is connected, and tears the table down
 * either way.
 */
#include "app/LobbyOrders.h"

#include "table/MainForm.h"

namespace sorvik {

void LobbyOrders::ConnectDirect() {
    connection_.ConnectDirect();
    pump_.StartPump();
    t_.transport.Slots.ConnectSlot.Arm();
}

void LobbyOrders::LobbyOrderedExit() {
    if (connection_.Winsock1.State() == kSocketConnected) {
        t_.transport.Slots.ExitClock.Disarm();
        leave_.SendQuit();
    }
    leave_.TeardownTable();
}

void LobbyOrders::TableWindowProc(uint32_t message, uint32_t wParam, uint32_t) {
    switch (message) {
        case kLobbyStatus:
            if (t_.lobby.LobbyFound()) t_.lobby.NotifyLobby(t_.state.Playing() ? kLobbyStatus : kLobbyExit);
            return;
        case kLobbyConnected:
            if (!t_.lobby.LobbyFound()) return;
            if (pumpState_.LoginPending) {
                t_.lobby.NotifyLobby(kLobbyLoginPending);
            } else if (t_.state.Playing()) {
                t_.lobby.NotifyLobby(kLobbyStatus);
            } else {
                LobbyOrderedExit();
                t_.lobby.NotifyLobby(kLobbyExit);
            }
            return;
        case kLobbyExit: LobbyOrderedExit(); return;
        case kLobbyReconnect:
            t_.transport.RingReceive = true;
            // Only proxy types 0 and 5 reconnect; any other type still resets the toolbar, clock
            // and camera.
            if (params_.ProxyType == 0) {
                ConnectDirect();
            } else if (params_.ProxyType == 5) {
                t_.transport.Slots.ConnectSlot.Disarm();
                proxy_.ConnectViaProxy();
            }
            toolbar_.ToolbarUsed[2] = false;
            t_.toolbarView.ShowStartButton(false);
            t_.turnClock.Hide();
            video_.StartLocalCapture();  // back at a table: the camera again
            return;
        case kWmSysCommand:
            if (wParam == kScRestore) {
                t_.form.showNormal();
                t_.form.raise();
                t_.form.activateWindow();
            } else if (wParam == kScMinimize) {
                t_.form.showMinimized();
            }
            return;
        default: return;
    }
}

}  // namespace sorvik
