/*
 * Keeps the table's readable state and its controls in step. Each view writes a fact to
 * TableDisplay or MessageLines first and then to its control, so the model can be read back
 * instead of the widgets. Where at() does the indexing, a position outside the array throws
 * std::out_of_range before anything changes. CardImages raises the shown bubbles after every card
 * it raises, keeping them in front.
 */
#include "table/Facets.h"

#include <cmath>

#include "game/core/HandRules.h"
#include "table/core/TableGeometry.h"

namespace sorvik {

TextLabel* StakeLabels::Set(int p, const QString& caption) {
    display_.StakeCaption.at(static_cast<size_t>(p)) = caption;
    TextLabel* label = labels_.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

void StakeLabels::ShowAll() {
    for (TextLabel* l : labels_) l->show();
}

void StakeLabels::RaiseAll() {
    for (TextLabel* l : labels_) l->raise();
}

TextLabel* SeatPanels::SetName(int p, const QString& caption) {
    // The model only records whether a name is shown, which is true for any non-empty caption.
    display_.NameShown.at(static_cast<size_t>(p)) = !caption.isEmpty();
    TextLabel* label = c_.names.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

TextLabel* SeatPanels::SetCoins(int p, const QString& caption) {
    // Only the local seat's coins are kept in the model; other positions write the label alone.
    if (p == 0) display_.CoinCaption = caption;
    TextLabel* label = c_.coins.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

void SeatPanels::ShowReady(int p) {
    display_.ReadyShown.at(static_cast<size_t>(p)) = true;
    c_.ready.at(static_cast<size_t>(p))->show();
    c_.ready.at(static_cast<size_t>(p))->raise();
}

void SeatPanels::HideReady(int p) {
    display_.ReadyShown.at(static_cast<size_t>(p)) = false;
    c_.ready.at(static_cast<size_t>(p))->hide();
}

void SeatPanels::ClearPosition(int p) {
    HideReady(p);
    c_.portraits.at(static_cast<size_t>(p))->ClearPicture();
    // Goes through SetName and SetCoins so the model is updated as well: NameShown becomes false
    // and, for position 0, the coin caption becomes empty. The level has no model fact.
    SetName(p, {});
    SetCoins(p, {});
    c_.levels.at(static_cast<size_t>(p))->SetCaption({});
}

void SeatPanels::SetReadyPicture(int p, int picture) { c_.ready.at(static_cast<size_t>(p))->SetPicture(picture); }

void SeatPanels::SetPortrait(int p, int picture) { c_.portraits.at(static_cast<size_t>(p))->SetPicture(picture); }

void SeatPanels::ClearPortrait(int p) { c_.portraits.at(static_cast<size_t>(p))->ClearPicture(); }

TextLabel* SeatPanels::SetLevel(int p, const QString& caption) {
    TextLabel* label = c_.levels.at(static_cast<size_t>(p));
    label->SetCaption(caption);
    return label;
}

void SeatPanels::FitLabels(int p) {
    const auto at = static_cast<size_t>(p);
    for (TextLabel* l : {c_.names.at(at), c_.coins.at(at), c_.levels.at(at)}) {
        l->adjustSize();
        l->raise();
    }
}

void ActionButtons::ShowActionDisabled(int k) {
    // Looks up the picture entry from the button, the look and the active count. The button is
    // disabled and also marked as not offered.
    const int entry = ActionButtonEntry(k, ButtonLook::Disabled, state_.ActiveCount, false);
    buttons_[k]->SetPicture(tables_.ActionButtonPictures[entry]);
    buttons_[k]->setEnabled(false);
    offered_.at(static_cast<size_t>(k)) = false;
}

void ActionButtons::OfferAction(int k) {
    // The plain follow picture, whatever was pending.
    const int entry = ActionButtonEntry(k, ButtonLook::Offered, state_.ActiveCount, false);
    PictureBox* b = buttons_[k];
    b->SetPicture(tables_.ActionButtonPictures[entry]);
    b->show();
    b->setEnabled(true);
    offered_.at(static_cast<size_t>(k)) = true;
}

// Changes the picture only. The enabled state and the offered flag stay, so Offered still reflects
// the last OfferAction or ShowActionDisabled.
void ActionButtons::ShowPicture(int k, int entry) { buttons_[k]->SetPicture(tables_.ActionButtonPictures[entry]); }

bool ActionButtons::Enabled(int k) const { return buttons_[k]->isEnabled(); }

void HandSummaryView::SetRow(int p, const QString& name, const QString& outcome, const QString& cards) {
    const auto& row = rows_.at(static_cast<size_t>(p));
    row[0]->SetCaption(name);
    row[1]->SetCaption(outcome);
    row[2]->SetCaption(cards);
}

void HandSummaryView::Show() {
    panel_->show();
    panel_->raise();
}

void HandSummaryView::Hide() { panel_->hide(); }

void CompareMarkers::PlaceAll() {
    for (int k = 0; k < 3; ++k) markers_[k]->Place(geometry::kCompareMarkers[k].x, geometry::kCompareMarkers[k].y);
}

void CompareMarkers::Show(int k, int picture, bool scaled) {
    PictureBox* b = markers_[k];
    b->SetPicture(tables_.CompareButtonPictures[picture]);
    if (scaled) b->setScaledContents(true);
    b->show();
    b->setEnabled(true);
    b->raise();
}

void CompareMarkers::HideAll() {
    for (PictureBox* b : markers_) b->hide();
}

namespace {

// The toolbar button's pair of picture entries: normal, hover.
int ToolbarEntry(int k, bool continuePicture) {
    // Each button has a normal and a hover entry: k 0 gives 0, k 1 gives 2, k 3 gives 8 and k 4
    // gives 10. The start button, k 2, takes 4, or 6 for its continue pair.
    if (k == 2) return continuePicture ? 6 : 4;
    return k <= 1 ? 2 * k : 2 * k + 2;
}

constexpr unsigned kRed = 255;
constexpr unsigned kGreen = 65280;

}  // namespace

void ToolbarView::ShowStartButton(bool continueFace) {
    buttons_[2]->SetPicture(tables_.ToolbarPictures[continueFace ? 6 : 4]);
}

void ToolbarView::ShowContinuePressed() {
    ShowStartButton(true);
    buttons_[2]->show();
    buttons_[2]->raise();
}

void ToolbarView::EnableStartButton(bool on) { buttons_[2]->setEnabled(on); }

// Read from the picture the button shows, so it follows whatever face was set last.
bool ToolbarView::ShowsContinue() const { return buttons_[2]->PictureId() == tables_.ToolbarPictures[6]; }

void ToolbarView::ShowButton(int k, bool hover, bool continueFace) {
    buttons_[k]->SetPicture(tables_.ToolbarPictures[ToolbarEntry(k, continueFace) + (hover ? 1 : 0)]);
}

void ToolbarView::ShowChatButton(bool lit) { buttons_[1]->SetPicture(tables_.ToolbarPictures[lit ? 3 : 2]); }

void ToolbarView::ShowPhraseButton(int which, bool lit) {
    // which picks the neighbouring id: the first phrase button lit is 508, and the second unlit is
    // 507.
    phraseButtons_.at(static_cast<size_t>(which))->SetPicture((lit ? 508 : 506) + which);
}

void TurnClockView::Show(double left, double top) {
    clock_->Place(left, top);
    // The seconds sit 48 design units right of the clock and 5 down, scaled like the clock.
    seconds_->MoveTo(clock_->Left() + 48 * scale_.ScaleX, clock_->Top() + 5 * scale_.ScaleY);
    seconds_->SetCaption(QStringLiteral("15"));
    // The same value as kGreen, 65280.
    seconds_->SetForeColor(0x00FF00);
    clock_->show();
    seconds_->show();
    clock_->raise();
    seconds_->raise();
}

void TurnClockView::SetSeconds(int seconds) {
    seconds_->SetCaption(QString::number(seconds));
    // Example: 6 keeps kGreen, and 5 turns to kRed.
    seconds_->SetForeColor(seconds < 6 ? kRed : kGreen);
}

void TurnClockView::Hide() {
    clock_->hide();
    seconds_->hide();
}

// Converts pixels back to design units, so Show(Left(), Top()) puts the clock back where it was.
double TurnClockView::Left() const { return clock_->Left() / scale_.ScaleX; }
double TurnClockView::Top() const { return clock_->Top() / scale_.ScaleY; }

void Bubbles::HideAll() {
    for (PictureBox* b : bubbles_) b->hide();
}

void Bubbles::Hide(int p) { bubbles_.at(static_cast<size_t>(p))->hide(); }

// Opponents 1 to 3 use entries 0 to 2. Position 0 has no give-up bubble; its cast index makes at()
// throw.
void Bubbles::ShowGiveUp(int p) { ShowInFront(p, tables_.GiveUpBubblePictures.at(static_cast<size_t>(p - 1))); }

void Bubbles::ShowLook(int p) {
    // Positions 0 and 1 share entry 0.
    ShowInFront(p, tables_.LookBubblePictures.at(static_cast<size_t>(p == 0 ? 0 : p - 1)));
}

void Bubbles::ShowInFront(int p, int picture) {
    PictureBox* b = bubbles_.at(static_cast<size_t>(p));
    b->SetPicture(picture);
    // The bubble shrinks with a compact table, as everything on it does.
    if (scale_.ScaleX < 1.0 && !b->pixmap().isNull()) {
        b->setScaledContents(true);
        const QSizeF art = b->pixmap().deviceIndependentSize();
        b->resize(qRound(art.width() * scale_.ScaleX), qRound(art.height() * scale_.ScaleY));
    }
    b->show();
    b->raise();
}

void Bubbles::RaiseShown() {
    for (PictureBox* b : bubbles_)
        if (b->isVisibleTo(b->parentWidget())) b->raise();
}

PictureBox* CardImages::Card(int p, int i) const {
    return cards_.at(static_cast<size_t>(p)).at(static_cast<size_t>(i));
}

void CardImages::SetFace(int p, int i, int picture) { Card(p, i)->SetPicture(picture); }

// The local seat uses kCardBackPicture; the opponents use entry 18 of the card pictures.
void CardImages::SetBack(int p, int i) { Card(p, i)->SetPicture(p == 0 ? kCardBackPicture : tables_.CardPictures[18]); }

void CardImages::PutOnStack(int p) {
    for (int i = 0; i < 3; ++i) {
        SetBack(p, i);
        Card(p, i)->MoveTo(480 * scale_.ScaleX, 312 * scale_.ScaleX);
    }
}

void CardImages::SetEnabled(int p, bool on) {
    for (int i = 0; i < 3; ++i) Card(p, i)->setEnabled(on);
}

void CardImages::SetHandSize(int p, bool small) {
    // Only the local hand, when not asked for small, is 90 by 120; at ScaleX 0.8 and ScaleY 0.75
    // that is 72 by 90. Every other case is 80 by 108, scaled.
    const bool large = p == 0 && !small;
    const int w = static_cast<int>(std::lround((large ? 90 : 80) * scale_.ScaleX));
    const int h = static_cast<int>(std::lround((large ? 120 : 108) * scale_.ScaleY));
    for (int i = 0; i < 3; ++i) Card(p, i)->resize(w, h);
}

void CardImages::SetScaled(int p, int i) { Card(p, i)->setScaledContents(true); }

void CardImages::MoveTo(int p, int i, double left, double top) { Card(p, i)->MoveTo(left, top); }

double CardImages::Left(int p, int i) const { return Card(p, i)->Left(); }

double CardImages::Top(int p, int i) const { return Card(p, i)->Top(); }

void CardImages::Show(int p, int i) { Card(p, i)->show(); }

void CardImages::Hide(int p, int i) { Card(p, i)->hide(); }

void CardImages::HideHand(int p) {
    for (int i = 0; i < 3; ++i) Hide(p, i);
}

void CardImages::Raise(int p, int i) {
    Card(p, i)->raise();
    // A speech bubble that is up stays in front of the cards it points at.
    bubbles_.RaiseShown();
}

void CardImages::RaiseHand(int p) {
    // Each card raises the bubbles again, so the bubbles end up in front of all three cards.
    for (int i = 0; i < 3; ++i) Raise(p, i);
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

void MessageLinesView::DropNextHandLines() {
    // Removes lines by exact text, so a line that differs by any character stays.
    for (const char* line : {kContinueLine, kStartsSoonLine}) lines_.Remove(QString::fromUtf8(line));
    Draw(0);
    Draw(1);
}

// Clears the list and redraws it whole from the model, so the control never drifts from it.
void MessageLinesView::Draw(int list) {
    MessageList* shown = shown_.at(static_cast<size_t>(list));
    shown->clear();
    for (const QString& line : lines_.Lines(list)) shown->AddItem(line);
}

QString ChatLineView::Text() const { return line_->text(); }

int ChatLineView::CursorPosition() const { return line_->cursorPosition(); }

void ChatLineView::SetText(const QString& text) {
    line_->setText(text);
    // Moves the cursor to the end without selecting the text.
    line_->end(false);
}

void ChatLineView::Clear() { line_->clear(); }

void ChatLineView::Focus() { line_->setFocus(); }

}  // namespace sorvik
