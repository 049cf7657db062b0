#pragma once
// What the session layer asks of the table above it: the ways it hands a lost or refused link
// back to the player.

#include <QString>

namespace sorvik {

class SessionHost {
public:
    // The link is gone between hands, or could not be made: back to the lobby.
    virtual void LeaveToLobby() = 0;
    // The reconnect gave up.
    virtual void ShowExitMessage(const QString& text) = 0;
    virtual void SystemMessage(int list, const QString& line) = 0;
    virtual void ClearSystemMessages(int list) = 0;
    // The leave frame went out: the table gives the screen to the lobby.
    virtual void MinimizeTable() = 0;

protected:
    ~SessionHost() = default;
};

}  // namespace sorvik
