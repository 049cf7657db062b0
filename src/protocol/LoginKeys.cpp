/*
 * Derives login keys and session tickets from the operator's secret with HMAC-SHA256, reads
 * tickets back, compares codes without an early exit, and loads the secret from a file. A ticket's
 * truncated HMAC covers its body and the account name, so ReadTicket needs only the secret and
 * name given to TicketFor. Checking times and generation is left to callers.
 */
#include "protocol/LoginKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>

namespace sorvik {

QByteArray KeyFor(const QByteArray& secret, const QString& account) {
    // A 32-byte HMAC in lowercase hex is 64 characters, matching kLoginKeyLength.
    return QMessageAuthenticationCode::hash(account.toUtf8(), secret, QCryptographicHash::Sha256).toHex();
}

QByteArray KeyFor(const QByteArray& secret, const QString& account, int generation) {
    // Zero and negative generations both give the first key.
    if (generation <= 0) return KeyFor(secret, account);
    // A name never holds a line feed: "ann\n2" is no account's first key.
    return KeyFor(secret, account + QLatin1Char('\n') + QString::number(generation));
}

namespace {

constexpr char kTicketVersion = 1;
// 30 bytes in all: base64 turns them into exactly 40 characters with no padding, which with "t-"
// makes Ticket::kLength, 42.
constexpr int kTicketBody = 1 + 4 + 2 + 7, kTicketCode = 16;

QByteArray TicketCode(const QByteArray& secret, const QString& account, const QByteArray& body) {
    // The fixed prefix keeps a ticket code's input apart from a login key's, which is the account
    // name alone.
    return QMessageAuthenticationCode::hash("sorvik ticket\n" + body + account.toUtf8(), secret,
                                            QCryptographicHash::Sha256)
        .left(kTicketCode);
}

constexpr auto kTicketEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

QByteArray TicketFor(const QByteArray& secret, const QString& account, int generation, qint64 issuedAt) {
    QByteArray body(kTicketBody, '\0');
    body[0] = kTicketVersion;
    // The low 32 bits of issuedAt go big-endian into bytes 1..4, and the generation's low 16 bits
    // into 5..6; a generation above 65535 wraps.
    for (int i = 0; i < 4; ++i) body[1 + i] = char((quint64(issuedAt) >> (24 - 8 * i)) & 0xFF);
    body[5] = char((generation >> 8) & 0xFF);
    body[6] = char(generation & 0xFF);
    QRandomGenerator::system()->generate(reinterpret_cast<quint8*>(body.data()) + 7,
                                         reinterpret_cast<quint8*>(body.data()) + kTicketBody);
    return "t-" + (body + TicketCode(secret, account, body)).toBase64(kTicketEncoding);
}

bool LooksLikeTicket(const QByteArray& text) { return text.size() == Ticket::kLength && text.startsWith("t-"); }

std::optional<Ticket> ReadTicket(const QByteArray& secret, const QString& account, const QByteArray& text) {
    if (!LooksLikeTicket(text)) return std::nullopt;
    const auto result =
        QByteArray::fromBase64Encoding(text.mid(2), kTicketEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& decoded = result.decoded;
    if (!result || decoded.size() != kTicketBody + kTicketCode || decoded[0] != kTicketVersion) return std::nullopt;
    const QByteArray body = decoded.left(kTicketBody);
    // KeysMatch keeps the time taken from showing how many leading code bytes were right.
    if (!KeysMatch(decoded.mid(kTicketBody), TicketCode(secret, account, body))) return std::nullopt;
    Ticket t;
    for (int i = 0; i < 4; ++i) t.issued = (t.issued << 8) | static_cast<unsigned char>(body[1 + i]);
    t.generation = (static_cast<unsigned char>(body[5]) << 8) | static_cast<unsigned char>(body[6]);
    // The id includes the random bytes, so two tickets issued in the same second still differ.
    t.id = body;
    return t;
}

bool KeysMatch(const QByteArray& a, const QByteArray& b) {
    // Every position of the longer one is visited; a missing byte compares as a difference.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        // The markers 0x100 and 0x200 lie outside any byte value and differ from each other, so a
        // position present in only one array sets a bit.
        const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0x100u;
        const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0x200u;
        diff |= x ^ y;
    }
    return diff == 0;
}

std::optional<QByteArray> ReadSecretFile(const QString& path, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = QStringLiteral("secret file %1: %2").arg(path, why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    // Reading one byte past the limit detects an oversized file without reading a file that may
    // never end.
    QByteArray secret = file.read(kMaxSecretBytes + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (secret.size() > kMaxSecretBytes) return fail(QStringLiteral("longer than %1 bytes").arg(kMaxSecretBytes));
    // Only one line ending is stripped: a 16-character line plus "\n" reads as 17 bytes and passes
    // the minimum as 16.
    if (secret.endsWith("\r\n"))
        secret.chop(2);
    else if (secret.endsWith('\n'))
        secret.chop(1);
    if (secret.size() < kMinSecretBytes)
        return fail(QStringLiteral("%1 bytes, at least %2 are needed").arg(secret.size()).arg(kMinSecretBytes));
    return secret;
}

}  // namespace sorvik
