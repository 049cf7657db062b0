/*
 * Keeps a lit flag for each toolbar, action and quick-phrase button, so a button is redrawn only
 * when its flag flips and not on every mouse move over it. The hover handlers light one button
 * each. TableMouseMove is called when the pointer reaches the table: it puts every lit button back
 * and hides the floating windows. ActionBarState's SkipHoverReset lets one action-button reset be
 * skipped.
 */
#include "table/HoverFeedback.h"

#include "game/core/HandRules.h"
#include "table/MainForm.h"

namespace sorvik {
void HoverFeedback::OnToolbarHover(int k) {
    if (ToolbarHover[k]) return;
    ToolbarHover[k] = true;
    // Only button 2 is told whether it shows continue; every other button gets false.
    t_.toolbarView.ShowButton(k, true, k == 2 && t_.toolbarView.ShowsContinue());
}

void HoverFeedback::TableMouseMove(bool fromBottomBar) {
    records_.HideSuanfen();
    for (int k = 0; k < 9; ++k) {
        if (!ToolbarHover[k]) continue;
        ToolbarHover[k] = false;
        // The start button shows "start" until a hand was played; the bottom bar always
        // puts back "continue".
        const bool cont = fromBottomBar || toolbar_.HandPlayed;
        t_.toolbarView.ShowButton(k, false, cont);
    }
    ResetActionHover();
    card_.Hide();
    chrome_.PointerAway();
}

void HoverFeedback::OnActionHover(int k) {
    // Indices out of range, buttons already lit and disabled buttons are ignored, so the sound
    // plays once each time the pointer enters an enabled button.
    if (k < 0 || k >= button::Count || ActionHover[k] || !buttons_.Enabled(k)) return;
    ActionHover[k] = true;
    t_.sound.PlayEffect(QStringLiteral("mousemove.wav"));
    buttons_.ShowPicture(k, ActionButtonEntry(k, ButtonLook::Hover, t_.state.ActiveCount, actions_.RaisePending));
}

void HoverFeedback::ResetActionHover() {
    // The flag is one-shot: it swallows exactly one reset and is cleared here.
    if (actions_.SkipHoverReset) {
        actions_.SkipHoverReset = false;
        return;
    }
    for (int k = 0; k < button::Count; ++k) {
        if (!buttons_.Offered(k) || !ActionHover[k]) continue;
        ActionHover[k] = false;
        buttons_.ShowPicture(k, ActionButtonEntry(k, ButtonLook::Offered, t_.state.ActiveCount, actions_.RaisePending));
    }
}

void HoverFeedback::OnPhraseHover(int which) {
    if (PhraseHover[which]) return;
    PhraseHover[which] = true;
    t_.toolbarView.ShowPhraseButton(which, true);
}

void HoverFeedback::OnPhraseStripHover() {
    PhraseHover.fill(false);
    t_.toolbarView.ShowPhraseButton(0, false);
    t_.toolbarView.ShowPhraseButton(1, false);
}

}  // namespace sorvik
