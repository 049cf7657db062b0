#pragma once
// The records of this table on screen: the score window with the bill of a game, the hero
// window with the games settled here, the hover score table, and the statistics file that
// keeps each game's bill. The bill and the history are kept as data and shown from it.

#include <QString>
#include <memory>

#include "platform/Desktop.h"
#include "results/core/Records.h"
#include "results/core/SettlementState.h"
#include "table/Controls.h"

namespace sorvik {

class MainForm;
class ScoreWindow;
class HeroWindow;
class SuanfenWindow;

class RecordWindows {
public:
    RecordWindows(MainForm& form, const PictureSource* pictures, Desktop& desktop, const SettlementState& settlement);
    ~RecordWindows();
    // The windows, each made on first use.
    ScoreWindow& Score();
    HeroWindow& Hero();
    SuanfenWindow& suanfen();
    // Hides those that were made.
    void HideScore();
    void HideHero();
    void HideSuanfen();

    QString StatisticsFile() const;  // info.mv in the user's files folder
    void SaveGameRecord(int n);
    void LoadGameRecord(int n);
    void ToggleScore();
    void ToggleHero();
    void HeroNumClicked();
    void HeroGradeClicked(int k);
    void HeroDoubleClicked(int row);
    void ShowSuanfen();

    // The single writers of the bill and the history: the data, then the window's list.
    void AddBillLine(int list, const QString& line);
    void ClearBill(int list);
    void AddHeroLine(int position, const QString& line);  // position -1: the game numbers
    void ClearHero();
    // The table is left: every position's history and bill lines, the totals' windows hidden
    // and the table's statistics file removed.
    void ClearForNextTable();
    const Bill& bill() const { return bill_; }
    const HeroHistory& heroHistory() const { return heroHistory_; }

private:
    MainForm& form_;
    const PictureSource* pictures_;
    Desktop& desktop_;
    const SettlementState& settlement_;
    Bill bill_;
    HeroHistory heroHistory_;
    std::unique_ptr<ScoreWindow> score_;
    std::unique_ptr<HeroWindow> hero_;
    std::unique_ptr<SuanfenWindow> suanfen_;
};

}  // namespace sorvik
