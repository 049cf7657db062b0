// The record windows and the statistics file as the table and the tests reach them.

#include "app/TableClient.h"

namespace sorvik {

// Each of these passes straight to records_, so the windows, the bill and the history have a
// single owner.
QString TableClient::StatisticsFile() const { return records_->StatisticsFile(); }
ScoreWindow& TableClient::Score() { return records_->Score(); }
HeroWindow& TableClient::Hero() { return records_->Hero(); }
SuanfenWindow& TableClient::suanfen() { return records_->suanfen(); }
void TableClient::SaveGameRecord(int n) { records_->SaveGameRecord(n); }
void TableClient::LoadGameRecord(int n) { records_->LoadGameRecord(n); }
void TableClient::ToggleScore() { records_->ToggleScore(); }
void TableClient::ToggleHero() { records_->ToggleHero(); }
void TableClient::HeroNumClicked() { records_->HeroNumClicked(); }
void TableClient::HeroGradeClicked(int k) { records_->HeroGradeClicked(k); }
void TableClient::HeroDoubleClicked(int row) { records_->HeroDoubleClicked(row); }
void TableClient::ShowSuanfen() { records_->ShowSuanfen(); }
// Adding and clearing go through RecordWindows, so the data is changed before the window list that
// shows it.
void TableClient::AddBillLine(int list, const QString& line) { records_->AddBillLine(list, line); }
void TableClient::ClearBill(int list) { records_->ClearBill(list); }
void TableClient::AddHeroLine(int p, const QString& line) { records_->AddHeroLine(p, line); }
void TableClient::ClearHero() { records_->ClearHero(); }

}  // namespace sorvik
