#pragma once
// The send and receive rings, the handshake buffer
// and the pump's slots. Everything is allocated once; no ring operation allocates.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/Frame.h"

namespace sorvik {

constexpr int kRingSize = 34816;  // 128 frames
constexpr int kHandshakeSize = 1024;
constexpr int kMaxPendingFrames = 127;
constexpr int kChatTextLimit = 100;

struct PumpSlot {
    bool Armed = false;
    int16_t Ticks = 0;
    void Arm() {
        Armed = true;
        Ticks = 0;
    }
    void Disarm() {
        Armed = false;
        Ticks = 0;
    }
};

struct PumpSlots {
    PumpSlot SendSlot, ReceiveSlot, ConnectSlot, ChatBlinkSlot, ExitClock, TurnClock, StartClock, BubbleClock;
    template <class F>
    void ForEach(F f) {
        for (PumpSlot* s :
             {&SendSlot, &ReceiveSlot, &ConnectSlot, &ChatBlinkSlot, &ExitClock, &TurnClock, &StartClock, &BubbleClock})
            f(*s);
    }
    void DisarmAll() {
        ForEach([](PumpSlot& s) { s.Armed = false; });
        ExitClock.Ticks = 0;
    }
};

template <int N>
struct ByteRing {
    std::array<uint8_t, N> Data{};
    int Read = 0;
    int Write = 0;
    int Pending() const { return (Write + N - Read) % N; }
    void Reset() { Read = Write = 0; }
};

enum class AppendResult { Stored, Overflow };

struct Transport {
    ByteRing<kRingSize> SendRing;
    ByteRing<kRingSize> ReceiveRing;
    ByteRing<kHandshakeSize> HandshakeBuffer;
    PacketFrame InboundFrame{};
    bool RingReceive = true;
    // The proxy handshake: 0 idle, 1/3/5 a message to send, 2/4/6 waiting for its reply.
    uint8_t HandshakeStep = 0;
    uint16_t SessionTag = 0;  // the server's tag of the last frame, sent back in a reconnect
    QString PendingChatText;
    PumpSlots Slots;

    // Queues one frame (the chat rule for type 19); false when nothing was queued: an empty
    // chat text, or 127 frames already pending.
    bool SendFrame(PacketFrame& frame);
    bool SendFrame(PacketFrame&& frame) { return SendFrame(frame); }
    bool TakeInboundFrame();
    bool TakeOutboundFrame(PacketFrame& out);
    // Stores received bytes in the receive ring, or in the handshake buffer while
    // RingReceive is false. Overflow: the writer caught the reader; the rest is not stored.
    AppendResult AppendInbound(const uint8_t* bytes, size_t size);
    void ResetRings();
    void ResetSendRing() { SendRing.Reset(); }
    // Drops the first bytes of an inbound frame whose rest will never come; whole frames
    // stay.
    void DropPartialInbound();
    void ResetHandshakeBuffer() { HandshakeBuffer.Reset(); }
};

}  // namespace sorvik
