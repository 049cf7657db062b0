/*
 * Builds the frameless result windows on a shared paper palette. RecordWindow gives each one a
 * bold title, a close picture that hides it, a pointer drag, and a size and font multiplied by the
 * layout scale. ScoreWindow and HeroWindow lay four player columns of face, name and lists on top
 * of it. SuanfenWindow is a separate tooltip-style grid of twelve cells under three headings, and
 * ShowNote swaps that grid for a single note. The helpers each create a control, place it in
 * unscaled design coordinates and return it for the caller's arrays.
 */
#include "results/ResultWindows.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

namespace sorvik {
namespace {

// Default-constructed scale, used by Label when no scale is passed.
const LayoutScale kUnscaled{};

void Paper(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xF6, 0xEB, 0xCF));
    p.setColor(QPalette::WindowText, QColor(0x3A, 0x22, 0x10));
    p.setColor(QPalette::Base, QColor(0xFF, 0xFA, 0xEA));
    w->setPalette(p);
}

MessageList* List(QWidget* parent, const LayoutScale* scale, int left, int top, int width, int height) {
    auto* l = new MessageList(parent, scale);
    l->Place(left, top, width, height);
    return l;
}

TextLabel* Label(QWidget* parent, int left, int top, const QString& text = {}, const LayoutScale* scale = &kUnscaled) {
    auto* l = new TextLabel(parent, scale);
    l->Place(left, top);
    l->SetCaption(text);
    // Only the minimum width is scaled here: 100 units at ScaleX 0.8 give 80 pixels.
    l->setMinimumWidth(static_cast<int>(100 * scale->ScaleX));
    return l;
}

PictureBox* Face(QWidget* parent, const PictureSource* pictures, const LayoutScale* scale, int left, int top) {
    auto* f = new PictureBox(parent, pictures, scale);
    f->Place(left, top, 48, 50);
    f->setScaledContents(true);
    return f;
}

}  // namespace

RecordWindow::RecordWindow(const QString& title, QSize size, const LayoutScale* scale, QWidget* owner)
    : QWidget(owner) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(title);
    // The design size, such as 560×330, is multiplied per axis and rounded, and the window cannot
    // be resized afterwards.
    setFixedSize(qRound(size.width() * scale->ScaleX), qRound(size.height() * scale->ScaleY));
    QFont text = font();
    text.setPointSizeF(text.pointSizeF() * scale->ScaleY);
    setFont(text);
    Paper(this);
    auto* caption = new TextLabel(this, scale);
    caption->SetCaption(title);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSizeF(12 * scale->ScaleY);
    caption->setFont(f);
    caption->Place(12, 6);
    Image1 = new PictureBox(this, nullptr, scale);
    Image1->SetFallbackText(QStringLiteral("✕"));
    // The close box is placed from the unscaled width, 26 units in from the right edge, in the
    // same design units as every other Place call.
    Image1->Place(size.width() - 26, 4, 20, 20);
    Image1->setStyleSheet(QStringLiteral("border: 1px solid #806020; border-radius: 3px;"));
    connect(Image1, &PictureBox::clicked, this, &QWidget::hide);
}

void RecordWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A window manager's move is preferred; the manual drag below takes over only when it refuses.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;  // without a window manager's move: follow the pointer
    // Keeps the pointer's distance from the window's corner so mouseMoveEvent can move the window
    // without it jumping.
    offset_ = e->globalPosition().toPoint() - pos();
}

void RecordWindow::mouseMoveEvent(QMouseEvent* e) {
    // Moves only while the left button is still held, so a release missed elsewhere does not leave
    // the window following the pointer.
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - offset_);
}

void RecordWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

ScoreWindow::ScoreWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner)
    : RecordWindow(QStringLiteral("战绩"), QSize(560, 330), scale, owner) {
    for (int k = 0; k < 4; ++k) {
        const int left = 10 + 136 * k;
        Tou[k] = Face(this, pictures, scale, left, 32);
        ID[k] = Label(this, left + 52, 48, QStringLiteral("玩家%1").arg(k), scale);
        State[k] = List(this, scale, left, 88, 130, 196);
        // State[k] is the column's bill and State[k + 4] its one-line final result below it,
        // matching the eight lists of a Bill.
        State[k + 4] = List(this, scale, left, 288, 130, 30);
    }
}

HeroWindow::HeroWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner)
    : RecordWindow(QStringLiteral("历史"), QSize(600, 340), scale, owner) {
    Label1 = Label(this, 14, 84, QStringLiteral("局 数"), scale);
    Num = List(this, scale, 10, 104, 90, 196);
    Label2 = Label(this, 10, 308, QStringLiteral("输赢总分："), scale);
    for (int k = 0; k < 4; ++k) {
        const int left = 106 + 122 * k;
        Tou[k] = Face(this, pictures, scale, left, 32);
        ID[k] = Label(this, left + 52, 48, {}, scale);
        Grade[k] = List(this, scale, left, 104, 116, 196);
        sunScore[k] = Label(this, left, 308, {}, scale);
        // Stays hidden until a settlement shows the totals.
        sunScore[k]->hide();
    }
    connect(Num, &QListWidget::itemClicked, this, [this] { emit numClicked(); });
    // Double-clicking either the game list or a grade list reports the current row of the list
    // that was clicked.
    connect(Num, &QListWidget::itemDoubleClicked, this, [this] { emit doubleClicked(Num->currentRow()); });
    for (int k = 0; k < 4; ++k) {
        connect(Grade[k], &QListWidget::itemClicked, this, [this, k] { emit gradeClicked(k); });
        connect(Grade[k], &QListWidget::itemDoubleClicked, this,
                [this, k] { emit doubleClicked(Grade[k]->currentRow()); });
    }
}

SuanfenWindow::SuanfenWindow(const LayoutScale* scale, QWidget* owner) : QWidget(owner), scale_(scale) {
    setWindowFlags(Qt::ToolTip);
    Paper(this);
    QFont text = font();
    text.setPointSizeF(text.pointSizeF() * scale->ScaleY);
    setFont(text);
    const int columnWidth = qRound(75 * scale->ScaleX);
    const char* const headings[3] = {"玩家", "上局", "累计"};
    for (int col = 0; col < 3; ++col) {
        Heading[col] = Label(this, 10 + 85 * col, 6, QString::fromUtf8(headings[col]), scale);
        Heading[col]->setMinimumWidth(columnWidth);
        QFont bold = Heading[col]->font();
        bold.setBold(true);
        Heading[col]->setFont(bold);
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            auto* l = new TextLabel(this, scale);
            l->Place(10 + 85 * col, 29 + 21 * row);
            l->setMinimumWidth(columnWidth);
            // Cells are stored column by column, with row r of column c at sf[r + 4c]. So 0..3 are
            // players, 4..7 the last game and 8..11 the running nets, which are the indices
            // Settlement writes.
            sf[row + 4 * col] = l;
        }
    // The note sits on the first data row; ShowNote shows either the note or the cells, never
    // both.
    Note = Label(this, 10, 29, QStringLiteral("本桌第一局结束后在这里计分。"), scale);
    Note->setMinimumWidth(qRound(240 * scale->ScaleX));
    ShowNote(true);
}

void SuanfenWindow::ShowNote(bool on) {
    Note->setVisible(on);
    for (TextLabel* l : sf) l->setVisible(!on);
    // The note alone needs 56 units of height; the four rows of cells need 118.
    setFixedSize(qRound(260 * scale_->ScaleX), qRound((on ? 56 : 118) * scale_->ScaleY));
}

}  // namespace sorvik
