// The statistics file of this table and the record windows: score, hero and the hover
// score table.

#include <QScrollBar>

#include "results/ResultWindows.h"
#include "app/TableClient.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

namespace sorvik {

QString TableClient::StatisticsFile() const {
    return seams_.desktop.ProgramFolder() + QStringLiteral("/info.mv");
}

ScoreWindow& TableClient::Score() {
    if (!score_) {
        score_ = std::make_unique<ScoreWindow>(seams_.pictures, form_.get());
        CentreOver(score_.get(), form_.get());
    }
    return *score_;
}

HeroWindow& TableClient::Hero() {
    if (!hero_) {
        hero_ = std::make_unique<HeroWindow>(seams_.pictures, form_.get());
        CentreOver(hero_.get(), form_.get());
        connect(hero_.get(), &HeroWindow::numClicked, this, [this] { HeroNumClicked(); });
        connect(hero_.get(), &HeroWindow::gradeClicked, this, [this](int k) { HeroGradeClicked(k); });
        connect(hero_.get(), &HeroWindow::doubleClicked, this, [this](int row) { HeroDoubleClicked(row); });
    }
    return *hero_;
}

SuanfenWindow& TableClient::suanfen() {
    if (!suanfen_) suanfen_ = std::make_unique<SuanfenWindow>(form_.get());
    return *suanfen_;
}

void TableClient::SaveGameRecord(int n) { sorvik::StatisticsFile(StatisticsFile()).Save(n, bill_); }

void TableClient::LoadGameRecord(int n) {
    sorvik::StatisticsFile(StatisticsFile()).Load(n, bill_);
    ScoreWindow& w = Score();
    for (int i = 0; i < 8; ++i) {
        MessageList* list = w.State[i];
        list->clear();
        for (const QString& line : bill_.State[i]) list->AddItem(line);
    }
}

void TableClient::AddBillLine(int list, const QString& line) {
    bill_.State.at(static_cast<size_t>(list)) << line;
    Score().State[list]->AddItem(line);
}

void TableClient::ClearBill(int list) {
    bill_.State.at(static_cast<size_t>(list)).clear();
    Score().State[list]->clear();
}

void TableClient::AddHeroLine(int p, const QString& line) {
    if (p < 0) {
        heroHistory_.Num << line;
        Hero().Num->AddItem(line);
    } else {
        heroHistory_.Grade.at(static_cast<size_t>(p)) << line;
        Hero().Grade[p]->AddItem(line);
    }
}

void TableClient::ClearHero() {
    heroHistory_ = HeroHistory{};
    HeroWindow& w = Hero();
    w.Num->clear();
    for (MessageList* g : w.Grade) g->clear();
}

void TableClient::ToggleScore() {
    ScoreWindow& w = Score();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    LoadGameRecord(settlement_.GameCount);
    w.show();
    w.raise();
}

void TableClient::ToggleHero() {
    HeroWindow& w = Hero();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    w.show();
    w.raise();
}

void TableClient::HeroNumClicked() {
    HeroWindow& w = Hero();
    for (MessageList* g : w.Grade) {
        g->setCurrentRow(w.Num->currentRow());
        g->verticalScrollBar()->setValue(w.Num->verticalScrollBar()->value());
    }
}

void TableClient::HeroGradeClicked(int k) {
    HeroWindow& w = Hero();
    const int row = w.Grade[k]->currentRow();
    const int top = w.Grade[k]->verticalScrollBar()->value();
    w.Num->setCurrentRow(row);
    w.Num->verticalScrollBar()->setValue(top);
    for (int other = 0; other < 4; ++other) {
        if (other == k) continue;
        w.Grade[other]->setCurrentRow(row);
        w.Grade[other]->verticalScrollBar()->setValue(top);
    }
}

void TableClient::HeroDoubleClicked(int row) {
    LoadGameRecord(row + 1);  // no line selected: row -1, nothing loaded
    Score().show();
    Score().raise();
}

void TableClient::ShowSuanfen() {
    SuanfenWindow& w = suanfen();
    const QPoint at = form_->mapToGlobal(form_->imgJishu->pos() + form_->Pic1->pos());
    w.move(at.x(), at.y() - w.height() - 4);
    w.show();
}

}  // namespace sorvik
