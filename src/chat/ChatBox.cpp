/*
 * Turns key presses and clicks in the chat line into outgoing chat frames. OnChatKey only flags a
 * Backspace that falls inside the private prefix, and OnChatChanged then puts back the text saved
 * at that key press, minus the prefix. Sending by Enter is throttled: ChatAllowed goes false,
 * TimerChat starts, and ChatTimerTick allows sending again. Every send builds its text with
 * ComposeTypedLine or ComposePhrase and stores it in transport_.PendingChatText before SendFrame.
 */
#include "chat/ChatBox.h"

#include "chat/ChatWindows.h"
#include "chat/core/ChatLines.h"
#include "session/core/OutboundFrames.h"
#include "table/Controls.h"

namespace sorvik {
namespace {

// Size past which the next key in the chat box empties the chat window's whole history.
constexpr int kChatListLimit = 100;

}  // namespace

ChatBox::ChatBox(ChatLineView& box, EventLoop& loop, const TableState& state, const SessionFacts& session,
                 ChatState& chat, Transport& transport, ChatPanels& panels)
    : box_(box),
      state_(state),
      session_(session),
      chat_(chat),
      transport_(transport),
      panels_(panels),
      TimerChat(loop.CreateTimer(800, [this] { ChatTimerTick(); })) {}

void ChatBox::OnChatKey(int key) {
    // Checked on every key, not only Enter, and the list is emptied outright rather than trimmed.
    if (panels_.Talk().Text1->count() > kChatListLimit) panels_.Talk().Text1->clear();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SendChatByEnter();
    } else if (key == Qt::Key_Backspace) {
        if (!chat_.PrivatePrefix.isEmpty()) {
            chat_.TextBeforeBackspace = box_.Text();
            // The text is saved on any Backspace while a prefix exists, but only a cursor inside
            // or at the end of the prefix arms the cancel. For example, with prefix '你对A说 ：' (6
            // characters) and the cursor at 6, the cancel is armed.
            if (box_.CursorPosition() <= chat_.PrivatePrefix.size()) chat_.PrefixBackspace = true;
        }
    } else if (key == Qt::Key_F1) {
        if (onBossKey) onBossKey();
    }
}

void ChatBox::OnChatChanged() {
    if (!chat_.PrefixBackspace) return;
    chat_.PrefixBackspace = false;
    // One Backspace inside the prefix cancels the private message and keeps what followed.
    const QString rest = chat_.TextBeforeBackspace.mid(chat_.PrivatePrefix.size());
    chat_.PrivatePrefix.clear();
    chat_.PrivateTarget = 0;
    chat_.PrivateCarryText.clear();
    // The flag was cleared above, so a change notice raised by SetText returns at the first check.
    box_.SetText(rest);
}

void ChatBox::SendChatByEnter() {
    if (!chat_.ChatAllowed) {
        // While throttled, a non-empty line is dropped and a 'too fast' note is added to the
        // history; an empty box is left alone.
        if (!box_.Text().isEmpty()) {
            panels_.Talk().Text1->AddItem(QStringLiteral("（发送消息太快！）"));
            box_.Clear();
            panels_.Talk().Text1->scrollToBottom();
        }
        return;
    }
    // The throttle is set before composing, so it applies even when ComposeTypedLine sends
    // nothing.
    chat_.ChatAllowed = false;
    TimerChat->Start();
    SendChatText(box_.Text());
}

void ChatBox::SendChatByButton() {
    const QString text = box_.Text();
    // The button path has no throttle and clears the box first, so even text that sends nothing is
    // lost from the box.
    box_.Clear();
    SendChatText(text);
}

void ChatBox::SendChatText(const QString& typed) {
    const auto line = ComposeTypedLine(typed, state_.Profiles[0].NickName, chat_);
    // For empty or prefix-only text nothing is sent, and the prefix state stays.
    if (!line) return;
    PacketFrame frame = ChatFrame(state_.Seats[0].SeatBit, line->addressee);
    chat_.PrivatePrefix.clear();
    box_.Clear();
    // The text rides beside the frame in PendingChatText and must be set before SendFrame.
    transport_.PendingChatText = line->text;
    transport_.SendFrame(frame);
}

void ChatBox::ChatTimerTick() {
    TimerChat->Stop();
    chat_.ChatAllowed = true;
}

void ChatBox::StartPrivateMessage(int p) {
    // Only the other places 1 to 3 qualify, only after the login was accepted, and only when that
    // place has a name.
    if (p < 1 || p > 3 || !session_.LoginAccepted) return;
    const QString& name = state_.Profiles[p].NickName;
    if (name.isEmpty()) return;
    chat_.PrivateTarget = state_.Seats[p].SeatBit;
    QString carry = box_.Text();
    if (!chat_.PrivatePrefix.isEmpty() && carry.contains(chat_.PrivatePrefix))
        carry = carry.mid(chat_.PrivatePrefix.size());
    chat_.PrivateCarryText = carry;
    chat_.PrivatePrefix = PrivatePrefixFor(name);
    box_.SetText(chat_.PrivatePrefix + chat_.PrivateCarryText);
    box_.Focus();
}

void ChatBox::SendPhrase(const QString& phrase) {
    // Unlike typed text, a phrase has no empty check and no throttle, so it is always sent.
    const OutgoingChat line = ComposePhrase(phrase, state_.Profiles[0].NickName, chat_, box_.Text());
    PacketFrame frame = ChatFrame(state_.Seats[0].SeatBit, line.addressee);
    transport_.PendingChatText = line.text;
    box_.Clear();
    chat_.PrivatePrefix.clear();
    transport_.SendFrame(frame);
    panels_.huifu().hide();
}

}  // namespace sorvik
