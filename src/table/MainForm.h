#pragma once
// The table window: its size for the screen, the table picture and every control on it,
// placed in design units for the layout scale. The controls are its own: it makes the facets
// that write them and tells what they report through its signals.

#include <QRectF>
#include <QUrl>
#include <QWidget>
#include <array>

#include "table/Controls.h"
#include "table/TableControls.h"
#include "table/core/PictureTables.h"
#include "table/core/TableGeometry.h"

namespace sorvik {

using geometry::kOwnHandArea;
using geometry::kOwnHandRow;

class ActionButtons;
class Bubbles;
class CardImages;
class ChatLineView;
class CompareMarkers;
class HandSummaryView;
class MessageLinesView;
class MessageLines;
class NewsPanel;
class SeatPanels;
class StakeLabels;
class ToolbarView;
class TurnClockView;
class VideoPanels;
struct TableDisplay;
struct TableState;

// The picture of video tool `icon` (normal or lit), 0 for the one that has none.
int VideoToolPicture(int icon, bool hover);

class MainForm : public QWidget {
    Q_OBJECT
public:
    MainForm(const PictureSource* pictures, const LayoutScale* scale);

    // Sizes the window and the table for a screen (pixels) and returns the layout scale:
    // full layout from 1024 × 768 up, compact below.
    static LayoutScale ScaleForScreen(QSize screen);
    void ApplyWindowSize(QSize screen);
    bool IsFramed() const { return framed_; }
    const LayoutScale& Scale() const { return *scale_; }
    // Creates, places and pictures every control of the table.
    void LayOutTable(const PictureTables& tables);
    // The table's background: the green felt, or the blue one of the settings window.
    void SetBackground(bool alternative);

    void SetCaption(const QString& caption);

    // What a window or picture the game opens must leave in sight, in screen pixels: the
    // player's own cards where they are dealt, the action buttons and the message lines.
    QList<QRect> PlayAreas() const;
    // The place nearest `wanted` for a window of `size` that covers none of the play areas and
    // stays over the table window (or, when it cannot, on the screen).
    QPoint ClearOfPlay(QSize size, QPoint wanted) const;
    // Moves a top-level window there.
    void PlaceClearOfPlay(QWidget* window, QPoint wanted) const;
    // A title-bar button's picture: 0 normal, 1 hover, 2 pressed (the skin's, or one drawn
    // in the frame's colours).
    QPixmap ChromeButtonPicture(bool close, int state) const;
    static QPixmap ChromeButton(bool close, int state);

    // The table picture: the parent of every control (pictures added to the table go on it),
    // where it lies in the window and on the screen, and the keyboard focus on it.
    QWidget* Table() const { return c_.Pic1; }
    QRect TableRect() const;
    QPoint TableOnScreen() const;
    void FocusTable();
    // The score button's top left on the screen (the score sheet opens above it).
    QPoint ScoreButtonOnScreen() const;
    // The dealer mark and the winner's sums, which no hand shows: kept hidden.
    void HideDealerMark();
    void HideWinnerSums();
    // A title-bar button drawn in a state: 0 normal, 1 hover, 2 pressed.
    void ShowChromeButton(bool close, int state);
    // Keys typed at the active table go to the chat line, when it takes them.
    void FocusChatLine();

    // The faced-off hands' VS picture, shown in front at a place in pixels, and hidden.
    void ShowVsMark(double left, double top, int picture);
    void HideVsMark();

    // The facets: each made over the controls it writes, once the table is laid out.
    StakeLabels MakeStakeLabels(TableDisplay& display) const;
    SeatPanels MakeSeatPanels(TableDisplay& display) const;
    ActionButtons MakeActionButtons(TableState& state, const PictureTables& tables) const;
    HandSummaryView MakeHandSummary() const;
    CompareMarkers MakeCompareMarkers(const PictureTables& tables) const;
    ToolbarView MakeToolbarView(const PictureTables& tables) const;
    TurnClockView MakeTurnClock() const;
    Bubbles MakeBubbles(const PictureTables& tables) const;
    CardImages MakeCardImages(const PictureTables& tables, Bubbles& bubbles) const;
    MessageLinesView MakeMessageLines(MessageLines& lines) const;
    ChatLineView MakeChatLine() const;
    NewsPanel MakeNewsPanel() const;
    VideoPanels MakeVideoPanels();
    // The local place's name, under the bottom bar: a smaller font for a long one.
    void ShowLocation(const QString& text);

    // Every control as laid out, for the tests and the screenshot tool to look at and to click
    // on. The features reach the controls through their facets; tools/check-layers keeps the
    // rest of the client off this.
    const TableControls& ControlsForInspection() const { return c_; }

    // Where the eight skin regions are painted in a window of this size (pixels): the
    // corners, the top, the sides, the bottom, in that order of the skin.
    struct FramePiece {
        QRect target, source;
    };
    static std::array<FramePiece, 8> FramePieces(QSize window);

signals:
    void closeRequested();
    void activated();        // the window became the active one
    void frameMouseMoved();  // the pointer moved over the frame or the caption strip
    void minimized();
    void restored();
    void tableMouseMoved(bool fromBottomBar);
    void tablePressed();
    void tableKey(int key);
    void dragStarted();  // a press on the caption strip
    // What the controls report, by control.
    void topBarMouseMoved();
    void toolbarClicked(int k);
    void toolbarHovered(int k);
    void actionClicked(int k);
    void actionHovered(int k);
    void compareTargetClicked(int k);
    void portraitHovered(int p);
    void opponentPortraitClicked(int p);
    void videoHovered(int p);  // an opponent's video picture
    void chatKey(int key);     // a key typed into the chat line, before the line takes it
    void chatEdited();
    void chatHistoryClicked();
    void phraseClicked(int page);  // the quick-phrase button of page 1 or 2
    void phraseHovered(int which);
    void phraseStripHovered();
    void scoreIconHovered();
    // A title-bar button: 0 pressed, 1 hovered, 2 released, 3 clicked.
    void chromeButton(bool close, int state);
    void newsLoaded();
    void newsFailed();
    // A link on the news page, resolved against the page's address.
    void newsLinkClicked(const QUrl& target);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TableControls c_;  // made by LayOutTable, but the title bar's, made with the window

    // The table's controls, part by part (LayOutTable runs them in this order).
    void LayOutBars();
    void LayOutPanels(const PictureTables& t);
    void LayOutNames();
    void LayOutSeatMarks(const PictureTables& t);
    void LayOutCardsAndButtons(const PictureTables& t);
    void LayOutBottomBar(const PictureTables& t);
    void LayOutClockAndExtras(const PictureTables& t);
    void LayOutHandSummary();
    // Hands what the controls report on as the window's own signals.
    void ForwardControlSignals();
    // A picture of the art set by name, in the size of this table.
    QPixmap Art(const char* name) const;
    // Moves the window with the pointer: the window system's move where there is one.
    void StartMove(QPoint pointer);
    void DragByTheFelt(QEvent* e);
    PictureBox* Picture(double left, double top, int id = 0);
    TextLabel* Text(double left, double top, unsigned color = 0xFFFFFF);

    const PictureSource* pictures_;
    const LayoutScale* scale_;
    bool framed_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
    QPoint feltPress_;
    bool feltPressed_ = false;
};

}  // namespace sorvik
