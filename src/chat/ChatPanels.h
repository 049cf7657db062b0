#pragma once
// The chat's two small windows over the table: the chat window (Talk) with the history, and
// the quick-phrase window (huifu) with the two pages of chat.ini. Each is made on first use.

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "chat/core/Chat.h"
#include "platform/Desktop.h"
#include "table/Controls.h"

namespace sorvik {

class MainForm;
class TalkWindow;
class PhraseWindow;

class ChatPanels {
public:
    ChatPanels(MainForm& form, const PictureSource* pictures, const LayoutScale& scale, Desktop& desktop,
               ChatState& chat);
    ~ChatPanels();
    TalkWindow& Talk();
    PhraseWindow& huifu();
    void HideChatWindows();
    void HideTalk();
    void ShowTalk();
    void ToggleTalk();
    // The chat window's history emptied (the table was left).
    void ClearTalk();
    // Alt then C: true when the sequence completes (both flags are then cleared).
    bool AltCSequence(int key);
    void OnTalkListKey(int key);
    void OpenPhrasePage(int page);
    // A phrase double-clicked on either page.
    std::function<void(const QString&)> onPhrase;

private:
    QPoint ChatPanelPosition() const;

    MainForm& form_;
    const PictureSource* pictures_;
    const LayoutScale& scale_;
    Desktop& desktop_;
    ChatState& chat_;
    std::unique_ptr<TalkWindow> talk_;
    std::unique_ptr<PhraseWindow> huifu_;
};

}  // namespace sorvik
