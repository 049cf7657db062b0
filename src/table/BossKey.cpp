/*
 * Activate hides the table's side windows, sets the flag, zeroes the reload countdown and
 * minimises the table and the lobby; OnTableRestored acts only once per activation.
 */
#include "table/BossKey.h"

#include "table/MainForm.h"

namespace sorvik {

void BossKey::Activate() {
    card_.Hide();
    settings_.Hide();
    exitWindows_.HideExit();
    records_.HideHero();
    records_.HideScore();
    chat_.HideChatWindows();
    active_ = true;
    t_.state.CountdownReload = 0;
    t_.form.showMinimized();
    t_.lobby.MinimizeLobby();
}

void BossKey::OnTableRestored() {
    if (!active_) return;
    active_ = false;
    t_.state.CountdownReload = 10;
}

}  // namespace sorvik
