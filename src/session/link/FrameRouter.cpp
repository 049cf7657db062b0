#include "session/link/FrameRouter.h"

namespace sorvik {

void FrameRouter::DispatchFrame(const PacketFrame& frame) {
    const uint8_t type = TypeOf(frame);
    if (type != msg::ReconnectReply) {
        const uint16_t tag = SessionTagOf(frame);
        transport_.SessionTag[0] = uint8_t(tag & 0xFF);
        transport_.SessionTag[1] = uint8_t(tag >> 8);
    }
    guard_.RunGuarded(
        [&] {
            if (handlers_[type]) handlers_[type](frame);
        },
        &frame);
}

}  // namespace sorvik
