#pragma once
// The table window: its size for the screen, the table picture and every control on it,
// placed in design units for the layout scale.

#include <QLineEdit>
#include <QRectF>
#include <QWidget>
#include <array>

#include "table/Controls.h"
#include "table/core/PictureTables.h"
#include "table/core/TableGeometry.h"

namespace sorvik {

using geometry::kOwnHandArea;
using geometry::kOwnHandRow;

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
    QWidget* Table() const { return Pic1; }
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

    QWidget* Pic1 = nullptr;           // the table picture; every control lies on it
    PictureBox* imgDinglan = nullptr;  // the top bar
    PictureBox* imgDilan = nullptr;    // the bottom bar
    TextLabel* lcaption = nullptr;
    std::array<MessageList*, 2> Sysmsg{};
    PictureBox* Lbchat = nullptr;  // left of the message lines: shows or hides the chat window
    ChatLine* Chat = nullptr;
    std::array<PictureBox*, 9> AnNiu{};
    std::array<PictureBox*, 9> Operation{};
    std::array<PictureBox*, 3> bipai{};
    std::array<std::array<PictureBox*, 3>, 4> cardImage{};  // cardImage0 .. cardImage3
    std::array<PictureBox*, 4> Tou{};
    std::array<TextLabel*, 4> Nid{}, Cash{}, Level{};
    std::array<PictureBox*, 4> OK{};
    std::array<PictureBox*, 4> Speak{};      // the speech bubbles
    std::array<TextLabel*, 4> StakeLabel{};  // Label1 .. Label4
    std::array<PictureBox*, 4> ImgShow{};    // items 1..3
    std::array<PictureBox*, 4> PicLocal{};
    std::array<class VideoDisplay*, 4> vshow{};  // items 1..3: the opponents' video
    class VideoDisplay* vcap1 = nullptr;         // the local camera's picture
    // The video tools on the strips: 0..3 the local ones, then four per remote position.
    std::array<PictureBox*, 16> ImCmd{};
    TextLabel* Tiplbl = nullptr;  // names a local tool under the pointer
    PictureBox* Time_Img = nullptr;
    TextLabel* Number = nullptr;
    TextLabel* Location = nullptr;
    PictureBox* imgword1 = nullptr;
    PictureBox* imgword2 = nullptr;
    PictureBox* imgLocation = nullptr;
    PictureBox* imgJishu = nullptr;
    PictureBox* Bird = nullptr;
    PictureBox* VsImg = nullptr;
    class WebPanel* WebBrowser1 = nullptr;  // the news panel over the Bird picture
    // After a hand, in the middle of the table: per position the name, what was won or lost
    // and the cards shown.
    QWidget* HandSummary = nullptr;
    std::array<std::array<TextLabel*, 3>, 4> SummaryRow{};
    // The title bar: item 0 the visible button; the normal, hover and pressed pictures are
    // drawn by the buttons themselves from the skin.
    PictureBox* ImgClose = nullptr;
    PictureBox* ImgMin = nullptr;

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
    // The video panels' frames are drawn by the video panels' view alone.
    friend class VideoPanels;
    // Controls no one else reaches.
    QLabel* Background = nullptr;
    std::array<PictureBox*, 4> ImgKuang{};  // items 1..3: frames of the opponents' panels
    std::array<PictureBox*, 3> shanImage{};
    PictureBox* img_dizhu = nullptr;
    QLabel* LbMove = nullptr;

    // The table's controls, part by part (LayOutTable runs them in this order).
    void LayOutBars();
    void LayOutPanels(const PictureTables& t);
    void LayOutNames();
    void LayOutSeatMarks(const PictureTables& t);
    void LayOutCardsAndButtons(const PictureTables& t);
    void LayOutBottomBar(const PictureTables& t);
    void LayOutClockAndExtras(const PictureTables& t);
    void LayOutHandSummary();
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
