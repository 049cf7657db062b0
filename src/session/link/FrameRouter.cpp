#include "session/link/FrameRouter.h"

namespace sorvik {

void FrameRouter::DispatchFrame(const PacketFrame& frame) {
    const uint8_t type = frame[3];
    if (type != ReconnectReply) {
        transport_.SessionTag[0] = frame[260];
        transport_.SessionTag[1] = frame[261];
    }
    guard_.RunGuarded(
        [&] {
            if (handlers_[type]) handlers_[type](frame);
        },
        &frame);
}

}  // namespace sorvik
