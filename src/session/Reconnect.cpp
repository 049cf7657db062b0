// Getting back into a hand after the link was lost: an attempt every 3 seconds with the
// login frame marked as a reconnect, giving up after 21 attempts.

#include "session/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {

constexpr int kReconnectAttemptLimit = 20;

bool TableClient::ReconnectRunning() const { return TimerCount->IsActive(); }

void TableClient::StartReconnect() {
    reconnect_.ReconnectAttempts = 0;
    TimerCount->Start();
}

void TableClient::ReconnectTick() {
    if (Winsock1.State() == kSocketConnected) {
        TimerCount->Stop();
        return;
    }
    if (reconnect_.ReconnectAttempts > kReconnectAttemptLimit) {
        LeaveToLobby();
        TimerCount->Stop();
        ShowExitMessage(QStringLiteral("网络已断开,请退出大厅重新登陆游戏"));
        return;
    }
    if (state_.GameRunning) {
        ++reconnect_.ReconnectAttempts;
        ReconnectAttempt();
        return;
    }
    TimerCount->Stop();  // the hand ended meanwhile
}

void TableClient::ReconnectAttempt() {
    messageView_->Clear(0);
    messageView_->Clear(1);
    SystemMessage(0, QStringLiteral("正在重新连接服务器..."));
    LoginFrame[4] = 28;
    LoginFrame[261] = transport_.SessionTag[0];
    LoginFrame[262] = transport_.SessionTag[1];
    transport_.RingReceive = true;
    Winsock1.Close();
    // The bytes of a frame cut off by the lost link would misalign the new stream.
    transport_.DropPartialInbound();
    if (params_.ProxyType == 0) {
        Winsock1.Connect();
        ConnectEpoch.Advance();
        transport_.Slots.ConnectSlot.Arm();
    } else if (params_.ProxyType == 5) {
        transport_.Slots.ConnectSlot.Disarm();
        ConnectViaProxy();
    }
}

}  // namespace sorvik
