#pragma once
// TimerKeepAlive: a keep-alive frame every 5 seconds while the table waits between hands.

#include <memory>

#include "game/core/TableState.h"
#include "platform/EventLoop.h"
#include "session/core/Transport.h"

namespace sorvik {

class KeepAlive {
public:
    KeepAlive(EventLoop& loop, Transport& transport, const TableState& state);
    void Start() { TimerKeepAlive->Start(); }
    void Stop() { TimerKeepAlive->Stop(); }
    bool KeepAliveRunning() const { return TimerKeepAlive->IsActive(); }
    void KeepAliveTick();

private:
    Transport& transport_;
    const TableState& state_;
    std::unique_ptr<Timer> TimerKeepAlive;
};

}  // namespace sorvik
