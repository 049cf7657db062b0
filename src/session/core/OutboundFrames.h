#pragma once
// The frames the client builds for the server, each from the local seat bit. The login frame
// is built from the command line (BuildLoginFrame); chat frames carry their text separately.

#include <cstdint>

#include "session/core/Transport.h"

namespace sorvik {

// A zeroed frame: byte 3 the type, byte 6 the local seat bit.
PacketFrame GameFrame(uint8_t type, uint8_t seatBit);
// [9] the action code (1 give up, 2 look, 4 stake, 8 compare), [15] the stake in units or
// the compare target's seat bit.
PacketFrame ActionFrame(uint8_t seatBit, uint8_t code, uint8_t value);
// Type 16 with [15] = 1: ready for the next hand.
PacketFrame ReadyFrame(uint8_t seatBit);
// Type 16 with [15] = 0: the local player leaves the table.
PacketFrame LeaveFrame(uint8_t seatBit);
// Type 24, nothing else.
PacketFrame KeepAliveFrame(uint8_t seatBit);

}  // namespace sorvik
