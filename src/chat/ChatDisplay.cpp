#include "chat/ChatDisplay.h"

#include "chat/ChatWindows.h"
#include "chat/core/ChatLines.h"

namespace sorvik {
namespace {

constexpr int kChatHistoryLimit = 1000;

}  // namespace

void ChatDisplay::ShowChat(const protocol::Chat& chat) {
    const QString& text = chat.text;
    MessageList* list = panels_.Talk().Text1;
    auto show = [&](const QString& line) {
        for (const QString& l : WrapIntoList(line, kChatWrapColumns)) list->AddItem(l);
        // Without a key press the list would grow for as long as the table talks.
        while (list->count() > kChatHistoryLimit) delete list->takeItem(0);
        list->scrollToBottom();
        addMessageLine_(line.left(kMessageLineChars));
    };
    if ((chat.sender & 0x0F) == 0) {
        show(text);  // the server's own words: shown as they are
        return;
    }
    const int s = state_.PositionOfSeat(chat.sender);
    const bool fromMe = s == 0;
    if (chat.voice == 1 && !fromMe) PlayVoicePhrase(s, chat.phraseGroup, chat.phrase);
    const bool isPrivate = chat.addressee != 0;
    const int a = isPrivate ? state_.PositionOfSeat(chat.addressee) : 0;
    const QString line = RelayedLine(text, state_.Profiles[s].NickName, state_.Profiles[a].NickName, isPrivate,
                                     state_.Profiles[0].NickName, fromMe, isPrivate && a == 0);
    show(FilterChatText(line));
    if (!fromMe) {
        pump_.ChatBlinkCount = 8;
        transport_.Slots.ChatBlinkSlot.Arm();
    }
}

void ChatDisplay::PlayVoicePhrase(int s, uint8_t letter, uint8_t number) {
    const SeatProfile& p = state_.Profiles[s];
    // The name comes from the network: it must stay a file name inside the voice folder.
    const auto name = VoicePhraseFile(p.Extra5, p.Extra6, p.IsMale, letter, number);
    if (!name) return;
    sound_.StopSound();
    sound_.PlaySoundFile(desktop_.ProgramFolder() + QStringLiteral("/voice/") + *name, false);
    sound_.SetSoundVolume(3000);
}

void ChatDisplay::ChatBlinkStep() {
    if (pump_.ChatBlinkCount < 1) {
        toolbarView_.ShowChatButton(false);
        transport_.Slots.ChatBlinkSlot.Disarm();
    } else {
        toolbarView_.ShowChatButton(pump_.ChatBlinkCount % 2 == 0);
        --pump_.ChatBlinkCount;
    }
}

}  // namespace sorvik
