#pragma once
// The chat box: typing, the private prefix, sending by Enter (one line per 800 ms, TimerChat)
// or by the send button, and the quick phrases.

#include <functional>
#include <memory>

#include "chat/ChatPanels.h"
#include "game/core/TableState.h"
#include "platform/EventLoop.h"
#include "session/core/SessionFacts.h"
#include "session/core/Transport.h"
#include "table/Facets.h"

namespace sorvik {

class ChatBox {
public:
    ChatBox(ChatLineView& box, EventLoop& loop, const TableState& state, const SessionFacts& session, ChatState& chat,
            Transport& transport, ChatPanels& panels);
    void OnChatKey(int key);  // a key in the chat box, before the box acts on it
    void OnChatChanged();
    void SendChatByEnter();
    void SendChatByButton();
    void ChatTimerTick();
    void StartPrivateMessage(int position);
    void SendPhrase(const QString& phrase);
    bool ChatTimerRunning() const { return TimerChat->IsActive(); }
    // F1 in the box is the boss key.
    std::function<void()> onBossKey;

private:
    void SendChatText(const QString& typed);

    ChatLineView& box_;  // the line the player types in
    const TableState& state_;
    const SessionFacts& session_;
    ChatState& chat_;
    Transport& transport_;
    ChatPanels& panels_;
    std::unique_ptr<Timer> TimerChat;  // 800 ms between chat lines sent by Enter
};

}  // namespace sorvik
