#pragma once
// The game's 272-byte frame: its size, the message types, the bytes every message shares
// (type, seat byte, session tag) and the field codecs the messages are written and read with.
// Texts are GBK; numbers little-endian unless a field says otherwise.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace sorvik {

constexpr int kFrameSize = 272;
using PacketFrame = std::array<uint8_t, kFrameSize>;

namespace msg {
// The message type (byte 3), one name per message. Two byte values serve a message each way:
// 16 is the client's ready-or-leave and the server's end of the table, 18 the login and its
// reply.
enum Type : uint8_t {
    GameStart = 1,
    TurnUpdate = 6,
    PlayerAction = 7,
    GameResult = 9,
    ReadyOrLeave = 16,
    TableEnd = 16,
    Login = 18,
    LoginReply = 18,
    Chat = 19,
    UserInfo = 20,
    UserQuit = 21,
    TableNotice = 22,
    ReadyNotice = 23,
    KeepAlive = 24,
    ReconnectReply = 29,
};
}  // namespace msg

// The bytes every frame has.
inline uint8_t TypeOf(const PacketFrame& f) { return f[3]; }
// The session tag the server stamps on every frame but the reconnect reply (bytes 260..261,
// low byte first).
inline uint16_t SessionTagOf(const PacketFrame& f) { return uint16_t(f[260] | f[261] << 8); }
void StampSessionTag(PacketFrame& f, uint16_t tag);

// A seat's bit in a seat byte (seats 0..3), 0 for no seat; the seat of a one-bit seat byte
// (low four bits), -1 when it is not one bit.
inline uint8_t SeatBit(int seat) { return seat >= 0 && seat < 4 ? uint8_t(1u << seat) : 0; }
int SeatOfBit(uint8_t byte);

// How a text field is read: one byte per character, GBK's mix of one and two bytes, or two
// bytes per character.
enum class TextKind { SingleByte, Mixed, Paired };

// Writes `text` in GBK from `start` up to the frame's end, lead byte first for double-byte
// characters; returns the index after the last byte written. Stops before a character that
// would not fit.
int WriteFrameText(PacketFrame& frame, int start, const QString& text);
// Writes GBK text into a fixed field, never splitting a double-byte character; `paired`
// keeps only double-byte characters (fields read two bytes at a time).
void WriteTextField(PacketFrame& f, int start, int width, const QString& text, bool paired = false);
// Writes the bytes of `text` as they are, at most `width`.
void WriteBytes(PacketFrame& f, int start, int width, const std::string& text);
// Reads a fixed-width text field, stopping at the first zero byte or the field's end.
QString ReadFrameText(const PacketFrame& frame, int start, int width, TextKind kind);
// Unsigned little-endian numbers of `width` (1..8) bytes, and the few big-endian ones.
uint64_t ReadFrameNumber(const PacketFrame& frame, int start, int width);
void WriteFrameNumber(PacketFrame& f, int start, int width, uint64_t value);
uint32_t ReadBigEndian32(const PacketFrame& f, int start);
void WriteBigEndian32(PacketFrame& f, int start, uint32_t value);

}  // namespace sorvik
