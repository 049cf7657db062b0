#pragma once
// Tests read and build frames through the protocol's messages: `As<M>(f)` is the message a
// frame has to be. The few deliberately odd frames (no message's shape) are built here by
// name, so no test pokes a frame's bytes by place.

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "protocol/Messages.h"

namespace sorvik {

// The message `f` has to be; a frame that is not one fails the test and gives a default one.
template <class M>
M As(const PacketFrame& f) {
    const protocol::Decoded<M> d = M::Decode(f);
    if (d) return *d;
    ADD_FAILURE() << "frame of type " << int(TypeOf(f)) << ": " << d.reason;
    return M{};
}

// A frame as the bytes a process sent or receives, and back (a short array is zero-filled).
inline QByteArray BytesOf(const PacketFrame& f) {
    return QByteArray(reinterpret_cast<const char*>(f.data()), kFrameSize);
}
inline PacketFrame FrameOf(const QByteArray& bytes) {
    PacketFrame f{};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kFrameSize), f.begin());
    return f;
}

// The frame carries nothing its message does not say: written again from what it says (and
// its session tag), it is the same bytes.
template <class M>
bool SaysOnlyItsFields(const PacketFrame& f) {
    const protocol::Decoded<M> d = M::Decode(f);
    if (!d) return false;
    PacketFrame again = d->Encode();
    StampSessionTag(again, SessionTagOf(f));
    return again == f;
}

// A card code as the server writes one: the suit bit in the low byte, the rank in the next.
constexpr uint32_t CardCode(int rank, int suitBit) { return uint32_t(suitBit & 0xFF) | uint32_t(rank & 0xFF) << 8; }

// A shown hand: the seat byte and three cards as (rank, suit bit).
inline protocol::TurnUpdate::Shown ShownHand(uint8_t seat, std::initializer_list<std::pair<int, int>> cards) {
    protocol::TurnUpdate::Shown shown{seat, {}};
    int d = 0;
    for (const auto& [rank, suitBit] : cards)
        if (d < 3) shown.cards[d++] = CardCode(rank, suitBit);
    return shown;
}

// Odd frames --------------------------------------------------------------------------------

// A zeroed frame with only its type byte: a type no message has, or a message left empty.
inline PacketFrame BareFrame(uint8_t type) {
    PacketFrame f{};
    f[3] = type;
    return f;
}

// A frame of noise, each byte from `byte()`.
template <class Gen>
PacketFrame Noise(Gen&& byte) {
    PacketFrame f;
    for (auto& b : f) b = static_cast<uint8_t>(byte());
    return f;
}

// The same bytes with another type.
inline PacketFrame Retyped(PacketFrame f, uint8_t type) {
    f[3] = type;
    return f;
}

// A chat frame with noise after its text field (from byte 216 on), each byte from `byte()`.
template <class Gen>
PacketFrame ChatNoiseTail(PacketFrame f, Gen&& byte) {
    for (int i = 216; i < kFrameSize; ++i) f[i] = static_cast<uint8_t>(byte());
    return f;
}

// The bytes after a chat line's text of `textBytes` bytes are zero to the frame's end.
inline bool ChatTailZero(const PacketFrame& f, int textBytes) {
    for (int i = 16 + textBytes; i < kFrameSize; ++i)
        if (f[i] != 0) return false;
    return true;
}

// Noise of the login reply's type that reads as accepted (the result byte 1).
inline PacketFrame AcceptedLoginNoise(PacketFrame f) {
    f[15] = 1;
    return f;
}

}  // namespace sorvik
