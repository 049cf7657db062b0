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

// Compares in time that depends on the lengths only, never on where the bytes differ.
bool KeysMatch(const QByteArray& a, const QByteArray& b);

// The secret held in a file: its bytes, less one trailing "\n" or "\r\n" (so a file written
// by `head -c 32 /dev/urandom | base64 > f` holds what base64 printed). A missing, unreadable,
// too short or too long file gives nothing and a message for the operator in `error`; the
// message never holds the secret's bytes.
std::optional<QByteArray> ReadSecretFile(const QString& path, QString* error);

}  // namespace sorvik
