#include "session/core/OutboundFrames.h"

namespace sorvik {

PacketFrame GameFrame(uint8_t type, uint8_t seatBit) {
    PacketFrame f{};
    f[3] = type;
    f[6] = seatBit;
    return f;
}

PacketFrame ActionFrame(uint8_t seatBit, uint8_t code, uint8_t value) {
    PacketFrame f = GameFrame(kActionFrame, seatBit);
    f[9] = code;
    f[15] = value;
    return f;
}

PacketFrame ReadyFrame(uint8_t seatBit) {
    PacketFrame f = GameFrame(kReadyOrLeave, seatBit);
    f[15] = 1;
    return f;
}

PacketFrame LeaveFrame(uint8_t seatBit) { return GameFrame(kReadyOrLeave, seatBit); }

PacketFrame KeepAliveFrame(uint8_t seatBit) { return GameFrame(kKeepAlive, seatBit); }

}  // namespace sorvik
