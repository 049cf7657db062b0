/*
 * Turns relay messages into bytes and back. `Encode` builds the body (the type byte, then that
 * type's fields) and puts its size in front as four big-endian bytes. `Reader::Next` reads that
 * size, cuts one whole message off the buffer and parses the body by its type. A length out of
 * range, or a body that does not fit its type, sets the bad flag, and after that `Next` returns
 * nothing. Account names pass through `Printable` and `AccountName`, so a decoded name is one line
 * of NFC UTF-8.
 */
#include "protocol/RelayProtocol.h"

#include <QStringDecoder>
#include <optional>

namespace sorvik::relay {
namespace {

// Cut to kMaxAccount bytes. No length byte is written, because the account runs to the body's end.
void PutAccount(QByteArray& out, const QString& account) { out.append(account.toUtf8().left(kMaxAccount)); }

// Slots are numbered 1 to kSlots, which is 1 to 3; slot 0 is refused.
bool ValidSlot(uint8_t slot) { return slot >= 1 && slot <= kSlots; }

// No control characters: a name or a key is one line of text.
bool Printable(const QByteArray& raw) {
    // Bytes 0x00 to 0x1F and 0x7F are refused. The cast to unsigned char keeps bytes 0x80 and
    // above from counting as below 0x20, so multibyte UTF-8 reaches the decoder.
    for (char c : raw)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// An account name: valid UTF-8 in composed form (NFC), without control, format or line and
// paragraph separator characters, so that one name has one spelling in bytes and cannot break
// a log line.
std::optional<QString> AccountName(const QByteArray& raw) {
    if (!Printable(raw)) return std::nullopt;
    // A stateless decoder starts fresh on each call, and hasError reports any invalid UTF-8 in
    // raw, such as a lone 0xC3 byte.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decode(raw);
    if (decode.hasError()) return std::nullopt;
    // Printable sees only bytes. This loop also catches characters whose bytes are all above 0x7F,
    // such as U+0085 (a control), U+200B (a format character) and U+2028 (a line separator).
    for (const QChar c : name) {
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
            k == QChar::Separator_Paragraph)
            return std::nullopt;
    }
    // A decomposed spelling, such as "e" followed by U+0301, differs from its NFC form and is
    // refused, not rewritten, so the bytes received are the bytes kept.
    if (name.normalized(QString::NormalizationForm_C) != name) return std::nullopt;
    return name;
}

}  // namespace

// The body is built first so that its size is known for the prefix. A type without fields, such as
// kLogout, and an unknown type get only the type byte.
QByteArray Encode(const Message& m) {
    QByteArray body;
    body.append(static_cast<char>(m.type));
    switch (m.type) {
        case kLogin: {
            const QByteArray account = m.account.toUtf8().left(kMaxAccount);
            // The account was cut to 64 bytes, so its size fits the single length byte.
            body.append(static_cast<char>(account.size()));
            body.append(account);
            // The key takes the rest of the body and has no length of its own.
            body.append(m.key.left(kMaxKey));
            break;
        }
        case kRequest:
            body.append(static_cast<char>(m.slot));
            PutAccount(body, m.account);
            break;
        case kClose: body.append(static_cast<char>(m.slot)); break;
        case kSend:
        case kReceived:
            body.append(static_cast<char>(m.slot));
            body.append(static_cast<char>(m.kind));
            body.append(m.bytes);
            break;
        case kRelayState: body.append(static_cast<char>(m.state)); break;
        case kSlotState:
            body.append(static_cast<char>(m.slot));
            // The state goes as two big-endian bytes: kSlotLimited (12) becomes 0x00 0x0C.
            body.append(static_cast<char>((m.state >> 8) & 0xFF));
            body.append(static_cast<char>(m.state & 0xFF));
            break;
        default: break;
    }
    QByteArray out;
    const uint32_t n = static_cast<uint32_t>(body.size());
    // The size counts the type byte too. A 300-byte body gives the prefix 00 00 01 2C.
    out.append(static_cast<char>(n >> 24)).append(static_cast<char>(n >> 16));
    out.append(static_cast<char>(n >> 8)).append(static_cast<char>(n));
    out.append(body);
    return out;
}

std::optional<Message> Reader::Next() {
    // Once the stream is bad it stays bad, and the bytes still buffered are never parsed.
    if (bad_ || buffer_.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const uint8_t*>(buffer_.constData());
    const uint32_t n = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    // A zero length would leave no type byte to read. The kMaxMessage limit (1 MiB) bounds how
    // much is buffered while waiting for one message.
    if (n == 0 || n > static_cast<uint32_t>(kMaxMessage)) {
        bad_ = true;
        return std::nullopt;
    }
    // When the message is not whole yet, nothing is consumed, so the next Append and Next read the
    // same length again.
    if (static_cast<uint32_t>(buffer_.size()) < 4 + n) return std::nullopt;
    const QByteArray body = buffer_.mid(4, n);
    // The message is removed before it is parsed, so a failed parse consumes it as well; bad_ then
    // stops all further reads.
    buffer_.remove(0, 4 + n);
    Message m;
    m.type = static_cast<uint8_t>(body[0]);
    const int size = static_cast<int>(body.size());
    // Returns nullopt, which converts to the function's empty optional<Message>.
    auto fail = [this] {
        bad_ = true;
        return std::nullopt;
    };
    // Parses body bytes [from, from + length) into m.account. It returns false when they are
    // empty, longer than 64 bytes or not a valid AccountName.
    auto account = [&](int from, int length) -> bool {
        const QByteArray raw = body.mid(from, length);
        if (raw.isEmpty() || raw.size() > kMaxAccount) return false;
        const std::optional<QString> name = AccountName(raw);
        if (!name) return false;
        m.account = *name;
        return true;
    };
    switch (m.type) {
        case kLogin: {
            // The layout is type, length L, then L account bytes, then the key. With L = 3 and
            // size 10, the account is bytes 2 to 4 and the key is bytes 5 to 9.
            if (size < 2) return fail();
            const int length = static_cast<uint8_t>(body[1]);
            if (length < 1 || length > kMaxAccount || 2 + length > size || !account(2, length)) return fail();
            m.key = body.mid(2 + length);
            if (m.key.size() > kMaxKey) return fail();
            // Bytes 0x80 and above fail here whether char is signed (they are below 0x20) or
            // unsigned (they are above 0x7e).
            for (char c : m.key)
                if (c < 0x20 || c > 0x7e) return fail();  // printable ASCII only
            break;
        }
        case kLogout: break;
        case kRequest:
            if (size < 3) return fail();
            m.slot = static_cast<uint8_t>(body[1]);
            // A size of at least 3 guarantees at least one account byte; the account runs to the
            // body's end.
            if (!ValidSlot(m.slot) || !account(2, size - 2)) return fail();
            break;
        case kClose:
            // A kClose body is exactly the type byte and the slot byte.
            if (size != 2) return fail();
            m.slot = static_cast<uint8_t>(body[1]);
            if (!ValidSlot(m.slot)) return fail();
            break;
        case kSend:
        case kReceived:
            if (size < 3) return fail();
            m.slot = static_cast<uint8_t>(body[1]);
            m.kind = static_cast<uint8_t>(body[2]);
            // A kind above kFrame (2) is refused.
            if (!ValidSlot(m.slot) || m.kind > kFrame) return fail();
            // A format or mode value may be 0 to 16 bytes. A frame's bytes are limited only by
            // kMaxMessage.
            if (m.kind != kFrame && size - 3 > kMaxSetting) return fail();
            m.bytes = body.mid(3);
            break;
        case kRelayState:
            if (size != 2) return fail();
            // Any state byte is accepted; what it means is left to the caller.
            m.state = static_cast<uint8_t>(body[1]);
            break;
        case kSlotState:
            if (size != 4) return fail();
            m.slot = static_cast<uint8_t>(body[1]);
            if (!ValidSlot(m.slot)) return fail();
            // For example, the bytes 00 0F give 15, which is kSlotReady.
            m.state = static_cast<uint8_t>(body[2]) << 8 | static_cast<uint8_t>(body[3]);
            break;
        // An unknown type is an error, not a message to skip, so the stream becomes bad.
        default: return fail();
    }
    return m;
}

}  // namespace sorvik::relay
