#pragma once
// The outside music player: its window "musicbox" gets message 1135, or the program is
// started from the plug-in folder, or the player is told the lobby is incomplete.

#include "game/core/TableState.h"
#include "platform/Desktop.h"
#include "platform/LobbyLink.h"
#include "sound/Sound.h"

namespace sorvik {

class MusicPlayer {
public:
    MusicPlayer(LobbyLink& link, Desktop& desktop, Sound& sound, const TableState& state)
        : link_(link), desktop_(desktop), sound_(sound), state_(state) {}
    void LaunchMusicPlayer();

private:
    LobbyLink& link_;
    Desktop& desktop_;
    Sound& sound_;
    const TableState& state_;
};

}  // namespace sorvik
