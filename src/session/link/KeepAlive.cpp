/*
 * Builds a 5000 ms timer whose tick sends one keep-alive frame carrying seat 0's seat bit. Start
 * and Stop in the header switch the timer on and off; the pump starts it when the link drops in
 * the middle of a hand.
 */
#include "session/link/KeepAlive.h"

#include "session/core/OutboundFrames.h"

namespace sorvik {

KeepAlive::KeepAlive(EventLoop& loop, Transport& transport, const TableState& state)
    : transport_(transport), state_(state), TimerKeepAlive(loop.CreateTimer(5000, [this] { KeepAliveTick(); })) {}

void KeepAlive::KeepAliveTick() { transport_.SendFrame(KeepAliveFrame(state_.Seats[0].SeatBit)); }

}  // namespace sorvik
