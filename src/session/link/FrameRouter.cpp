/*
 * Keeps the session tag from every frame except a reconnect reply, then runs the type's handler
 * under the fault guard. The guard also gets the frame so it can report it.
 */
#include "session/link/FrameRouter.h"

namespace sorvik {

void FrameRouter::DispatchFrame(const PacketFrame& frame) {
    const uint8_t type = TypeOf(frame);
    if (type != msg::ReconnectReply) transport_.SessionTag = SessionTagOf(frame);
    guard_.RunGuarded(
        [&] {
            // The type is a uint8_t, so it always indexes inside the 256 slots. An empty slot just
            // lets the frame pass.
            if (handlers_[type]) handlers_[type](frame);
        },
        &frame);
}

}  // namespace sorvik
