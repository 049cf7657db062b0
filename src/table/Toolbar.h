#pragma once
// The toolbar's nine buttons (send, chat, start/continue, settings, hide, score, history,
// rules, exit), a press on the table, and the table's keys (Alt then C, Esc, F1).

#include <memory>

#include "chat/ChatBox.h"
#include "chat/ChatPanels.h"
#include "results/RecordWindows.h"
#include "table/BossKey.h"
#include "table/ExitDialogs.h"
#include "table/HandReset.h"
#include "table/Leave.h"
#include "table/RulesWindow.h"
#include "table/SoundSettings.h"
#include "table/TableContext.h"

namespace sorvik {

class Toolbar {
public:
    Toolbar(TableContext& table, ToolbarState& toolbar, const PictureSource* pictures, RecordWindows& records,
            ChatPanels& chatPanels, ChatBox& chatBox, SoundSettings& settings, ExitDialogs& exitDialogs, Leave& leave,
            HandReset& reset, BossKey& bossKey)
        : t_(table),
          toolbar_(toolbar),
          pictures_(pictures),
          records_(records),
          chatPanels_(chatPanels),
          chatBox_(chatBox),
          settings_(settings),
          exitDialogs_(exitDialogs),
          leave_(leave),
          reset_(reset),
          bossKey_(bossKey) {}
    void OnToolbarClick(int k);
    // The rules window, made on first use; the 规则 button shows and hides it.
    RulesWindow& Rules();
    void TablePressed();
    void OnTableKey(int key);

private:
    TableContext& t_;
    ToolbarState& toolbar_;
    const PictureSource* pictures_;
    std::unique_ptr<RulesWindow> rules_;
    RecordWindows& records_;
    ChatPanels& chatPanels_;
    ChatBox& chatBox_;
    SoundSettings& settings_;
    ExitDialogs& exitDialogs_;
    Leave& leave_;
    HandReset& reset_;
    BossKey& bossKey_;
};

}  // namespace sorvik
