#pragma once
// The table window's own frame and events: the title bar's close and minimise buttons with
// their pressed and hover pictures, activation, minimising and restoring.

#include <functional>

#include "table/TableContext.h"
#include "video/PeerVideo.h"

namespace sorvik {

class WindowChrome {
public:
    WindowChrome(TableContext& table, PeerVideo& video) : t_(table), video_(video) {}
    void OnChromeButton(bool close, int event);  // 0 press, 1 move, 2 release, 3 click, 4 away
    // The pointer moved over the table or the frame: the buttons' normal pictures back.
    void PointerAway();
    void OnWindowActivated();
    void OnWindowMinimized();
    void OnWindowRestored();
    // The close button's click: the exit confirmation.
    std::function<void()> onClose;

private:
    TableContext& t_;
    PeerVideo& video_;
    bool ChromeHoverClear = true;  // both buttons show their normal pictures
};

}  // namespace sorvik
