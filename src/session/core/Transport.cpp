#include "session/core/Transport.h"

#include <algorithm>

#include "protocol/Messages.h"

namespace sorvik {

bool Transport::SendFrame(PacketFrame& frame) {
    if (TypeOf(frame) == msg::Chat) {
        if (PendingChatText.isEmpty()) return false;
        protocol::Chat::PutText(frame, PendingChatText.left(kChatTextLimit));
        PendingChatText.clear();
    }
    if (SendRing.Pending() / kFrameSize >= kMaxPendingFrames) return false;
    // The send ring only ever holds whole frames, so a frame never wraps.
    std::copy(frame.begin(), frame.end(), SendRing.Data.begin() + SendRing.Write);
    SendRing.Write = (SendRing.Write + kFrameSize) % kRingSize;
    Slots.SendSlot.Arm();
    return true;
}

bool Transport::TakeInboundFrame() {
    if (ReceiveRing.Pending() < kFrameSize) return false;
    // The read index moves in whole frames and the ring holds 128 of them, so a frame never
    // straddles the end.
    std::copy_n(ReceiveRing.Data.begin() + ReceiveRing.Read, kFrameSize, InboundFrame.begin());
    ReceiveRing.Read = (ReceiveRing.Read + kFrameSize) % kRingSize;
    return true;
}

bool Transport::TakeOutboundFrame(PacketFrame& out) {
    if (SendRing.Pending() < kFrameSize) return false;
    std::copy_n(SendRing.Data.begin() + SendRing.Read, kFrameSize, out.begin());
    SendRing.Read = (SendRing.Read + kFrameSize) % kRingSize;
    return true;
}

namespace {

// Copies bytes into a ring at its write index; Overflow when the writer reaches the reader,
// in which case only the bytes up to that point are stored.
template <int N>
AppendResult StoreBytes(ByteRing<N>& ring, const uint8_t* bytes, size_t size) {
    const size_t room = static_cast<size_t>(N - 1 - ring.Pending());
    const bool overflow = size > room;
    size_t left = overflow ? room + 1 : size;
    while (left > 0) {
        const size_t chunk = std::min(left, static_cast<size_t>(N - ring.Write));
        std::copy_n(bytes, chunk, ring.Data.begin() + ring.Write);
        ring.Write = static_cast<int>((ring.Write + chunk) % N);
        bytes += chunk;
        left -= chunk;
    }
    return overflow ? AppendResult::Overflow : AppendResult::Stored;
}

}  // namespace

AppendResult Transport::AppendInbound(const uint8_t* bytes, size_t size) {
    if (!RingReceive) return StoreBytes(HandshakeBuffer, bytes, size);
    if (StoreBytes(ReceiveRing, bytes, size) == AppendResult::Overflow) return AppendResult::Overflow;
    Slots.ReceiveSlot.Arm();
    return AppendResult::Stored;
}

void Transport::DropPartialInbound() {
    const int whole = ReceiveRing.Pending() / kFrameSize * kFrameSize;
    ReceiveRing.Write = (ReceiveRing.Read + whole) % kRingSize;
}

void Transport::ResetRings() {
    SendRing.Reset();
    ReceiveRing.Reset();
}

}  // namespace sorvik
