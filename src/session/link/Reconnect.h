#pragma once
// Getting back into a hand after the link was lost: TimerCount makes an attempt every 3
// seconds with the login frame marked as a reconnect, and gives up after 21 attempts.

#include <memory>

#include "session/link/ProxyHandshake.h"

namespace sorvik {

class Reconnect {
public:
    Reconnect(EventLoop& loop, Connection& connection, ProxyHandshake& proxy, Transport& transport,
              const TableState& state, const StartupParameters& params, SessionHost& host);
    void StartReconnect();
    void ReconnectTick();
    void ReconnectAttempt();
    bool ReconnectRunning() const { return TimerCount->IsActive(); }
    int16_t ReconnectAttempts = 0;

private:
    Connection& connection_;
    ProxyHandshake& proxy_;
    Transport& transport_;
    const TableState& state_;
    const StartupParameters& params_;
    SessionHost& host_;
    std::unique_ptr<Timer> TimerCount;  // on the hidden reconnect window
};

}  // namespace sorvik
