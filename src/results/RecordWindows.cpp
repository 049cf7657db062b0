/*
 * Owns the score, hero and suanfen windows, each built on the first call to its accessor and then
 * kept, together with the bill and hero history they show. Each writer changes the data first and
 * then the matching window list. The bill of game n is saved to, and loaded from, the statistics
 * file in the user's files folder; loading replaces bill_ and refills all eight score lists.
 * Clicks in the hero window keep the number column and the four grade columns on one row and
 * scroll position. ClearForNextTable empties all of it and deletes the file.
 */
#include "results/RecordWindows.h"

#include <QDir>
#include <QScrollBar>

#include "results/ResultWindows.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

namespace sorvik {

RecordWindows::RecordWindows(MainForm& form, const PictureSource* pictures, Desktop& desktop,
                             const SettlementState& settlement)
    : form_(form), pictures_(pictures), desktop_(desktop), settlement_(settlement) {}

// Defined here, where the window types are complete, because the unique_ptr deleters need the full
// types.
RecordWindows::~RecordWindows() = default;

// The null checks mean that hiding never creates a window.
void RecordWindows::HideScore() {
    if (score_) score_->hide();
}

void RecordWindows::HideHero() {
    if (hero_) hero_->hide();
}

void RecordWindows::HideSuanfen() {
    if (suanfen_) suanfen_->hide();
}

// The path is rebuilt from the desktop folder on every call.
QString RecordWindows::StatisticsFile() const { return desktop_.UserFilesFolder() + QStringLiteral("/info.mv"); }

ScoreWindow& RecordWindows::Score() {
    if (!score_) {
        // Centred only once, when it is made. Later showings place it from its last position.
        score_ = std::make_unique<ScoreWindow>(pictures_, &form_.Scale(), &form_);
        CentreOver(score_.get(), &form_);
    }
    return *score_;
}

HeroWindow& RecordWindows::Hero() {
    if (!hero_) {
        hero_ = std::make_unique<HeroWindow>(pictures_, &form_.Scale(), &form_);
        CentreOver(hero_.get(), &form_);
        // The hero window is the context of these connections, so they end when that window is
        // destroyed.
        QObject::connect(hero_.get(), &HeroWindow::numClicked, hero_.get(), [this] { HeroNumClicked(); });
        QObject::connect(hero_.get(), &HeroWindow::gradeClicked, hero_.get(), [this](int k) { HeroGradeClicked(k); });
        QObject::connect(hero_.get(), &HeroWindow::doubleClicked, hero_.get(),
                         [this](int row) { HeroDoubleClicked(row); });
    }
    return *hero_;
}

SuanfenWindow& RecordWindows::suanfen() {
    if (!suanfen_) suanfen_ = std::make_unique<SuanfenWindow>(&form_.Scale(), &form_);
    return *suanfen_;
}

void RecordWindows::SaveGameRecord(int n) {
    QDir().mkpath(desktop_.UserFilesFolder());  // the user's data folder may not exist yet
    // A fresh StatisticsFile is made for each call, and it writes bill_ as game n's bill.
    sorvik::StatisticsFile(StatisticsFile()).Save(n, bill_);
}

void RecordWindows::LoadGameRecord(int n) {
    sorvik::StatisticsFile(StatisticsFile()).Load(n, bill_);
    ScoreWindow& w = Score();
    // There are eight lists: ClearForNextTable clears list p and list p + 4 for each of the four
    // positions. Each list is cleared and then filled only from bill_.
    for (int i = 0; i < 8; ++i) {
        MessageList* list = w.State[i];
        list->clear();
        for (const QString& line : bill_.State[i]) list->AddItem(line);
    }
}

// Score() builds the window if needed, so adding a line can create the window without showing it.
void RecordWindows::AddBillLine(int list, const QString& line) {
    bill_.State.at(static_cast<size_t>(list)) << line;
    Score().State[list]->AddItem(line);
}

void RecordWindows::ClearBill(int list) {
    bill_.State.at(static_cast<size_t>(list)).clear();
    Score().State[list]->clear();
}

void RecordWindows::AddHeroLine(int p, const QString& line) {
    // A negative position means the game-number column; 0 and above are the grade columns.
    if (p < 0) {
        heroHistory_.Num << line;
        Hero().Num->AddItem(line);
    } else {
        heroHistory_.Grade.at(static_cast<size_t>(p)) << line;
        Hero().Grade[p]->AddItem(line);
    }
}

void RecordWindows::ClearHero() {
    // Assigning a default HeroHistory drops every column at once.
    heroHistory_ = HeroHistory{};
    HeroWindow& w = Hero();
    w.Num->clear();
    for (MessageList* g : w.Grade) g->clear();
}

void RecordWindows::ToggleScore() {
    ScoreWindow& w = Score();
    // Showing the window reloads the current game's bill from the file; hiding it does not save.
    if (w.isVisible()) {
        w.hide();
        return;
    }
    LoadGameRecord(settlement_.GameCount);
    form_.PlaceClearOfPlay(&w, w.pos());  // where it was left, unless that hides the play
    w.show();
    w.raise();
}

void RecordWindows::ToggleHero() {
    HeroWindow& w = Hero();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    form_.PlaceClearOfPlay(&w, w.pos());
    w.show();
    w.raise();
}

void RecordWindows::HeroNumClicked() {
    HeroWindow& w = Hero();
    for (MessageList* g : w.Grade) {
        // A click in the number column moves each grade column to the same row and scroll top.
        g->setCurrentRow(w.Num->currentRow());
        g->verticalScrollBar()->setValue(w.Num->verticalScrollBar()->value());
    }
}

void RecordWindows::HeroGradeClicked(int k) {
    HeroWindow& w = Hero();
    const int row = w.Grade[k]->currentRow();
    const int top = w.Grade[k]->verticalScrollBar()->value();
    w.Num->setCurrentRow(row);
    w.Num->verticalScrollBar()->setValue(top);
    // The clicked column k is already at the row, so only the number column and the other three
    // grade columns are moved.
    for (int other = 0; other < 4; ++other) {
        if (other == k) continue;
        w.Grade[other]->setCurrentRow(row);
        w.Grade[other]->verticalScrollBar()->setValue(top);
    }
}

void RecordWindows::HeroDoubleClicked(int row) {
    LoadGameRecord(row + 1);  // no line selected: row -1, nothing loaded
    // Placed from where it was last left, and shown even if it was already visible.
    form_.PlaceClearOfPlay(&Score(), Score().pos());
    Score().show();
    Score().raise();
}

void RecordWindows::ShowSuanfen() {
    SuanfenWindow& w = suanfen();
    // The note is shown only before any game has been counted (GameCount 0).
    w.ShowNote(settlement_.GameCount == 0);
    const QPoint at = form_.ScoreButtonOnScreen();
    // The window's bottom sits 4 pixels above the button's point. For a window 120 high and a
    // button at y 500, the window's top is at y 376.
    form_.PlaceClearOfPlay(&w, {at.x(), at.y() - w.height() - 4});
    w.show();
}

void RecordWindows::ClearForNextTable() {
    // Both windows are built first, so their lists and pictures are cleared even if they were
    // never opened.
    ScoreWindow& score = Score();
    HeroWindow& hero = Hero();
    ClearHero();
    for (int p = 0; p < 4; ++p) {
        hero.Tou[p]->ClearPicture();
        hero.ID[p]->SetCaption({});
        hero.sunScore[p]->hide();
        score.Tou[p]->ClearPicture();
        score.ID[p]->SetCaption({});
        ClearBill(p);
        ClearBill(p + 4);
    }
    hero.hide();
    score.hide();
    // The file is removed so that the next table starts with no saved bills.
    sorvik::StatisticsFile(StatisticsFile()).Remove();
}

}  // namespace sorvik
