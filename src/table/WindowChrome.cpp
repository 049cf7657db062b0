#include "table/WindowChrome.h"

#include "table/MainForm.h"

namespace sorvik {

void WindowChrome::OnChromeButton(bool close, int event) {
    switch (event) {
        case 0: t_.form.ShowChromeButton(close, 2); break;
        case 1:
            if (ChromeHoverClear) {
                t_.form.ShowChromeButton(close, 1);
                ChromeHoverClear = false;
            }
            break;
        case 2: t_.form.ShowChromeButton(close, 1); break;
        case 3:
            if (close) {
                if (onClose) onClose();
            } else {
                t_.form.showMinimized();
            }
            break;
        case 4:  // the pointer is back on the window
            t_.form.ShowChromeButton(true, 0);
            t_.form.ShowChromeButton(false, 0);
            ChromeHoverClear = true;
            break;
    }
}

void WindowChrome::OnWindowActivated() {
    // Keys typed at an active table go to the chat box.
    t_.form.FocusChatLine();
}

void WindowChrome::OnWindowMinimized() {
    for (int p = 0; p < 4; ++p)
        if (video_.WindowOpen(p)) video_.CloseVideoWindow(p);
    // Whatever the switches: the music plays with effects off, and a minimised table (the
    // boss key above all) is silent.
    t_.sound.StopSound();
}

void WindowChrome::OnWindowRestored() {
    // A restored table takes the screen from the lobby.
    t_.form.raise();
    t_.lobby.MinimizeLobby();
}

void WindowChrome::PointerAway() {
    if (!ChromeHoverClear) OnChromeButton(true, 4);
}

}  // namespace sorvik
