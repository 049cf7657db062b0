#pragma once
// The lobby's window, found by its title whenever it is needed, and the end of the program.

#include <QString>
#include <cstdint>

#include "platform/Desktop.h"
#include "platform/LobbyLink.h"

namespace sorvik {

// Messages between the lobby and the client.
enum LobbyMessage : uint32_t {
    kLobbyReconnect = 22,
    kLobbyConnected = 771,
    kLobbyExit = 1024,
    kLobbyStatus = 1125,
    kLobbyLoginPending = 1126,
    kLobbyHandStarted = 1127,
};

constexpr const char* kDefaultLobbyTitle = "Morvel山庄";

class Lobby {
public:
    Lobby(LobbyLink& link, Desktop& desktop) : link_(link), desktop_(desktop) {}
    // The title the lobby is found by; empty until the command line is read.
    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    bool LobbyFound();
    // Hands the screen to the lobby; without a lobby the program ends at once.
    void RestoreLobby();
    void MinimizeLobby();
    // Posts a code to the lobby, if it is there.
    void NotifyLobby(uint32_t code);
    // The program ends at once.
    [[noreturn]] void EndProgram(int code);
    // A start-up that cannot go on: the lobby gets the screen back and the program ends.
    [[noreturn]] void FailStartup();

private:
    LobbyLink& link_;
    Desktop& desktop_;
    QString title_;
};

}  // namespace sorvik
