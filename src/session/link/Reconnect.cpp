/*
 * Retries a lost link on a 3000 ms timer. StartReconnect zeroes the attempt count and starts the
 * timer. Each tick stops the timer if the socket is connected, gives up after the count passes 20,
 * makes one attempt while a hand is being played, and otherwise stops the timer. An attempt marks
 * the login frame as a reconnect with the current session tag and reopens the socket, either
 * directly or through the proxy.
 */
#include "session/link/Reconnect.h"

#include "platform/EventLog.h"
#include "protocol/Messages.h"

namespace sorvik {

constexpr int kReconnectAttemptLimit = 20;

Reconnect::Reconnect(EventLoop& loop, Connection& connection, ProxyHandshake& proxy, Transport& transport,
                     const TableState& state, const StartupParameters& params, SessionHost& host)
    : connection_(connection),
      proxy_(proxy),
      transport_(transport),
      state_(state),
      params_(params),
      host_(host),
      TimerCount(loop.CreateTimer(3000, [this] { ReconnectTick(); })) {}

void Reconnect::StartReconnect() {
    LogEvent(QStringLiteral("event=reconnect"));
    ReconnectAttempts = 0;
    TimerCount->Start();
}

void Reconnect::ReconnectTick() {
    if (connection_.Winsock1.State() == kSocketConnected) {
        TimerCount->Stop();
        return;
    }
    // The count reaches 21 on the 21st attempt, so the next tick after it gives up: 21 attempts in
    // all, about a minute apart from the first.
    if (ReconnectAttempts > kReconnectAttemptLimit) {
        host_.LeaveToLobby();
        TimerCount->Stop();
        host_.ShowExitMessage(QStringLiteral("网络已断开,请退出大厅重新登陆游戏"));
        return;
    }
    if (state_.Playing()) {
        ++ReconnectAttempts;
        ReconnectAttempt();
        return;
    }
    TimerCount->Stop();  // the hand ended meanwhile
}

void Reconnect::ReconnectAttempt() {
    host_.ClearSystemMessages(0);
    host_.ClearSystemMessages(1);
    host_.SystemMessage(0, QStringLiteral("正在重新连接服务器..."));
    PacketFrame& login = connection_.LoginFrame;
    // Marks the frame before the socket is reopened, so that the login sent after the connect is
    // the reconnect version.
    protocol::Login::MarkReconnect(login, transport_.SessionTag);
    transport_.RingReceive = true;
    connection_.Winsock1.Close();
    // The bytes of a frame cut off by the lost link would misalign the new stream.
    transport_.DropPartialInbound();
    if (params_.ProxyType == 0) {
        // Direct connect: arming ConnectSlot lets the pump finish the connection on its 4-tick
        // check.
        connection_.Winsock1.Connect();
        connection_.ConnectEpoch.Advance();
        transport_.Slots.ConnectSlot.Arm();
    } else if (params_.ProxyType == 5) {
        // Through the proxy, ConnectViaProxy waits for the socket and runs the handshake itself,
        // so the pump's connect slot is disarmed.
        transport_.Slots.ConnectSlot.Disarm();
        proxy_.ConnectViaProxy();
    }
}

}  // namespace sorvik
