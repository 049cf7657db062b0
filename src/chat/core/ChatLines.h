#pragma once
// How chat lines are composed: the text of a line the player sends (public, private, or a
// quick phrase), the line shown for a relayed message, and the file of a voice phrase.

#include <QString>
#include <cstdint>
#include <optional>

#include "chat/core/Chat.h"

namespace sorvik {

// What goes into a chat frame: the text, and the addressee's seat bit (0 for everyone).
struct OutgoingChat {
    QString text;
    uint8_t addressee = 0;
};

// The prefix the chat box shows while a private message to `name` is typed.
QString PrivatePrefixFor(const QString& name);

// A typed line from the player `name`: private when the box holds the private prefix (an
// addressee without a seat is written to everyone with both names), otherwise public.
// Nothing when the line is empty or only the prefix.
std::optional<OutgoingChat> ComposeTypedLine(const QString& typed, const QString& name, const ChatState& chat);
// A quick phrase: private when the chat box (`boxText`) holds the private prefix.
OutgoingChat ComposePhrase(const QString& phrase, const QString& name, const ChatState& chat, const QString& boxText);

// The line shown for a relayed message from `sender` (to `addressee` when private, else
// empty); the local player's own name reads "你" where it names the speaker or the addressee,
// never inside the text the speaker typed.
QString RelayedLine(const QString& text, const QString& sender, const QString& addressee, bool isPrivate,
                    const QString& me, bool fromMe, bool toMe);

// The voice phrase file of a message, or nothing when the name would not be a plain file name
// (the parts come from the network) or no phrase is named.
std::optional<QString> VoicePhraseFile(const QString& voice1, const QString& voice2, int isMale, uint8_t letter,
                                       uint8_t number);

}  // namespace sorvik
