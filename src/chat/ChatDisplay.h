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
#include "table/Facets.h"

namespace sorvik {

class ChatDisplay {
public:
    ChatDisplay(ToolbarView& toolbarView, const TableState& state, PumpState& pump, Transport& transport,
                ChatPanels& panels, Sound& sound, Desktop& desktop, std::function<void(const QString&)> addMessageLine)
        : toolbarView_(toolbarView),
          state_(state),
          pump_(pump),
          transport_(transport),
          panels_(panels),
          sound_(sound),
          desktop_(desktop),
          addMessageLine_(std::move(addMessageLine)) {}
    void ShowChat(const protocol::Chat& chat);
    // The chat button's blink after a line from another player, one step per pump turn.
    void ChatBlinkStep();

private:
    void PlayVoicePhrase(int position, uint8_t letter, uint8_t number);

    ToolbarView& toolbarView_;
    const TableState& state_;
    PumpState& pump_;
    Transport& transport_;
    ChatPanels& panels_;
    Sound& sound_;
    Desktop& desktop_;
    std::function<void(const QString&)> addMessageLine_;
};

}  // namespace sorvik
