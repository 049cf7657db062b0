#pragma once
// The records of the current table as data: the bill of one game (what the score window
// lists), the history of the games (the hero window), and the statistics file that keeps
// each game's bill.

#include <QString>
#include <QStringList>
#include <array>

namespace sorvik {

// The bill of one game: the four positions' bills, then their last lines (State 0..7).
struct Bill {
    std::array<QStringList, 8> State;
};

// One line per game settled at this table, and each position's result in it.
struct HeroHistory {
    QStringList Num;
    std::array<QStringList, 4> Grade;
};

// info.mv: one section per game ("juNum:n"), a count and the lines of each of the eight lists.
class StatisticsFile {
public:
    explicit StatisticsFile(QString path) : path_(std::move(path)) {}
    const QString& Path() const { return path_; }
    // Writes game n's bill whole, in one step.
    void Save(int n, const Bill& bill) const;
    // Reads game n's bill: the lists in order until one has no count; each list read takes
    // its count of lines, an empty or missing line read as " ". Game 0 reads nothing.
    void Load(int n, Bill& bill) const;
    void Remove() const;

    static constexpr int kMaxRecordLines = 1000;  // more lines than any bill of one game has

private:
    QString path_;
};

}  // namespace sorvik
