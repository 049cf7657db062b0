#pragma once
// The frames the client builds for the server, each from the local seat bit. The login frame
// is built from the command line (BuildLoginFrame); chat frames get their text when queued.

#include <cstdint>

#include "protocol/Messages.h"

namespace sorvik {

// A player action: 1 give up, 2 look, 4 stake, 8 compare; `value` the stake in units or the
// compare target's seat bit.
PacketFrame ActionFrame(uint8_t seatBit, uint8_t code, uint8_t value);
// Ready for the next hand.
PacketFrame ReadyFrame(uint8_t seatBit);
// The local player leaves the table.
PacketFrame LeaveFrame(uint8_t seatBit);
PacketFrame KeepAliveFrame(uint8_t seatBit);
// A chat line to everyone (addressee 0) or to one seat; the text follows in `PendingChatText`.
PacketFrame ChatFrame(uint8_t seatBit, uint8_t addressee);

}  // namespace sorvik
