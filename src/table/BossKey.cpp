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
    t_.state.BossKeyActive = true;
    t_.state.CountdownReload = 0;
    t_.form.showMinimized();
    t_.lobby.MinimizeLobby();
}

}  // namespace sorvik
