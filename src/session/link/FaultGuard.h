#pragma once
// The fault path of a server frame's handling: a fault restores the lobby and ends the
// program, without a message and without a leave frame. A DispatchFault is a refusal the
// program means; any other exception is a bug, logged with the frame's type, and in a strict
// run (SORVIK_STRICT_FAULTS=1: tests, fuzzing) it stops the program at once with the frame.

#include <functional>

#include "game/core/Fault.h"
#include "session/core/Transport.h"
#include "session/link/Lobby.h"

namespace sorvik {

class FaultGuard {
public:
    explicit FaultGuard(Lobby& lobby) : lobby_(lobby) {}
    // `frame`: the frame being handled, named when a bug stops the program (null: none).
    void RunGuarded(const std::function<void()>& handling, const PacketFrame* frame = nullptr);
    bool strict = StrictFaults();  // a test of the shipped path turns it off

private:
    Lobby& lobby_;
};

}  // namespace sorvik
