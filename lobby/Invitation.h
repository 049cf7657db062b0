#pragma once
// An invitation to a hosted table: where the server is, the table friends meet at, and the
// name and key one friend signs in with. It travels as a sorvik:// link, alone or inside a
// line of text:
//   sorvik://HOST:PORT/TABLE?name=NAME&key=KEY&lobby=LOBBYPORT&fp=FINGERPRINT
// FINGERPRINT is the SHA-256 of the lobby interface's TLS certificate: the friend's lobby
// talks to that server only (its key goes nowhere else).

#include <QString>
#include <optional>

namespace sorvik::lobby {

struct Invitation {
    QString host;
    int port = 0;       // the game port (1..32767: the client reads no more)
    int lobbyPort = 0;  // the server's lobby interface
    QString table;      // letters, digits, '-' and '_', at most 16; empty: any table
    QString name;       // the friend's name, printable ASCII, at most 16
    QString key;        // the friend's login key
    QByteArray fingerprint;  // the lobby interface's certificate (64 hex digits); empty: none given

    QString Link() const;
    // The first sorvik:// link in `text`, read and checked; nothing when there is none or it
    // is not whole (then `why` says what is wrong).
    static std::optional<Invitation> Find(const QString& text, QString* why = nullptr);
    bool operator==(const Invitation&) const = default;
};

// Whether a name can be sent in a login: 1 to 16 printable ASCII characters, no "$".
bool IsSendableName(const QString& name);
// Whether a table name is one the server takes.
bool IsTableName(const QString& name);

}  // namespace sorvik::lobby
