#include "table/Facets.h"

#include "game/core/HandRules.h"
#include "table/MainForm.h"

namespace sorvik {

TextLabel* StakeLabels::Set(int p, const QString& caption) {
    display_.StakeCaption.at(static_cast<size_t>(p)) = caption;
    TextLabel* label = form_.StakeLabel.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

TextLabel* SeatPanels::SetName(int p, const QString& caption) {
    display_.NameShown.at(static_cast<size_t>(p)) = !caption.isEmpty();
    TextLabel* label = form_.Nid.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

TextLabel* SeatPanels::SetCoins(int p, const QString& caption) {
    if (p == 0) display_.CoinCaption = caption;
    TextLabel* label = form_.Cash.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

void SeatPanels::ShowReady(int p) {
    display_.ReadyShown.at(static_cast<size_t>(p)) = true;
    form_.OK.at(static_cast<size_t>(p))->show();
    form_.OK.at(static_cast<size_t>(p))->raise();
}

void SeatPanels::HideReady(int p) {
    display_.ReadyShown.at(static_cast<size_t>(p)) = false;
    form_.OK.at(static_cast<size_t>(p))->hide();
}

void SeatPanels::ClearPosition(int p) {
    HideReady(p);
    form_.Tou.at(static_cast<size_t>(p))->ClearPicture();
    SetName(p, {});
    SetCoins(p, {});
    form_.Level.at(static_cast<size_t>(p))->SetCaption({});
}

void ActionButtons::ShowActionDisabled(int k) {
    const int entry = ActionButtonEntry(k, ButtonLook::Disabled, state_.ActiveCount, false);
    form_.Operation[k]->SetPicture(tables_.ActionButtonPictures[entry]);
    form_.Operation[k]->setEnabled(false);
    state_.ActionEnabled[k] = false;
}

void ActionButtons::OfferAction(int k) {
    // The plain follow picture, whatever was pending.
    const int entry = ActionButtonEntry(k, ButtonLook::Offered, state_.ActiveCount, false);
    PictureBox* b = form_.Operation[k];
    b->SetPicture(tables_.ActionButtonPictures[entry]);
    b->show();
    b->setEnabled(true);
    state_.ActionEnabled[k] = true;
}

void MessageLinesView::Add(int list, const QString& line) {
    lines_.Add(list, line);
    Draw(list);
}

void MessageLinesView::Clear(int list) {
    lines_.Clear(list);
    Draw(list);
}

void MessageLinesView::AddMessageLine(const QString& line) {
    lines_.AddMessageLine(line);
    Draw(0);
    Draw(1);
}

void MessageLinesView::Draw(int list) {
    MessageList* shown = form_.Sysmsg.at(static_cast<size_t>(list));
    shown->clear();
    for (const QString& line : lines_.Lines(list)) shown->AddItem(line);
}

}  // namespace sorvik
