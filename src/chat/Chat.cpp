// Table chat as the table and the tests reach it.

#include "app/TableClient.h"

namespace sorvik {

// The chat windows' calls are handed to the panels made with the table window, so they need that
// window built first.
TalkWindow& TableClient::Talk() { return chatPanels_->Talk(); }
PhraseWindow& TableClient::huifu() { return chatPanels_->huifu(); }
void TableClient::HideChatWindows() { chatPanels_->HideChatWindows(); }
void TableClient::ShowTalk() { chatPanels_->ShowTalk(); }
void TableClient::ToggleTalk() { chatPanels_->ToggleTalk(); }
void TableClient::OnTalkListKey(int key) { chatPanels_->OnTalkListKey(key); }
void TableClient::OpenPhrasePage(int page) { chatPanels_->OpenPhrasePage(page); }
// Typing, sending, the chat timer and private messages go to the chat box, which also exists only
// once the table window is made.
void TableClient::OnChatKey(int key) { chatBox_->OnChatKey(key); }
void TableClient::OnChatChanged() { chatBox_->OnChatChanged(); }
void TableClient::SendChatByEnter() { chatBox_->SendChatByEnter(); }
void TableClient::SendChatByButton() { chatBox_->SendChatByButton(); }
void TableClient::ChatTimerTick() { chatBox_->ChatTimerTick(); }
void TableClient::StartPrivateMessage(int p) { chatBox_->StartPrivateMessage(p); }
void TableClient::SendPhrase(const QString& phrase) { chatBox_->SendPhrase(phrase); }
// A chat frame is drawn by the chat display; a plain line goes to the message-lines view, the
// single writer of those lines.
void TableClient::ShowChat(const PacketFrame& frame) { chatDisplay_->ShowChat(frame); }
void TableClient::AddMessageLine(const QString& line) { messageView_->AddMessageLine(line); }

}  // namespace sorvik
