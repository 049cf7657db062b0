#pragma once
// The score window (the bill of one game), the hero window (the games of this table) and
// the hover score table.

#include <QWidget>
#include <array>

#include "table/Controls.h"

namespace sorvik {

// A small top-level window dragged by its background and closed by its close picture. Its
// size, places and fonts follow the table's layout scale, so it shrinks with a compact table.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    RecordWindow(const QString& title, QSize size, const LayoutScale* scale, QWidget* owner);
    PictureBox* Image1;  // the close picture

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool dragging_ = false;
    QPoint offset_;
};

class ScoreWindow : public RecordWindow {
    Q_OBJECT
public:
    ScoreWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner);
    std::array<MessageList*, 8> State{};
    std::array<TextLabel*, 4> ID{};
    std::array<PictureBox*, 4> Tou{};
};

class HeroWindow : public RecordWindow {
    Q_OBJECT
public:
    HeroWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner);
    MessageList* Num;
    std::array<MessageList*, 4> Grade{};
    std::array<TextLabel*, 4> sunScore{};
    std::array<TextLabel*, 4> ID{};
    std::array<PictureBox*, 4> Tou{};
    TextLabel* Label1;
    TextLabel* Label2;

signals:
    void numClicked();
    void gradeClicked(int k);
    void doubleClicked(int row);
};

class SuanfenWindow : public QWidget {
    Q_OBJECT
public:
    SuanfenWindow(const LayoutScale* scale, QWidget* owner);
    std::array<TextLabel*, 12> sf{};
    std::array<TextLabel*, 3> Heading{};  // over the columns: player, last game, running net
    TextLabel* Note;                      // says why the table is empty before the first result
    // Shows the note (before any result at this table) or not, sizing the window to fit.
    void ShowNote(bool on);

private:
    const LayoutScale* scale_;
};

}  // namespace sorvik
