#pragma once
// Relayed chat lines: shown in the chat window's history and on the message lines, with the
// voice phrase a line may carry, and the chat button set blinking.

#include <functional>

#include "chat/ChatPanels.h"
#include "game/core/TableState.h"
#include "platform/Desktop.h"
#include "session/core/PumpState.h"
#include "session/core/Transport.h"
#include "sound/Sound.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class ChatDisplay {
public:
    ChatDisplay(MainForm& form, const PictureTables& tables, const TableState& state, PumpState& pump,
                Transport& transport, ChatPanels& panels, Sound& sound, Desktop& desktop,
                std::function<void(const QString&)> addMessageLine)
        : form_(form),
          tables_(tables),
          state_(state),
          pump_(pump),
          transport_(transport),
          panels_(panels),
          sound_(sound),
          desktop_(desktop),
          addMessageLine_(std::move(addMessageLine)) {}
    void ShowChat(const PacketFrame& frame);
    // The chat button's blink after a line from another player, one step per pump turn.
    void ChatBlinkStep();

private:
    void PlayVoicePhrase(int position, uint8_t letter, uint8_t number);

    MainForm& form_;
    const PictureTables& tables_;
    const TableState& state_;
    PumpState& pump_;
    Transport& transport_;
    ChatPanels& panels_;
    Sound& sound_;
    Desktop& desktop_;
    std::function<void(const QString&)> addMessageLine_;
};

}  // namespace sorvik
