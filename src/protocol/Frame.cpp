/*
 * Implements the frame field codecs. GBK text is written character by character without splitting
 * a double-byte code. Text is read in three layouts that stop at a zero byte, and fixed-width
 * numbers use both byte orders. The text writers clip to the frame's end, while the number codecs
 * index with at(), so an offset past 271 throws std::out_of_range.
 */
#include "protocol/Frame.h"

#include <algorithm>

#include "protocol/Gbk.h"

namespace sorvik {

void StampSessionTag(PacketFrame& f, uint16_t tag) {
    // Low byte first: tag 0x1234 puts 0x34 at 260 and 0x12 at 261.
    f[260] = uint8_t(tag & 0xFF);
    f[261] = uint8_t(tag >> 8);
}

int SeatOfBit(uint8_t byte) {
    // Only the low four bits count: 0x24 gives seat 2, while 0x03 (two bits set) and 0x00 give -1.
    switch (byte & 0x0F) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return -1;
    }
}

int WriteFrameText(PacketFrame& frame, int start, const QString& text) {
    int pos = start;
    for (QChar c : text) {
        const uint16_t code = gbk::CodeOf(c);
        if (code > 0xFF) {
            // A pair needs both bytes inside the frame; with pos at 271 only one is left, so
            // writing stops there.
            if (pos + 1 >= kFrameSize) break;
            frame[pos++] = static_cast<uint8_t>(code >> 8);
            frame[pos++] = static_cast<uint8_t>(code & 0xFF);
        } else {
            if (pos >= kFrameSize) break;
            // A single byte from 0x80 up (the code page's euro sign) would be read as the lead
            // byte of a pair: it is written as the code page's default character instead.
            frame[pos++] = code >= 0x80 ? uint8_t('?') : static_cast<uint8_t>(code);
        }
    }
    return pos;
}

QString ReadFrameText(const PacketFrame& frame, int start, int width, TextKind kind) {
    QString text;
    if (start < 0 || width <= 0 || start >= kFrameSize) return text;
    const int end = std::min(start + width, kFrameSize);
    int i = start;
    while (i < end) {
        const uint8_t b = frame[i];
        if (b == 0) break;
        switch (kind) {
            case TextKind::SingleByte:
                text += gbk::DecodeByte(b);
                ++i;
                break;
            case TextKind::Mixed:
                // A lead byte in the field's last position has no trail inside the field and is
                // decoded alone.
                if (b < 0x80 || i + 1 >= end) {
                    text += gbk::DecodeByte(b);
                    ++i;
                } else {
                    text += gbk::DecodePair(b, frame[i + 1]);
                    i += 2;
                }
                break;
            case TextKind::Paired: {
                // Two bytes per character; a pair that is not a double-byte code is shown as
                // its one or two single-byte characters.
                const uint8_t trail = i + 1 < end ? frame[i + 1] : 0;
                if (b >= 0x80 && trail != 0) {
                    text += gbk::DecodePair(b, trail);
                } else {
                    text += gbk::DecodeByte(b);
                    if (trail != 0) text += gbk::DecodeByte(trail);
                }
                // Steps by two in every case, so characters stay aligned to the field's start even
                // when a pair falls back to single bytes.
                i += 2;
                break;
            }
        }
    }
    return text;
}

uint64_t ReadFrameNumber(const PacketFrame& frame, int start, int width) {
    uint64_t value = 0;
    // Builds from the highest byte down: bytes 2C 01 read with width 2 give 0x012C = 300.
    for (int k = width - 1; k >= 0; --k) value = value << 8 | frame.at(start + k);
    return value;
}

void WriteTextField(PacketFrame& f, int start, int width, const QString& text, bool paired) {
    int pos = start;
    const int end = std::min(start + width, kFrameSize);
    for (QChar c : text) {
        const uint16_t code = gbk::CodeOf(c);
        if (code > 0xFF) {
            // A double-byte character that would cross the field's end stops the write; bytes
            // after the text keep whatever the frame already held.
            if (pos + 2 > end) break;
            f[pos++] = uint8_t(code >> 8);
            f[pos++] = uint8_t(code & 0xFF);
        } else {
            // A zero code is dropped because it would end the field when read. With paired set,
            // single-byte characters are dropped so that each two bytes remain one character.
            if (paired || code == 0) continue;
            if (pos + 1 > end) break;
            f[pos++] = code >= 0x80 ? uint8_t('?') : uint8_t(code);  // as in WriteFrameText
        }
    }
}

void WriteBytes(PacketFrame& f, int start, int width, const std::string& text) {
    for (int i = 0; i < width && i < int(text.size()) && start + i < kFrameSize; ++i) f[start + i] = uint8_t(text[i]);
}

void WriteFrameNumber(PacketFrame& f, int start, int width, uint64_t value) {
    for (int i = 0; i < width; ++i) f.at(start + i) = uint8_t(value >> (8 * i));
}

uint32_t ReadBigEndian32(const PacketFrame& f, int start) {
    // Bytes 00 00 01 F4 give 500.
    return uint32_t(f.at(start)) << 24 | uint32_t(f.at(start + 1)) << 16 | uint32_t(f.at(start + 2)) << 8 |
           f.at(start + 3);
}

void WriteBigEndian32(PacketFrame& f, int start, uint32_t value) {
    for (int i = 0; i < 4; ++i) f.at(start + i) = uint8_t(value >> (8 * (3 - i)));
}

}  // namespace sorvik
