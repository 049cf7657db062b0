/*
 * Each function wraps one protocol message around the local seat bit and encodes it; ready and
 * leave share one message, told apart by its kind.
 */
#include "session/core/OutboundFrames.h"

namespace sorvik {

PacketFrame ActionFrame(uint8_t seatBit, uint8_t code, uint8_t value) {
    return protocol::PlayerAction{seatBit, code, value}.Encode();
}

PacketFrame ReadyFrame(uint8_t seatBit) {
    return protocol::ReadyOrLeave{seatBit, protocol::ReadyOrLeave::Ready}.Encode();
}

PacketFrame LeaveFrame(uint8_t seatBit) {
    return protocol::ReadyOrLeave{seatBit, protocol::ReadyOrLeave::Leave}.Encode();
}

PacketFrame KeepAliveFrame(uint8_t seatBit) { return protocol::KeepAlive{seatBit}.Encode(); }

// The frame leaves here without text; SendFrame fills it from PendingChatText.
PacketFrame ChatFrame(uint8_t seatBit, uint8_t addressee) {
    protocol::Chat line;
    line.sender = seatBit;
    line.addressee = addressee;
    return line.Encode();
}

}  // namespace sorvik
