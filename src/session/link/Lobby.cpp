/*
 * Reaches the lobby window by its stored title on each call. An empty title makes every post a
 * no-op. If a restore or minimize post fails, the program ends with code 0.
 */
#include "session/link/Lobby.h"

#include "platform/EventLog.h"

#include <cstdlib>

namespace sorvik {

bool Lobby::LobbyFound() { return link_.FindWindow(title_); }

void Lobby::RestoreLobby() {
    if (title_.isEmpty()) return;  // not known yet: nothing to restore
    // A failed post is taken to mean the lobby is gone, so the client ends instead of keeping the
    // screen.
    if (!link_.Post(title_, kWmSysCommand, kScRestore, 0)) EndProgram(0);
}

void Lobby::MinimizeLobby() {
    if (title_.isEmpty()) return;
    if (!link_.Post(title_, kWmSysCommand, kScMinimize, 0)) EndProgram(0);
}

void Lobby::NotifyLobby(uint32_t code) {
    if (title_.isEmpty()) return;
    link_.Post(title_, code, 0, 0);
}

void Lobby::EndProgram(int code) {
    LogEvent(QStringLiteral("event=end code=%1").arg(code));
    desktop_.EndProgram(code);
    // Backstop: the program ends here even if the desktop's end returns.
    std::abort();  // the desktop's end never returns
}

void Lobby::FailStartup() {
    RestoreLobby();
    EndProgram(1);
}

}  // namespace sorvik
