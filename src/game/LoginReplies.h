#pragma once
// The server's answers to the login: accepted (the lobby told, the message lines, the turn's
// time, the news page) or refused (the reason in a message box, then the lobby gets the screen
// back and the program ends), and the answer to a reconnect login.

#include "platform/Desktop.h"
#include "session/core/PumpState.h"
#include "session/link/KeepAlive.h"
#include "table/ExitWindows.h"
#include "table/Facets.h"
#include "table/NewsPanel.h"
#include "table/TableContext.h"

namespace sorvik {

class BossKey;

class LoginReplies {
public:
    LoginReplies(TableContext& table, PumpState& pumpState, KeepAlive& keepAlive, ExitWindows& exitWindows,
                 MessageLinesView& messages, NewsPanel& news, const BossKey& bossKey, Desktop& desktop)
        : t_(table),
          pumpState_(pumpState),
          keepAlive_(keepAlive),
          exitWindows_(exitWindows),
          messages_(messages),
          news_(news),
          bossKey_(bossKey),
          desktop_(desktop) {}
    void OnLoginReply(const protocol::LoginReply& reply);
    void OnReconnectReply(const protocol::ReconnectReply& reply);

private:
    TableContext& t_;
    PumpState& pumpState_;
    KeepAlive& keepAlive_;
    ExitWindows& exitWindows_;
    MessageLinesView& messages_;
    NewsPanel& news_;
    const BossKey& bossKey_;
    Desktop& desktop_;
};

}  // namespace sorvik
