#pragma once
// The link to the game server: the socket Winsock1, the login frame sent on every connect,
// the direct connection and its bounded wait, and where received bytes go.

#include <functional>

#include "game/core/TableState.h"
#include "platform/Epoch.h"
#include "platform/EventLoop.h"
#include "platform/StreamSocket.h"
#include "session/core/CommandLine.h"
#include "session/core/PumpState.h"
#include "session/core/Transport.h"
#include "session/link/Lobby.h"
#include "session/link/SessionHost.h"

namespace sorvik {

constexpr double kConnectWaitSeconds = 30.0;

class Connection {
public:
    Connection(StreamSocket& socket, EventLoop& loop, Transport& transport, PumpState& pump,
               const StartupParameters& params, Lobby& lobby, SessionHost& host);

    // Starts a direct connection to the game server (the pump's connect slot waits for it).
    void ConnectDirect();
    // The connect slot's wait for the socket, events running, then the login frame. A
    // restarted connection restarts the time limit; a teardown meanwhile ends the wait.
    void AwaitConnection();
    void OnDataArrival(const uint8_t* data, size_t size);
    void OnPeerClosed();

    StreamSocket& Winsock1;
    PacketFrame LoginFrame{};  // built once; sent straight to the socket on every connect
    Epoch ConnectEpoch;        // advanced by every connection start, so a wait sees a restart
    Epoch TableEpoch;          // advanced by every teardown, so a wait sees the table go
    // Bytes that arrive while the proxy handshake runs go to the handshake's reader.
    std::function<void()> onHandshakeBytes;

private:
    EventLoop& loop_;
    Transport& transport_;
    PumpState& pump_;
    const StartupParameters& params_;
    Lobby& lobby_;
    SessionHost& host_;
};

}  // namespace sorvik
