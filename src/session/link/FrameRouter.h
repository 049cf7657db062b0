#pragma once
// Where a server frame takes effect: the session tag it carries is kept, then the one handler
// registered for its type runs under the fault guard. The handlers are registered in one
// place, the catalogue of the messages the table acts on.

#include <array>
#include <functional>

#include "session/core/Transport.h"
#include "session/link/FaultGuard.h"

namespace sorvik {

class FrameRouter {
public:
    using Handler = std::function<void(const PacketFrame&)>;
    FrameRouter(Transport& transport, FaultGuard& guard) : transport_(transport), guard_(guard) {}
    // One handler per type, registered once; a type without one is not acted on.
    void Register(msg::Type type, Handler handler) { handlers_[type] = std::move(handler); }
    void DispatchFrame(const PacketFrame& frame);

private:
    Transport& transport_;
    FaultGuard& guard_;
    std::array<Handler, 256> handlers_{};
};

}  // namespace sorvik
