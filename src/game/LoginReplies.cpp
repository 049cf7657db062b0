/*
 * Handles the server's two login answers. An accepted login marks the session, tells the lobby,
 * resets both message lines, and takes the countdown and news page from the reply. A refused login
 * or refused reconnect shows the reason, gives the screen back to the lobby and ends the program
 * with code 1. In OnLoginReply each step runs through Step; OnReconnectReply runs its steps
 * directly.
 */
#include "game/LoginReplies.h"

#include "game/core/Fault.h"
#include "session/link/ProxyHandshake.h"
#include "table/BossKey.h"
#include "table/MainForm.h"

namespace sorvik {

void LoginReplies::OnLoginReply(const protocol::LoginReply& reply) {
    // Whatever the answer, the link is alive and no login is pending any more.
    t_.state.Reopen();
    keepAlive_.Start();
    exitWindows_.HideOtherExit();
    pumpState_.LoginPending = false;

    // From here each step stands alone: one that faults is skipped.
    const uint8_t result = reply.result;
    if (result == 1) {
        Step([&] { t_.session.LoginAccepted = true; });
        Step([&] { t_.lobby.NotifyLobby(kLobbyConnected); });
        Step([&] { t_.session.ServerOption9 = reply.option9; });
        Step([&] {
            messages_.Clear(0);
            messages_.Clear(1);
            messages_.Add(0, QStringLiteral("连接服务器成功！"));
            messages_.Add(1, QStringLiteral("欢迎来到Morvel游戏山庄！更多精彩请访问我们的网站。"));
        });
        // While the boss key is active, the reload is 2 instead of the server's countdown.
        Step([&] { t_.state.CountdownReload = bossKey_.Active() ? 2 : reply.countdown; });
        Step([&] {
            t_.session.NewsUrl = reply.newsUrl;
            // An empty URL is still stored, but no page is shown.
            if (t_.session.NewsUrl.isEmpty()) return;
            news_.ShowPage(t_.session.NewsUrl);
        });
        return;
    }
    // Result 2 gives the firewall message; any other value that is not 1 gives the verification
    // error.
    const QString reason = result == 2 ? QStringLiteral("启动游戏失败，请检查您的防火墙，并重新在大厅就座后进入游戏！")
                                       : QStringLiteral("验证错误，请重新在大厅就座后进入游戏！");
    Step([&] { t_.lobby.NotifyLobby(kLobbyReconnect); });
    Step([&] {
        messages_.Clear(0);
        messages_.Add(0, reason);
    });
    // The program ends right after: the reason stays up until the player has read it.
    Step([&] { desktop_.ShowMessage(reason, QString::fromUtf8(kProgramTitle), MessageButtons::Ok); });
    // Not wrapped in Step, so these run even if every step above faulted.
    t_.lobby.RestoreLobby();
    t_.lobby.EndProgram(1);
}

void LoginReplies::OnReconnectReply(const protocol::ReconnectReply& reply) {
    if (reply.accepted) {
        t_.session.LoginAccepted = true;
        t_.session.Reconnected = true;
        messages_.Clear(0);
        messages_.Clear(1);
        messages_.Add(0, QStringLiteral("正在重连服务器，请等待...！"));
        return;
    }
    desktop_.ShowMessage(QStringLiteral("重连服务器失败，退出后请重新入座！"), QString::fromUtf8(kProgramTitle),
                         MessageButtons::Ok);
    t_.lobby.RestoreLobby();
    t_.lobby.EndProgram(1);
}

}  // namespace sorvik
