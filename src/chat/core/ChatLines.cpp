/*
 * Text rules for chat lines, with no widgets involved. ComposeTypedLine and ComposePhrase build
 * the outgoing text and addressee from the player's name and the ChatState prefix. RelayedLine
 * rewrites a received line so the local name reads 你. VoicePhraseFile assembles a wav name from
 * network fields and rejects any name that is not a plain file name.
 */
#include "chat/core/ChatLines.h"

namespace sorvik {
namespace {

// kPublicSays ends with a space; kSaysMark is the same mark without it, used for matching.
const char* const kPublicSays = "说道： ";
const char* const kSaysMark = "说道：";
const char* const kPrivateSays = "说 ：";

// The text without the spaces at its ends (only spaces: a full-width space stays).
QString TrimSpaces(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == ' ') ++from;
    while (to > from && text[to - 1] == ' ') --to;
    return text.mid(from, to - from);
}

bool IsPlainFileName(const QString& name) {
    for (QChar c : name)
        if (c == '/' || c == '\\' || c.unicode() < 0x20) return false;
    // Separators, control characters and a leading dot are refused, so names such as '..' fail.
    return !name.startsWith('.');
}

}  // namespace

QString PrivatePrefixFor(const QString& name) {
    return QStringLiteral("你对") + name + QString::fromUtf8(kPrivateSays);
}

std::optional<OutgoingChat> ComposeTypedLine(const QString& typed, const QString& name, const ChatState& chat) {
    // Because of the trim, a box holding only the prefix plus spaces also counts as empty.
    if (typed.isEmpty() || TrimSpaces(typed) == chat.PrivatePrefix) return std::nullopt;
    OutgoingChat out;
    if (!chat.PrivatePrefix.isEmpty() && typed.contains(chat.PrivatePrefix)) {
        // The prefix's length is cut from the front. For example, prefix '你对B说 ：' (6 characters)
        // on '你对B说 ：hi' leaves 'hi', sent to B's seat bit.
        out.text = typed.mid(chat.PrivatePrefix.size());
        out.addressee = chat.PrivateTarget;
        // An addressee without a seat cannot be reached alone: everyone reads it with both names.
        if (chat.PrivateTarget == 0) out.text = name + chat.PrivatePrefix.mid(1) + out.text;
    } else {
        out.text = name + QString::fromUtf8(kPublicSays) + typed;
    }
    return out;
}

OutgoingChat ComposePhrase(const QString& phrase, const QString& name, const ChatState& chat, const QString& boxText) {
    OutgoingChat out;
    if (!chat.PrivatePrefix.isEmpty() && boxText.contains(chat.PrivatePrefix)) {
        out.addressee = chat.PrivateTarget;
        // Same rule as typed lines: a seated addressee gets the bare phrase.
        out.text = chat.PrivateTarget == 0 ? name + chat.PrivatePrefix.mid(1) + phrase : phrase;
    } else {
        out.text = name + QString::fromUtf8(kPublicSays) + phrase;
    }
    return out;
}

QString RelayedLine(const QString& text, const QString& sender, const QString& addressee, bool isPrivate,
                    const QString& me, bool fromMe, bool toMe) {
    const QString you = QStringLiteral("你");
    const QString to = QStringLiteral("对");
    if (isPrivate)
        return (fromMe ? you : sender) + to + (toMe ? you : addressee) + QString::fromUtf8(kPublicSays) + text;
    // A public line starts with its speaker: "说道：" follows, or "对", the addressee without a
    // seat and "说 ：". What the speaker typed comes after that and stays as typed.
    if (me.isEmpty()) return text;
    QString line = text;
    QString speaker = sender;
    // Only the leading name is swapped. With me 'A', 'A说道： hi' becomes '你说道： hi'.
    if (fromMe && (line.startsWith(me + QString::fromUtf8(kSaysMark)) || line.startsWith(me + to))) {
        line = you + line.mid(me.size());
        speaker = you;
    }
    const QString toMeMark = speaker + to + me + QString::fromUtf8(kPrivateSays);
    if (!speaker.isEmpty() && line.startsWith(toMeMark))
        line = speaker + to + you + line.mid(speaker.size() + to.size() + me.size());
    return line;
}

std::optional<QString> VoicePhraseFile(const QString& voice1, const QString& voice2, int isMale, uint8_t letter,
                                       uint8_t number) {
    // For example, voice parts 'a' and 'b', isMale 1, letter 'C' and number 5 give 'vab10C5.wav'.
    const QString name = QStringLiteral("v") + voice1 + voice2 + QString::number(isMale) + QStringLiteral("0") +
                         QChar(letter) + QString::number(number) + QStringLiteral(".wav");
    // The whole built name is checked, because the voice parts and the letter come from the
    // network. A letter of 0 means no phrase.
    if (!IsPlainFileName(name) || letter == 0) return std::nullopt;
    return name;
}

}  // namespace sorvik
