/*
 * Builds each outgoing PacketFrame by filling a protocol message and encoding it. Seats become
 * one-hot seat bits, std::string fields become Latin-1 QStrings, and counts are cast to the
 * message's field widths. TurnUpdateFor is called once per recipient for the same TurnEvent: it
 * copies the action and next-player fields, then only the cards that recipient may see. ParseLogin
 * decodes a login and strips the presented key at its first zero. When a key or secret is
 * configured, it also checks the whole key field against the expected key.
 */
#include "Frames.h"

#include "protocol/LoginKeys.h"

namespace sorvik::server {

namespace {

std::array<uint32_t, 3> Codes(const Hand3& hand) {
    std::array<uint32_t, 3> codes{};
    for (int d = 0; d < 3; ++d) codes[d] = uint32_t(hand[d].Code());
    return codes;
}

// The login's key field is exactly `key` followed by zeros, compared in constant time.
bool KeyFieldHolds(const QByteArray& field, const std::string& key) {
    // A key longer than the field can hold could never match, so it is refused before the field is
    // built.
    if (key.size() > size_t(protocol::Login::kKeyLimit)) return false;
    return KeysMatch(field, protocol::Login::KeyField(QByteArray::fromStdString(key)));
}

}  // namespace

PacketFrame LoginReplyFrame(uint8_t result, const std::string& newsUrl) {
    protocol::LoginReply m;
    m.countdown = 10;  // CountdownReload
    m.result = result;
    // The news link is filled only for result 1; every other result leaves it empty.
    if (result == 1) m.newsUrl = QString::fromLatin1(newsUrl.data(), qsizetype(newsUrl.size()));
    return m.Encode();
}

PacketFrame ReconnectReplyFrame(bool accepted) { return protocol::ReconnectReply{accepted}.Encode(); }

PacketFrame UserInfoFrame(const Profile& p, int describedSeat, int receiverSeat, bool ready) {
    protocol::UserInfo m;
    m.receiver = SeatBit(receiverSeat);
    m.nick = p.nick;
    m.face = QString::fromLatin1(p.face.data(), qsizetype(p.face.size()));
    m.male = p.male;
    m.location = p.location;
    m.points = uint64_t(p.points);
    m.credit = uint64_t(p.credit);
    m.coins = uint64_t(p.coins);
    m.levelTitle = LevelTitle(LevelForPoints(p.points));
    m.logins = uint32_t(p.logins);
    m.drops = uint32_t(p.drops);
    m.wins = uint32_t(p.wins);
    m.losses = uint32_t(p.losses);
    m.account = QString::fromLatin1(p.account.data(), qsizetype(p.account.size()));
    m.title = p.title;
    m.ready = ready;
    m.described = SeatBit(describedSeat);
    m.extra7 = m.described;
    return m.Encode();
}

PacketFrame UserQuitFrame(const std::string& account) {
    return protocol::UserQuit{QString::fromLatin1(account.data(), qsizetype(account.size()))}.Encode();
}

PacketFrame ReadyNoticeFrame(const std::string& account) {
    return protocol::ReadyNotice{true, QString::fromLatin1(account.data(), qsizetype(account.size()))}.Encode();
}

PacketFrame GameStartFrame(int firstSeat, int baseStake) {
    return protocol::GameStart{SeatBit(firstSeat), int32_t(baseStake)}.Encode();
}

PacketFrame TurnOfferFrame(int seat, uint8_t mask, int stake) {
    protocol::TurnUpdate m;
    m.actor = SeatBit(seat);
    m.action = protocol::TurnUpdate::Offer;
    m.offer = mask;
    m.next = SeatBit(seat);
    m.stake = uint8_t(stake);
    return m.Encode();
}

PacketFrame TurnUpdateFor(const TurnEvent& ev, const std::array<Hand3, 4>& cards, int recipient) {
    using M = protocol::TurnUpdate;
    M m;
    m.actor = SeatBit(ev.actor);
    switch (ev.kind) {
        // Begin has no action of its own and goes out as an offer.
        case EventKind::Begin: m.action = M::Offer; break;
        case EventKind::GiveUp: m.action = M::GiveUp; break;
        case EventKind::Look: m.action = M::Look; break;
        case EventKind::Stake: m.action = M::Stake; break;
        case EventKind::Compare: m.action = M::Compare; break;
    }
    // Once the hand has ended, the next-player fields stay at their defaults.
    if (!ev.ended && ev.next >= 0) {
        m.offer = ev.nextMask;
        m.next = SeatBit(ev.next);
        m.stake = uint8_t(ev.nextStake);
    }
    m.units = uint8_t(ev.units);

    // Card privacy. A look: the looker's cards to the looker only. A comparison: both seats
    // to everyone, the cards to the two compared players, and to everyone when it ends the
    // hand. The pot limit: every hand still in, to everyone.
    switch (ev.kind) {
        case EventKind::Look:
            // A watcher's recipient -1 never equals an actor, so watchers get no cards from a
            // look.
            if (recipient == ev.actor) m.shown[0].cards = Codes(cards[ev.actor]);
            break;
        case EventKind::Compare: {
            m.shown[0].seat = SeatBit(ev.winner);
            m.shown[1].seat = SeatBit(ev.loser);
            const bool entitled = ev.ended || recipient == ev.winner || recipient == ev.loser;
            if (entitled) {
                m.shown[0].cards = Codes(cards[ev.winner]);
                m.shown[1].cards = Codes(cards[ev.loser]);
            }
            break;
        }
        case EventKind::Stake:
            // Slots follow openOrder, so shown[0] is the winner. Entries of -1 leave their slots
            // empty.
            if (ev.opened) {
                for (int k = 0; k < 4; ++k) {
                    const int s = ev.openOrder[k];
                    if (s < 0) continue;
                    m.shown[k].seat = SeatBit(s);
                    m.shown[k].cards = Codes(cards[s]);
                }
            }
            break;
        default: break;
    }
    return m.Encode();
}

PacketFrame GameResultFrame(int seat, const SeatResult& r, int winner, int baseStake, int level) {
    protocol::GameResult m;
    m.seat = SeatBit(seat);
    m.baseStake = uint32_t(baseStake);
    m.currency = 1;
    m.won = r.won ? 1 : 0;
    m.gross = uint64_t(r.gross);
    // gained is set only for a win with a positive final amount; a win with a final of 0 sends 0.
    m.gained = r.won && r.final > 0 ? 1 : 0;
    m.final = uint64_t(r.final);
    m.winner = SeatBit(winner);
    m.level = uint8_t(level);
    return m.Encode();
}

PacketFrame TableEndFrame(uint8_t reason, uint8_t remainingMask) {
    // Only the low four bits are kept, one per seat.
    return protocol::TableEnd{uint8_t(remainingMask & 0x0F), reason}.Encode();
}

PacketFrame TableNoticeFrame(const QString& text) { return protocol::TableNotice{text}.Encode(); }

PacketFrame SystemLineFrame(const QString& text) {
    protocol::Chat m;
    m.text = text;
    return m.Encode();
}

PacketFrame ChatRelayFrame(int senderSeat, const protocol::Chat& in) {
    protocol::Chat m;
    m.sender = SeatBit(senderSeat);
    m.addressee = in.addressee;
    m.text = in.text;
    return m.Encode();
}

LoginRequest ParseLogin(const PacketFrame& f, const std::optional<std::string>& key,
                        const std::optional<QByteArray>& secret) {
    LoginRequest req;
    // A frame that fails to decode returns invalid, with the decoder's reason as the problem.
    const auto login = protocol::Login::Decode(f);
    if (!login) {
        req.problem = login.reason;
        return req;
    }
    req.reconnectMark = login->reconnect;
    req.tag = login->tag;
    req.name = login->name.toStdString();
    // The presented key is the field up to its first zero, or all of it when there is no zero. It
    // stays set even when the key check below fails.
    req.presented = login->key.left(login->key.indexOf('\0') < 0 ? login->key.size() : login->key.indexOf('\0'));
    std::optional<std::string> expected = key;
    // A secret replaces any fixed key with the one KeyFor issues for this name.
    if (secret) expected = KeyFor(*secret, login->name).toStdString();
    // With neither a key nor a secret, expected is empty and any key field is accepted.
    if (expected && !KeyFieldHolds(login->key, *expected)) {
        req.problem = "key_mismatch";
        return req;
    }
    req.valid = true;
    return req;
}

}  // namespace sorvik::server
