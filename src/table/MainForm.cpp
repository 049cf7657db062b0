#include "table/MainForm.h"
#include "table/WebPanel.h"
#include "video/VideoDisplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <QWindow>

namespace sorvik {
namespace {

// 15 twips to the pixel: the framed window is 15600 × 11940 twips, the table inside it
// 120 twips from the sides, 300 from the top and 120 from the bottom.
constexpr int kFramedWidth = 1040;
constexpr int kFramedHeight = 796;
constexpr int kFrameSide = 8;
constexpr int kFrameTop = 20;
constexpr int kFrameBottom = 8;
// The frame a window manager may still add around a window placed before it is shown.
constexpr int kSpareFrameSide = 4;
constexpr int kSpareFrameTop = 30;

}  // namespace

QPixmap MainForm::ChromeButtonPicture(bool close, int state) const {
    if (pictures_) {
        const QPixmap named = pictures_->Named(QStringLiteral("%1-%2").arg(close ? "close" : "min").arg(state));
        if (!named.isNull()) return named;
    }
    return ChromeButton(close, state);
}

QPixmap MainForm::ChromeButton(bool close, int state) {
    QPixmap p(17, 15);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor fill = state == 0   ? QColor(0x6B, 0x3E, 0x1C)
                        : state == 1 ? (close ? QColor(0xC0, 0x30, 0x20) : QColor(0x9A, 0x62, 0x2E))
                                     : QColor(0x40, 0x22, 0x0E);
    g.setBrush(fill);
    g.setPen(QColor(0xE8, 0xC8, 0x70));
    g.drawRoundedRect(QRectF(0.5, 0.5, 16, 14), 3, 3);
    g.setPen(QPen(Qt::white, 1.6));
    if (close) {
        g.drawLine(QPointF(5, 4), QPointF(12, 11));
        g.drawLine(QPointF(12, 4), QPointF(5, 11));
    } else {
        g.drawLine(QPointF(5, 10.5), QPointF(12, 10.5));
    }
    return p;
}

LayoutScale MainForm::ScaleForScreen(QSize screen) {
    const bool full = screen.height() >= 768 && screen.width() >= 1024;
    const double s = full ? 1.0 : 0.78125;
    return {s, s};
}

MainForm::MainForm(const PictureSource* pictures, const LayoutScale* scale) : pictures_(pictures), scale_(scale) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Sorvik"));
    setMouseTracking(true);

    Pic1 = new QWidget(this);
    Pic1->setAutoFillBackground(true);
    QPalette felt = Pic1->palette();
    felt.setColor(QPalette::Window, QColor(0x0B, 0x5D, 0x3A));
    felt.setColor(QPalette::WindowText, Qt::white);
    Pic1->setPalette(felt);
    Pic1->setMouseTracking(true);
    Pic1->setFocusPolicy(Qt::StrongFocus);
    Pic1->installEventFilter(this);
    Background = new QLabel(Pic1);
    Background->setScaledContents(true);
    Background->setAttribute(Qt::WA_TransparentForMouseEvents);

    lcaption = new TextLabel(this, scale);
    lcaption->SetCaption(QStringLiteral("Morvel游戏--Sorvik"));
    lcaption->SetForeColor(0xFFFFFF);
    lcaption->hide();
    LbMove = new QLabel(this);
    LbMove->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgClose = new PictureBox(this, nullptr, scale);
    ImgMin = new PictureBox(this, nullptr, scale);
    ImgClose->setPixmap(ChromeButtonPicture(true, 0));
    ImgMin->setPixmap(ChromeButtonPicture(false, 0));
    ImgClose->adjustSize();
    ImgMin->adjustSize();
    ImgClose->hide();
    ImgMin->hide();
}

PictureBox* MainForm::Picture(double left, double top, int id) {
    auto* p = new PictureBox(Pic1, pictures_, scale_);
    p->Place(left, top);
    if (id) p->SetPicture(id);
    return p;
}

TextLabel* MainForm::Text(double left, double top, unsigned color) {
    auto* t = new TextLabel(Pic1, scale_);
    t->Place(left, top);
    t->SetForeColor(color);
    return t;
}

std::array<MainForm::FramePiece, 8> MainForm::FramePieces(QSize window) {
    // The skin's regions, 15 twips to the pixel: corners 8 wide, the title band 20 high,
    // the bottom band 8 high; edges are stretched.
    const int W = window.width(), H = window.height();
    return {{{{0, 0, 8, 20}, {0, 0, 8, 20}},
             {{8, 0, W - 16, 20}, {8, 0, 8, 20}},
             {{W - 8, 0, 8, 20}, {38, 0, 8, 20}},
             {{0, 20, 8, H - 28}, {0, 20, 8, 192}},
             {{W - 8, 20, 8, H - 28}, {38, 20, 8, 192}},
             {{0, H - 8, 8, 8}, {0, 212, 8, 8}},
             {{8, H - 8, W - 16, 8}, {8, 212, 8, 8}},
             {{W - 8, H - 8, 8, 8}, {38, 212, 8, 8}}}};
}

void MainForm::LayOutTable(const PictureTables& t) {
    SetBackground(false);
    LayOutBars();
    LayOutPanels(t);
    LayOutNames();
    LayOutSeatMarks(t);
    LayOutCardsAndButtons(t);
    LayOutBottomBar(t);
    LayOutClockAndExtras(t);
    LayOutHandSummary();
    for (QWidget* w : Pic1->findChildren<QWidget*>()) w->setMouseTracking(true);
}

QPixmap MainForm::Art(const char* name) const {
    const QString size = scale_->ScaleX < 1.0 ? QStringLiteral("-small") : QString();
    return pictures_ ? pictures_->Named(QString::fromLatin1(name) + size) : QPixmap();
}

void MainForm::LayOutBars() {
    using geometry::kBottomBar, geometry::kTopBar;
    imgDinglan = Picture(kTopBar.x(), kTopBar.y());
    imgDinglan->Place(kTopBar.x(), kTopBar.y(), kTopBar.width(), kTopBar.height());
    imgDinglan->SetPicture(0);
    imgDinglan->setPixmap(Art("bar-top"));
    imgDinglan->setScaledContents(true);
    imgDilan = Picture(kBottomBar.x(), kBottomBar.y());
    imgDilan->Place(kBottomBar.x(), kBottomBar.y(), kBottomBar.width(), kBottomBar.height());
    imgDilan->setPixmap(Art("bar-bottom"));
    imgDilan->setScaledContents(true);
}

void MainForm::LayOutPanels(const PictureTables& t) {
    // Portraits and the opponents' panels.
    using namespace geometry;
    for (int k = 1; k <= 3; ++k) {
        ImgKuang[k] = new PictureBox(Pic1, pictures_, scale_);
        const double left = k == 1 ? 0 : kPanelFrameLeft[k] * scale_->ScaleX;  // the first is not scaled
        ImgKuang[k]->MoveTo(left, 3);                                          // nor is the top
        ImgKuang[k]->resize(static_cast<int>(126 * scale_->ScaleX), static_cast<int>(105 * scale_->ScaleY));
        ImgKuang[k]->setPixmap(Art("panel-frame"));
        ImgKuang[k]->setScaledContents(true);
    }
    Tou[0] = Picture(kOwnPortrait.x(), kOwnPortrait.y());
    Tou[0]->Place(kOwnPortrait.x(), kOwnPortrait.y(), kOwnPortrait.width(), kOwnPortrait.height());
    for (int k = 1; k <= 3; ++k) {
        Tou[k] = Picture(kPortraitLeft[k], 15);
        Tou[k]->Place(kPortraitLeft[k], 15, 70, 62);
    }
    for (auto* tou : Tou) tou->setScaledContents(true);
    for (int k = 1; k <= 3; ++k) {
        ImgShow[k] = Picture(kVideoFlagLeft[k], 80, t.VideoToolIcons[0]);
        ImgShow[k]->Place(kVideoFlagLeft[k], 80, 16, 14);
        ImgShow[k]->hide();
    }
    PicLocal[0] = Picture(9, 742);
    PicLocal[0]->Place(9, 742, 87, 17);
    PicLocal[0]->hide();
    for (int k = 1; k <= 3; ++k) {
        vshow[k] = new VideoDisplay(Pic1);
        vshow[k]->setGeometry(static_cast<int>(ImgKuang[k]->Left() + 5 * scale_->ScaleX),
                              static_cast<int>(ImgKuang[k]->Top() + 5 * scale_->ScaleY),
                              ImgKuang[k]->width() - static_cast<int>(10 * scale_->ScaleX),
                              ImgKuang[k]->height() - static_cast<int>(10 * scale_->ScaleY));
        vshow[k]->ShowOptionB = true;
        vshow[k]->hide();
    }
    vcap1 = new VideoDisplay(Pic1);
    vcap1->hide();
    for (int k = 1; k <= 3; ++k) {
        PicLocal[k] = new PictureBox(Pic1, pictures_, scale_);
        PicLocal[k]->MoveTo(ImgKuang[k]->Left() + ImgKuang[k]->width(), 88 * scale_->ScaleY);
        PicLocal[k]->resize(static_cast<int>(145 * scale_->ScaleX), static_cast<int>(17 * scale_->ScaleY));
        PicLocal[k]->hide();
    }
    // The tools sit on the strips and show and hide with them.
    for (int i = 0; i < 16; ++i) {
        PictureBox* strip = PicLocal[i / 4];
        strip->setStyleSheet(QStringLiteral("background: rgba(0,0,0,110);"));
        ImCmd[i] = new PictureBox(strip, pictures_, scale_);
        ImCmd[i]->Place(2 + 20 * (i % 4), 1.5, 16, 14);
        ImCmd[i]->setStyleSheet(QStringLiteral("background: transparent;"));
        ImCmd[i]->SetPicture(VideoToolPicture(i, false));
        ImCmd[i]->setScaledContents(true);
        ImCmd[i]->setVisible(VideoToolPicture(i, false) != 0);
    }
    Tiplbl = Text(0, 0, 0x000000);
    Tiplbl->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid #808080;"));
    Tiplbl->setAlignment(Qt::AlignCenter);
    Tiplbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    Tiplbl->hide();
}

void MainForm::LayOutNames() {
    // Names, coins and levels.
    using geometry::kInfoLeft, geometry::kOwnInfo;
    Nid[0] = Text(kOwnInfo.x, kOwnInfo.y, 0xFFFF80);
    Cash[0] = Text(kOwnInfo.x, kOwnInfo.y + 24, 0x80FFFF);
    Level[0] = Text(kOwnInfo.x, kOwnInfo.y + 44);
    for (int k = 1; k <= 3; ++k) {
        Nid[k] = Text(kInfoLeft[k], 15, 0xFFFF80);
        Cash[k] = Text(kInfoLeft[k], 40, 0x80FFFF);
        Level[k] = Text(kInfoLeft[k], 64);
    }
    for (int k = 0; k < 4; ++k)
        for (TextLabel* l : {Nid[k], Cash[k], Level[k]}) l->setMinimumWidth(static_cast<int>(160 * scale_->ScaleX));
    for (TextLabel* l : {Nid[0], Cash[0], Level[0]}) l->setMaximumWidth(static_cast<int>(160 * scale_->ScaleX));
    Location = Text(760, 668);
}

void MainForm::LayOutSeatMarks(const PictureTables& t) {
    // Ready marks, speech bubbles, stake labels.
    using namespace geometry;
    for (int k = 0; k < 4; ++k) {
        OK[k] = Picture(kReadyMark[k].x, kReadyMark[k].y, t.ReadyPictures[0]);
        OK[k]->hide();
    }
    for (int k = 0; k < 4; ++k) {
        Speak[k] = Picture(kBubble[k].x, kBubble[k].y, t.GiveUpBubblePictures[0]);
        Speak[k]->hide();
    }
    Speak[2]->MoveTo(Tou[2]->Left() + 0.8 * Tou[2]->width(), 110);  // this top is not scaled
    for (int k = 0; k < 4; ++k) {
        StakeLabel[k] = Text(kStakeLabel[k].x, kStakeLabel[k].y, 0xFFFF00);
        QFont f = StakeLabel[k]->font();
        f.setBold(true);
        StakeLabel[k]->setFont(f);
        StakeLabel[k]->setMinimumWidth(40);
        StakeLabel[k]->hide();
    }
    for (int k = 0; k < 3; ++k) {
        shanImage[k] = Picture(kWinnerSums[k].x, kWinnerSums[k].y);
        shanImage[k]->Place(kWinnerSums[k].x, kWinnerSums[k].y, 200, 200);
        shanImage[k]->hide();
    }
}

void MainForm::LayOutCardsAndButtons(const PictureTables& t) {
    using namespace geometry;
    // Cards: three per position, stacked in the middle until the deal.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) {
            PictureBox* c = Picture(kCardStack.x, kCardStack.y, p == 0 ? kCardBackPicture : t.CardPictures[18]);
            c->Place(kCardStack.x, kCardStack.y, p == 0 ? 90 : 80, p == 0 ? 120 : 108);
            c->setScaledContents(true);
            c->hide();
            cardImage[p][i] = c;
        }

    // The action buttons, disabled until a turn offers them.
    for (int k = 0; k < 9; ++k) {
        Operation[k] = Picture(kActionButtons[k].x, kActionButtons[k].y, t.ActionButtonPictures[3 * k + 1]);
        Operation[k]->setEnabled(false);
    }
    for (int k = 0; k < 3; ++k) {
        bipai[k] = Picture(kCompareMarkers[k].x, kCompareMarkers[k].y, t.CompareButtonPictures[0]);
        bipai[k]->hide();
    }
}

void MainForm::LayOutBottomBar(const PictureTables& t) {
    const bool small = scale_->ScaleX < 1.0;
    // The bottom bar: toolbar, phrase buttons, score icon, messages and the chat line.
    for (int k = 0; k < 9; ++k) {
        const int entry = k <= 1 ? 2 * k : k == 2 ? 4 : 2 * k + 2;  // 2: start, not continue
        AnNiu[k] = Picture(0, 0, t.ToolbarPictures[entry]);
    }
    AnNiu[0]->Place(573, 730);
    for (int k = 1; k <= 8; ++k) AnNiu[k]->Place(648 + 70 * ((k - 1) % 4), 699 + 32 * ((k - 1) / 4));
    imgLocation = Picture(632, 654);
    imgLocation->Place(632, 654, 394, 39);
    imgLocation->setPixmap(Art("phrase-strip"));
    imgLocation->setScaledContents(true);
    imgword1 = Picture(640, 659, 506);
    imgword2 = Picture(640, 675, 507);
    imgJishu = Picture(107, 650);
    const QPixmap scoreIcon = Art("score-icon");
    if (scoreIcon.isNull()) {
        imgJishu->setText(QStringLiteral("算分"));
        imgJishu->setStyleSheet(QStringLiteral("color: #ffe080;"));
    } else {
        imgJishu->setPixmap(scoreIcon);
        imgJishu->resize(scoreIcon.size());
    }
    // The message lines take the whole dark panel of the bar, and a long line wraps onto a
    // second row instead of being cut.
    for (int i = 0; i < 2; ++i) {
        Sysmsg[i] = new MessageList(Pic1, scale_);
        Sysmsg[i]->Place(346, 651 + 38 * i, 282, 38);
        Sysmsg[i]->setStyleSheet(
            QStringLiteral("QListWidget { background: rgba(0,0,0,90); color: #fff6d0; border: none; }"));
        Sysmsg[i]->setFocusPolicy(Qt::NoFocus);
        Sysmsg[i]->setWordWrap(true);
        Sysmsg[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font = Sysmsg[i]->font();
        font.setPixelSize(small ? 10 : 12);
        Sysmsg[i]->setFont(font);
    }
    // The chat history's own handle, where the eye goes from the message lines to more of them.
    Lbchat = Picture(300, 664);
    Lbchat->Place(300, 664, 42, 62);
    Lbchat->SetFallbackText(QStringLiteral("聊天\n记录"));
    Lbchat->setStyleSheet(QStringLiteral("color: #ffe080;"));
    Lbchat->setCursor(Qt::PointingHandCursor);
    Lbchat->setToolTip(QStringLiteral("显示或隐藏聊天记录"));
    Chat = new ChatLine(Pic1);
    Chat->setGeometry(static_cast<int>(346 * scale_->ScaleX), static_cast<int>(732 * scale_->ScaleY),
                      static_cast<int>(222 * scale_->ScaleX), static_cast<int>(24 * scale_->ScaleY));
    Chat->setMaxLength(200);  // room for a private prefix; the frame carries 100 characters
}

void MainForm::LayOutClockAndExtras(const PictureTables& t) {
    const bool small = scale_->ScaleX < 1.0;
    const geometry::Point clock = geometry::kTurnClock[0];
    Time_Img = Picture(clock.x, clock.y);
    Time_Img->Place(clock.x, clock.y, 81, 38);
    Time_Img->setPixmap(Art("countdown"));
    Time_Img->setScaledContents(true);
    Time_Img->hide();
    Number = Text(538, 457, 0x00FF00);
    Number->resize(static_cast<int>(30 * scale_->ScaleX), static_cast<int>(26 * scale_->ScaleY));
    QFont nf = Number->font();
    nf.setPointSize(small ? 12 : 14);
    nf.setBold(true);
    Number->setFont(nf);
    Number->hide();
    img_dizhu = Picture(0, 0);
    img_dizhu->setPixmap(Art("dealer"));
    img_dizhu->hide();
    Bird = Picture(936, 680);
    Bird->Place(936, 680, 82, 80);
    VsImg = Picture(0, 0, t.VsPicture);
    VsImg->hide();
    WebBrowser1 = new WebPanel(Pic1);
    WebBrowser1->setGeometry(static_cast<int>(938 * scale_->ScaleX), static_cast<int>(682 * scale_->ScaleY),
                             static_cast<int>(78 * scale_->ScaleX), static_cast<int>(76 * scale_->ScaleY));
    WebBrowser1->hide();
}

void MainForm::LayOutHandSummary() {
    // Between the side players' result labels, under the countdown, above the own stake.
    HandSummary = new QWidget(Pic1);
    HandSummary->setGeometry(qRound(305 * scale_->ScaleX), qRound(332 * scale_->ScaleY), qRound(430 * scale_->ScaleX),
                             qRound(112 * scale_->ScaleY));
    HandSummary->setAttribute(Qt::WA_StyledBackground);
    HandSummary->setStyleSheet(QStringLiteral("background: rgba(0,0,0,120); border-radius: 6px;"));
    QFont font = HandSummary->font();
    font.setPixelSize(scale_->ScaleY < 1.0 ? 11 : 14);
    const double columnLeft[3] = {12, 150, 262}, columnWidth[3] = {134, 108, 160};
    const unsigned columnColor[3] = {0xFFFF80, 0x80FFFF, 0xFFFFFF};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c) {
            auto* l = new TextLabel(HandSummary, scale_);
            l->Place(columnLeft[c], 6 + 25 * p, columnWidth[c], 24);
            l->SetForeColor(columnColor[c]);
            l->setStyleSheet(QStringLiteral("background: transparent;"));
            l->setFont(font);
            SummaryRow[p][c] = l;
        }
    HandSummary->hide();
}

int VideoToolPicture(int icon, bool hover) {
    // The art's icons: album, zoom, snapshot, music, close; the lit ones five further on.
    static const int kRemote[4] = {4, 1, 2, -1};  // close, zoom, snapshot, none
    const int k = icon <= 3 ? icon : kRemote[icon % 4];
    return icon < 0 || icon > 15 || k < 0 ? 0 : 850 + k + (hover ? 5 : 0);
}

void MainForm::SetBackground(bool alternative) {
    Background->setPixmap(Art(alternative ? "table-blue" : "table-green"));
    Background->setGeometry(0, 0, Pic1->width(), Pic1->height());
    Background->lower();
}

void MainForm::ApplyWindowSize(QSize screen) {
    int winW, winH, picX, picY, picW, picH;
    framed_ = false;
    if (screen.height() <= 768) {
        winH = screen.height();
        picY = 0;
        picH = winH;
    } else {
        winH = kFramedHeight;
        picY = kFrameTop;
        picH = winH - kFrameTop - kFrameBottom;
        framed_ = true;
    }
    if (screen.width() <= 1024) {
        winW = screen.width();
        picX = 0;
        picW = winW;
    } else {
        winW = kFramedWidth;
        picX = kFrameSide;
        picW = winW - 2 * kFrameSide;
        framed_ = true;
    }
    setGeometry(0, 0, winW, winH);
    setFixedSize(winW, winH);
    Pic1->setGeometry(picX, picY, picW, picH);
    Background->setGeometry(0, 0, picW, picH);
    // The title bar: close and minimise at the right, the drag strip between them and the icon.
    // A table that fills the screen has no title bar, but keeps the two buttons in its top
    // right corner, over the table, so the mouse can still minimise or leave it.
    lcaption->setVisible(framed_);
    ImgClose->show();
    ImgMin->show();
    ImgClose->move(winW - ImgClose->width() - (framed_ ? 5 : 3), framed_ ? 2 : 3);
    ImgMin->move(ImgClose->x() - ImgMin->width() - 2, ImgClose->y());
    ImgClose->raise();
    ImgMin->raise();
    if (framed_) {
        LbMove->setGeometry(19, 0, ImgMin->x() - 19, ImgClose->height() + 3);
        lcaption->move(20, 2);
    } else {
        LbMove->setGeometry(0, 0, 0, 0);
    }
}

void MainForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

QList<QRect> MainForm::PlayAreas() const {
    if (!Sysmsg[0]) return {};
    auto global = [this](const QRect& r) { return QRect(Pic1->mapToGlobal(r.topLeft()), r.size()); };
    const QRect hand(qRound(kOwnHandArea.x() * scale_->ScaleX), qRound(kOwnHandArea.y() * scale_->ScaleY),
                     qRound(kOwnHandArea.width() * scale_->ScaleX), qRound(kOwnHandArea.height() * scale_->ScaleY));
    QRect buttons;
    for (const PictureBox* b : Operation) buttons |= b->geometry();
    return {global(hand), global(buttons), global(Sysmsg[0]->geometry() | Sysmsg[1]->geometry())};
}

QPoint MainForm::ClearOfPlay(QSize size, QPoint wanted) const {
    const QList<QRect> play = PlayAreas();
    auto clear = [&](QPoint at) {
        const QRect r(at, size);
        for (const QRect& p : play)
            if (r.intersects(p)) return false;
        return true;
    };
    if (clear(wanted)) return wanted;
    // The nearest free place on a grid of a few pixels: first over the table, then anywhere on
    // the screen.
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    for (const QRect& bounds : {frameGeometry(), screenArea}) {
        constexpr int kStep = 4;
        QPoint best;
        int bestDistance = -1;
        for (int y = bounds.top(); y + size.height() <= bounds.bottom() + 1; y += kStep)
            for (int x = bounds.left(); x + size.width() <= bounds.right() + 1; x += kStep) {
                const int distance = std::abs(x - wanted.x()) + std::abs(y - wanted.y());
                if ((bestDistance < 0 || distance < bestDistance) && clear({x, y})) {
                    best = {x, y};
                    bestDistance = distance;
                }
            }
        if (bestDistance >= 0) return best;
    }
    return wanted;
}

void MainForm::PlaceClearOfPlay(QWidget* window, QPoint wanted) const {
    QSize size = window->frameGeometry().size();
    // A framed window not shown yet has no frame to measure: room for a usual one.
    if (size == window->size() && !(window->windowFlags() & Qt::FramelessWindowHint))
        size += QSize(2 * kSpareFrameSide, kSpareFrameTop + kSpareFrameSide);
    window->move(ClearOfPlay(size, wanted));
}

void MainForm::closeEvent(QCloseEvent* e) {
    // Closing the window is the program's end; the client decides how to get there.
    e->ignore();
    emit closeRequested();
}

void MainForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
    if (e->type() != QEvent::WindowStateChange) return;
    if (isMinimized())
        emit minimized();
    else
        emit restored();
}

void MainForm::paintEvent(QPaintEvent*) {
    if (!framed_) return;
    QPainter p(this);
    const QPixmap skin = pictures_ ? pictures_->Named(QStringLiteral("skin")) : QPixmap();
    if (skin.isNull()) {
        p.fillRect(rect(), QColor(0x3A, 0x22, 0x10));
        p.setPen(QColor(0xC8, 0xA0, 0x40));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // The pieces' source rectangles are in design pixels; the picture may have more.
    const qreal k = skin.devicePixelRatio();
    for (const FramePiece& piece : FramePieces(size())) {
        const QRectF source(piece.source.x() * k, piece.source.y() * k, piece.source.width() * k,
                            piece.source.height() * k);
        p.drawPixmap(QRectF(piece.target), skin, source);
    }
}

void MainForm::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !LbMove->geometry().contains(e->position().toPoint())) return;
    StartMove(e->globalPosition().toPoint());
}

void MainForm::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragOffset_);
    emit frameMouseMoved();
}

void MainForm::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void MainForm::keyPressEvent(QKeyEvent* e) { emit tableKey(e->key()); }

void MainForm::StartMove(QPoint pointer) {
    emit dragStarted();
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;  // no system move (offscreen, a bare X server): follow the pointer
    dragOffset_ = pointer - frameGeometry().topLeft();
}

void MainForm::DragByTheFelt(QEvent* e) {
    // A table that fills the screen has no title bar: a drag on the felt, or on a picture that
    // takes no clicks, moves it instead. A click without a drag stays a click.
    auto* mouse = dynamic_cast<QMouseEvent*>(e);
    if (!mouse) return;
    const QPoint pointer = mouse->globalPosition().toPoint();
    if (e->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        feltPress_ = pointer;
        feltPressed_ = true;
    } else if (e->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        if (dragging_) {
            move(pointer - dragOffset_);
        } else if (feltPressed_ && (pointer - feltPress_).manhattanLength() >= QApplication::startDragDistance()) {
            feltPressed_ = false;
            StartMove(feltPress_);
            if (dragging_) move(pointer - dragOffset_);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        feltPressed_ = false;
        dragging_ = false;
    }
}

bool MainForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Pic1) {
        if (e->type() == QEvent::MouseMove) emit tableMouseMoved(false);
        if (e->type() == QEvent::MouseButtonPress) emit tablePressed();
        if (!framed_) DragByTheFelt(e);
        if (e->type() == QEvent::KeyPress) {
            // Taken here, so the key does not go on to the window and count twice.
            emit tableKey(static_cast<QKeyEvent*>(e)->key());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QRect MainForm::TableRect() const { return Pic1->geometry(); }

QPoint MainForm::TableOnScreen() const { return mapToGlobal(Pic1->pos()); }

void MainForm::FocusTable() { Pic1->setFocus(); }

void MainForm::HideDealerMark() { img_dizhu->hide(); }

void MainForm::HideWinnerSums() {
    for (PictureBox* img : shanImage) img->hide();
}

QPoint MainForm::ScoreButtonOnScreen() const { return mapToGlobal(imgJishu->pos() + Pic1->pos()); }

void MainForm::ShowChromeButton(bool close, int state) {
    (close ? ImgClose : ImgMin)->setPixmap(ChromeButtonPicture(close, state));
}

void MainForm::FocusChatLine() {
    if (Chat->isEnabled() && Chat->isVisible()) Chat->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace sorvik
