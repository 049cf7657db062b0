#pragma once
// One type per message of the game's frames, with its fields named and typed. `Decode` reads
// a frame of the message's type and returns the message, or the reason it cannot be one;
// `Encode` writes a zeroed frame. Nothing else reads or writes a frame's bytes by place.
//
// Seat bytes are kept as sent (a one-hot seat bit in the low four bits, or 0): what a seat
// byte means for a table is the table's business.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "protocol/Frame.h"

namespace sorvik::protocol {

// A decoded message or why the frame is not one.
template <class M>
struct Decoded {
    std::optional<M> message;
    const char* reason = nullptr;

    explicit operator bool() const { return message.has_value(); }
    const M& operator*() const { return *message; }
    const M* operator->() const { return &*message; }
    static Decoded Fail(const char* why) { return {std::nullopt, why}; }
};

// Server to client ------------------------------------------------------------------------

// A hand begins: the seat that acts first and the base stake.
struct GameStart {
    static constexpr msg::Type kType = msg::GameStart;
    uint8_t firstSeat = 0;
    int32_t baseStake = 0;  // big-endian on the wire
    bool operator==(const GameStart&) const = default;
    static Decoded<GameStart> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// What a turn did and whose turn is next. Action codes: 0 a turn offered, 1 give up, 2 look,
// 3 the clock only, 4 stake, 8 compare.
struct TurnUpdate {
    static constexpr msg::Type kType = msg::TurnUpdate;
    enum Action : uint8_t { Offer = 0, GiveUp = 1, Look = 2, ClockOnly = 3, Stake = 4, Compare = 8 };
    // A hand shown: the seat byte and three card codes as sent (high bit set is not a card).
    struct Shown {
        uint8_t seat = 0;
        std::array<uint32_t, 3> cards{};
        bool operator==(const Shown&) const = default;
    };
    uint8_t actor = 0;
    uint8_t action = Offer;
    uint8_t offer = 0;  // the buttons the next player may use
    uint8_t next = 0;   // the seat to act next
    uint8_t units = 0;  // what the actor put in
    uint8_t stake = 0;  // the next player's stake in units
    // Entry 0: the looker's own cards, or a comparison's winner; entry 1 its loser; all four
    // when a full pot opens every hand.
    std::array<Shown, 4> shown{};
    bool operator==(const TurnUpdate&) const = default;
    static Decoded<TurnUpdate> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// One seat's result of a settled hand.
struct GameResult {
    static constexpr msg::Type kType = msg::GameResult;
    uint8_t seat = 0;
    uint32_t baseStake = 0;  // big-endian on the wire
    uint8_t currency = 1;    // 1 coins, otherwise gold bars
    uint8_t won = 0;
    uint64_t gross = 0;
    uint8_t gained = 0;  // 1 when the seat's final amount is a gain
    uint64_t final = 0;
    uint8_t winner = 0;
    uint8_t level = 0;
    bool operator==(const GameResult&) const = default;
    static Decoded<GameResult> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// The table ends for the receiver (reason 1 too few coins, 2 others) or for some of its
// players: `remaining` has the bits of the seats that stay.
struct TableEnd {
    static constexpr msg::Type kType = msg::TableEnd;
    uint8_t remaining = 0;
    uint8_t reason = 0;
    bool operator==(const TableEnd&) const = default;
    static Decoded<TableEnd> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct LoginReply {
    static constexpr msg::Type kType = msg::LoginReply;
    uint8_t option9 = 0;
    uint8_t countdown = 0;
    uint8_t result = 0;  // 1 accepted, 2 the game failed to start, 3 verification failed
    QString newsUrl;     // one byte per character, at most 100
    bool operator==(const LoginReply&) const = default;
    static Decoded<LoginReply> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct ReconnectReply {
    static constexpr msg::Type kType = msg::ReconnectReply;
    bool accepted = false;
    bool operator==(const ReconnectReply&) const = default;
    static Decoded<ReconnectReply> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// A seated player's profile, sent to `receiver` about the seat `described`.
struct UserInfo {
    static constexpr msg::Type kType = msg::UserInfo;
    uint8_t receiver = 0;
    QString nick;  // at most 32 bytes
    QString face;
    bool male = false;
    QString location;  // double-byte characters only
    uint64_t points = 0, credit = 0, coins = 0, extra1 = 0;
    QString levelTitle;  // double-byte characters only
    uint64_t extra2 = 0, extra3 = 0, extra4 = 0;
    uint32_t logins = 0, drops = 0, wins = 0, losses = 0;  // at most 0x7FFFFFFF
    QString account;
    QString title;  // double-byte characters only
    bool ready = false;
    QString extra5, extra6;
    uint8_t described = 0;
    // Eight bytes from the described seat's byte on: its low byte is that seat byte.
    uint64_t extra7 = 0;
    bool operator==(const UserInfo&) const = default;
    static Decoded<UserInfo> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct UserQuit {
    static constexpr msg::Type kType = msg::UserQuit;
    QString account;
    bool operator==(const UserQuit&) const = default;
    static Decoded<UserQuit> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct ReadyNotice {
    static constexpr msg::Type kType = msg::ReadyNotice;
    bool ready = true;
    QString account;
    bool operator==(const ReadyNotice&) const = default;
    static Decoded<ReadyNotice> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct TableNotice {
    static constexpr msg::Type kType = msg::TableNotice;
    QString text;  // at most 200 bytes
    bool operator==(const TableNotice&) const = default;
    static Decoded<TableNotice> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// Both ways --------------------------------------------------------------------------------

// A chat line. From the server: the sender's seat (0 for a line of the table itself). From
// the client: its own seat; the text is put in when the frame is queued (`PutText`).
struct Chat {
    static constexpr msg::Type kType = msg::Chat;
    uint8_t sender = 0;
    uint8_t voice = 0;      // 1: a quick phrase with its voice
    uint8_t addressee = 0;  // a seat byte for a private line, 0 for everyone
    uint8_t phraseGroup = 0;
    uint8_t phrase = 0;
    QString text;  // at most 200 bytes
    bool operator==(const Chat&) const = default;
    static Decoded<Chat> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
    // The text from its place to the frame's end, zeros after it.
    static void PutText(PacketFrame& f, const QString& text);
};

// Client to server -------------------------------------------------------------------------

struct PlayerAction {
    static constexpr msg::Type kType = msg::PlayerAction;
    uint8_t seat = 0;
    uint8_t action = 0;  // 1 give up, 2 look, 4 stake, 8 compare
    uint8_t value = 0;   // the stake in units, or the compared seat's bit
    bool operator==(const PlayerAction&) const = default;
    static Decoded<PlayerAction> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// Ready for the next hand, or leaving the table; any other choice is no request.
struct ReadyOrLeave {
    static constexpr msg::Type kType = msg::ReadyOrLeave;
    enum Choice : uint8_t { Leave = 0, Ready = 1 };
    uint8_t seat = 0;
    uint8_t choice = Leave;
    bool operator==(const ReadyOrLeave&) const = default;
    static Decoded<ReadyOrLeave> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

struct KeepAlive {
    static constexpr msg::Type kType = msg::KeepAlive;
    uint8_t seat = 0;
    bool operator==(const KeepAlive&) const = default;
    static Decoded<KeepAlive> Decode(const PacketFrame& f);
    PacketFrame Encode() const;
};

// The login: a name of printable ASCII (1..16), a key of single-byte characters (at most 240)
// followed by zeros; a reconnect marks it and carries the session tag, whose two bytes lie in
// the key field and are no part of the key.
struct Login {
    static constexpr msg::Type kType = msg::Login;
    static constexpr int kNameLimit = 16, kKeyLimit = 240;
    QString name;
    QByteArray key;  // the key field's bytes without the tag's, zeros included
    bool reconnect = false;
    uint16_t tag = 0;
    bool operator==(const Login&) const = default;
    static Decoded<Login> Decode(const PacketFrame& f);
    // Empty when the name or key does not fit or has a character of more than one byte.
    std::optional<PacketFrame> Encode() const;
    // The key field as a given key fills it (for comparing with `key`).
    static QByteArray KeyField(const QByteArray& key);
    // Marks a login frame as a reconnect with the session tag.
    static void MarkReconnect(PacketFrame& f, uint16_t tag);
};

}  // namespace sorvik::protocol
