#pragma once
// The fault path of a server frame's handling: any fault restores the lobby and ends the
// program, without a message and without a leave frame.

#include <functional>

#include "session/link/Lobby.h"

namespace sorvik {

class FaultGuard {
public:
    explicit FaultGuard(Lobby& lobby) : lobby_(lobby) {}
    void RunGuarded(const std::function<void()>& handling);

private:
    Lobby& lobby_;
};

}  // namespace sorvik
