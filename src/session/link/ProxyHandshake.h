#pragma once
// Reaching the game server through a SOCKS5 proxy with user-name and password
// authentication: three messages out, three replies judged, then the login frame through the
// tunnel.

#include "platform/Desktop.h"
#include "session/link/Connection.h"

namespace sorvik {

class Pump;

constexpr const char* kProgramTitle = "Sorvik";

class ProxyHandshake {
public:
    ProxyHandshake(Connection& connection, EventLoop& loop, Transport& transport, PumpState& pump,
                   const StartupParameters& params, Lobby& lobby, SessionHost& host, Desktop& desktop, Pump& timer);
    void ConnectViaProxy();
    void SendHandshake(uint8_t step);
    void HandshakeReceived();

private:
    Connection& connection_;
    EventLoop& loop_;
    Transport& transport_;
    PumpState& pump_;
    const StartupParameters& params_;
    Lobby& lobby_;
    SessionHost& host_;
    Desktop& desktop_;
    Pump& timer_;  // started once the tunnel is open
};

}  // namespace sorvik
