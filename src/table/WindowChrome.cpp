#include "table/WindowChrome.h"

#include "table/MainForm.h"

namespace sorvik {

void WindowChrome::OnChromeButton(bool close, int event) {
    PictureBox* b = close ? t_.form.ImgClose : t_.form.ImgMin;
    auto draw = [&](PictureBox* button, bool isClose, int state) {
        button->setPixmap(t_.form.ChromeButtonPicture(isClose, state));
    };
    switch (event) {
        case 0: draw(b, close, 2); break;
        case 1:
            if (ChromeHoverClear) {
                draw(b, close, 1);
                ChromeHoverClear = false;
            }
            break;
        case 2: draw(b, close, 1); break;
        case 3:
            if (close) {
                if (onClose) onClose();
            } else {
                t_.form.showMinimized();
            }
            break;
        case 4:  // the pointer is back on the window
            draw(t_.form.ImgClose, true, 0);
            draw(t_.form.ImgMin, false, 0);
            ChromeHoverClear = true;
            break;
    }
}

void WindowChrome::OnWindowActivated() {
    // Keys typed at an active table go to the chat box.
    if (t_.form.Chat->isEnabled() && t_.form.Chat->isVisible()) t_.form.Chat->setFocus(Qt::ActiveWindowFocusReason);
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
