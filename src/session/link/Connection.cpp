/*
 * Starts the direct connection, waits for it with events running, sends the login frame once it is
 * up, and passes received bytes to the transport. ConnectEpoch lets a wait notice that a newer
 * connection began, and the connect slot's armed flag lets it notice a teardown.
 */
#include "session/link/Connection.h"

namespace sorvik {

Connection::Connection(StreamSocket& socket, EventLoop& loop, Transport& transport, PumpState& pump,
                       const StartupParameters& params, Lobby& lobby, SessionHost& host)
    : Winsock1(socket), loop_(loop), transport_(transport), pump_(pump), params_(params), lobby_(lobby), host_(host) {}

void Connection::ConnectDirect() {
    Winsock1.SetRemote(params_.ServerHost.toStdString(), params_.ServerPort);
    // A socket that is still open or connecting is closed first, so Connect always starts from the
    // closed state.
    if (Winsock1.State() != kSocketClosed) Winsock1.Close();
    Winsock1.Connect();
    ConnectEpoch.Advance();
}

void Connection::AwaitConnection() {
    while (true) {
        const Epoch::Mark connect = ConnectEpoch.Now();
        loop_.WaitUntil(
            [&] {
                return Winsock1.State() == kSocketConnected || !transport_.Slots.ConnectSlot.Armed ||
                       ConnectEpoch.Moved(connect);
            },
            kConnectWaitSeconds);
        // The disarmed slot is checked first, so a teardown ends the wait even if the socket did
        // connect.
        if (!transport_.Slots.ConnectSlot.Armed) return;
        if (Winsock1.State() == kSocketConnected) break;
        // A newer connection began, so the loop waits again with a fresh mark and the full time
        // limit.
        if (ConnectEpoch.Moved(connect)) continue;
        // No connection within the limit: back to the lobby as after a lost link.
        transport_.Slots.ConnectSlot.Disarm();
        if (!lobby_.LobbyFound()) lobby_.EndProgram(0);
        host_.LeaveToLobby();
        host_.SystemMessage(0, QStringLiteral("连接服务器超时，请重新入座！"));
        return;
    }
    pump_.LoginPending = true;
    lobby_.NotifyLobby(kLobbyConnected);
    Winsock1.SendData(LoginFrame.data(), LoginFrame.size());
    transport_.Slots.ExitClock.Arm();
    transport_.Slots.ConnectSlot.Disarm();
}

void Connection::OnDataArrival(const uint8_t* data, size_t size) {
    if (transport_.AppendInbound(data, size) == AppendResult::Overflow) {
        // The reader fell a whole buffer behind: hand the screen back and stop at once.
        lobby_.RestoreLobby();
        lobby_.EndProgram(1);
    }
    if (!transport_.RingReceive && onHandshakeBytes) onHandshakeBytes();
}

void Connection::OnPeerClosed() { Winsock1.Close(); }

}  // namespace sorvik
