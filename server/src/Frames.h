#pragma once
// Every frame the server sends, made from the game's messages, and the reading of the login
// it receives. Which cards a recipient may see is decided here, in TurnUpdateFor, and nowhere
// else.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "Hand.h"
#include "Profile.h"
#include "Rules.h"
#include "protocol/Messages.h"

namespace sorvik::server {

using sorvik::PacketFrame;

using sorvik::SeatBit;
using sorvik::SeatOfBit;

PacketFrame LoginReplyFrame(uint8_t result, const std::string& newsUrl);
PacketFrame ReconnectReplyFrame(bool accepted);
PacketFrame UserInfoFrame(const Profile& p, int describedSeat, int receiverSeat, bool ready);
PacketFrame UserQuitFrame(const std::string& account);
PacketFrame ReadyNoticeFrame(const std::string& account);
PacketFrame GameStartFrame(int firstSeat, int baseStake);
// The copy of a hand event for one recipient seat (-1: a watcher entitled to no card).
PacketFrame TurnUpdateFor(const TurnEvent& ev, const std::array<Hand3, 4>& cards, int recipient);
// A code-0 turn update naming the player to act (after a deal, a reconnect, an ignored action).
PacketFrame TurnOfferFrame(int seat, uint8_t mask, int stake);
PacketFrame GameResultFrame(int seat, const SeatResult& r, int winner, int baseStake, int level);
PacketFrame TableEndFrame(uint8_t reason, uint8_t remainingMask);
PacketFrame TableNoticeFrame(const QString& text);
// A line from the table itself (a chat frame without a sender seat): the client shows it on
// its message lines, unfiltered.
PacketFrame SystemLineFrame(const QString& text);
// A relayed chat line: the sender's seat, the addressee byte as sent, the text.
PacketFrame ChatRelayFrame(int senderSeat, const protocol::Chat& in);

struct LoginRequest {
    bool valid = false;
    std::string problem;  // why not valid
    std::string name;
    bool reconnectMark = false;
    uint16_t tag = 0;  // the session tag of a marked login
    QByteArray presented;  // the key field's text, up to its first zero
};
// `key`: when set, only this key is accepted. `secret`: when set, only the key issued for
// the name under it (KeyFor). The key field holds the key's characters, zeros after them.
LoginRequest ParseLogin(const PacketFrame& f, const std::optional<std::string>& key,
                        const std::optional<QByteArray>& secret = std::nullopt);

// The session tag on every frame but the reconnect reply.
inline void StampTag(PacketFrame& f, uint16_t tag) {
    if (TypeOf(f) != msg::ReconnectReply) StampSessionTag(f, tag);
}

}  // namespace sorvik::server
