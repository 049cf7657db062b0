#pragma once
// Login keys the operator issues: the key of an account is the HMAC-SHA256 of the account
// name (UTF-8) under the operator's secret, written as 64 lowercase hex characters. The game
// server and the video relay check a login's key against the one they derive themselves, so
// only someone holding the secret can make a key.

#include <QByteArray>
#include <QString>
#include <optional>

namespace sorvik {

constexpr int kLoginKeyLength = 64;    // hex characters of a key
constexpr int kMinSecretBytes = 16;    // a shorter secret is refused
constexpr int kMaxSecretBytes = 4096;  // a longer file is not a secret (and may never end)

QByteArray KeyFor(const QByteArray& secret, const QString& account);
// The key of an account whose keys were revoked `generation` times (0: the first key, as
// above): revoking an account's key gives it a new one and makes the older ones worthless.
QByteArray KeyFor(const QByteArray& secret, const QString& account, int generation);

// A session ticket: what a player's programs log in with instead of the key, so that the key
// never travels on the game's wire. The lobby interface gives one for an account's key; the
// game server and the video relay check it with the secret alone. It is "t-" and 40 base64url
// characters (it fits every key field): a version byte, the issue time (seconds since 1970,
// 4 bytes), the account's key generation (2 bytes), 7 random bytes, and 16 bytes of the
// HMAC-SHA256 of all that and the account name under the secret.
struct Ticket {
    qint64 issued = 0;       // seconds since 1970, UTC
    int generation = 0;      // of the account's key when it was issued
    QByteArray id;           // the ticket's own bytes less its code: one ticket, one visit
    static constexpr int kLength = 42;
    static constexpr qint64 kFirstUseSeconds = 300;  // its first login within this long
    static constexpr qint64 kLifeSeconds = 86400;    // no login at all after this long
};
QByteArray TicketFor(const QByteArray& secret, const QString& account, int generation, qint64 issuedAt);
// Whether `text` looks like a ticket at all (a key never does).
bool LooksLikeTicket(const QByteArray& text);
// The ticket, when `text` is one the secret made for `account`; its times are not checked here.
std::optional<Ticket> ReadTicket(const QByteArray& secret, const QString& account, const QByteArray& text);

// Compares in time that depends on the lengths only, never on where the bytes differ.
bool KeysMatch(const QByteArray& a, const QByteArray& b);

// The secret held in a file: its bytes, less one trailing "\n" or "\r\n" (so a file written
// by `head -c 32 /dev/urandom | base64 > f` holds what base64 printed). A missing, unreadable,
// too short or too long file gives nothing and a message for the operator in `error`; the
// message never holds the secret's bytes.
std::optional<QByteArray> ReadSecretFile(const QString& path, QString* error);

}  // namespace sorvik
