/*
 * Builds and lays out the frameless table window: the felt Pic1 and every picture, label and panel
 * on it, kept in c_ and created by LayOutTable. The widgets' signals are re-emitted as the form's
 * own signals, and the Make functions hand the same widget pointers to the view objects.
 * ApplyWindowSize chooses between a window that fills a small screen and a fixed framed window
 * painted from the skin picture. framed_ decides whether the title strip or a drag on the felt
 * moves the window. ClearOfPlay finds places for other windows that cover none of the areas where
 * play happens.
 */
#include "table/MainForm.h"
#include "table/Facets.h"
#include "table/NewsPanel.h"
#include "table/WebPanel.h"
#include "video/VideoDisplay.h"
#include "video/VideoPanels.h"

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
    // A skin picture named like "close-1" or "min-0" wins over the drawn button when the picture
    // source has one.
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
    // State 1 has its own colour, different for close and minimise; states 0 and everything else
    // share the other two colours, so 2 and 3 look alike.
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
    // Both sides must reach 1024 by 768 for full scale, so a 1280 × 720 screen gets the compact
    // 0.78125. That factor maps 1024 × 768 design units onto 800 × 600.
    const bool full = screen.height() >= 768 && screen.width() >= 1024;
    const double s = full ? 1.0 : 0.78125;
    return {s, s};
}

MainForm::MainForm(const PictureSource* pictures, const LayoutScale* scale) : pictures_(pictures), scale_(scale) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Sorvik"));
    // With tracking on, moves without a button held reach mouseMoveEvent and emit frameMouseMoved.
    setMouseTracking(true);

    c_.Pic1 = new QWidget(this);
    c_.Pic1->setAutoFillBackground(true);
    QPalette felt = c_.Pic1->palette();
    felt.setColor(QPalette::Window, QColor(0x0B, 0x5D, 0x3A));
    felt.setColor(QPalette::WindowText, Qt::white);
    c_.Pic1->setPalette(felt);
    c_.Pic1->setMouseTracking(true);
    c_.Pic1->setFocusPolicy(Qt::StrongFocus);
    // The filter routes Pic1's moves, presses and keys through eventFilter; StrongFocus lets the
    // felt take the keyboard focus that FocusTable gives it.
    c_.Pic1->installEventFilter(this);
    c_.Background = new QLabel(c_.Pic1);
    c_.Background->setScaledContents(true);
    // Transparent for the mouse, so presses and moves over the background land on Pic1 and reach
    // the filter.
    c_.Background->setAttribute(Qt::WA_TransparentForMouseEvents);

    c_.lcaption = new TextLabel(this, scale);
    c_.lcaption->SetCaption(QStringLiteral("Morvel游戏--Sorvik"));
    c_.lcaption->SetForeColor(0xFFFFFF);
    c_.lcaption->hide();
    c_.LbMove = new QLabel(this);
    c_.LbMove->setAttribute(Qt::WA_TransparentForMouseEvents);
    c_.ImgClose = new PictureBox(this, nullptr, scale);
    c_.ImgMin = new PictureBox(this, nullptr, scale);
    c_.ImgClose->setPixmap(ChromeButtonPicture(true, 0));
    c_.ImgMin->setPixmap(ChromeButtonPicture(false, 0));
    c_.ImgClose->adjustSize();
    c_.ImgMin->adjustSize();
    c_.ImgClose->hide();
    // Both buttons stay hidden until ApplyWindowSize places and shows them.
    c_.ImgMin->hide();
}

PictureBox* MainForm::Picture(double left, double top, int id) {
    auto* p = new PictureBox(c_.Pic1, pictures_, scale_);
    p->Place(left, top);
    // An id of 0 leaves the box without a picture, for boxes that later get art through setPixmap.
    if (id) p->SetPicture(id);
    return p;
}

TextLabel* MainForm::Text(double left, double top, unsigned color) {
    auto* t = new TextLabel(c_.Pic1, scale_);
    t->Place(left, top);
    t->SetForeColor(color);
    return t;
}

std::array<MainForm::FramePiece, 8> MainForm::FramePieces(QSize window) {
    // The skin's regions, 15 twips to the pixel: corners 8 wide, the title band 20 high,
    // the bottom band 8 high; edges are stretched.
    const int W = window.width(), H = window.height();
    // Four corners and four stretched edges, each given as a target in the window and a source in
    // the skin. At 1040 × 796 the top edge is drawn at (8, 0, 1024, 20) from (8, 0, 8, 20), and
    // each side edge is 768 high, drawn from 192 source rows.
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
    // The order matters: LayOutSeatMarks places Speak[2] from portrait 2, which LayOutPanels
    // creates. SetBackground only re-lowers the background, which already exists.
    SetBackground(false);
    LayOutBars();
    LayOutPanels(t);
    LayOutNames();
    LayOutSeatMarks(t);
    LayOutCardsAndButtons(t);
    LayOutBottomBar(t);
    LayOutClockAndExtras(t);
    LayOutHandSummary();
    // Tracking is turned on for every child only after all of them exist, so their mouseMoved
    // signals fire without a button held. ForwardControlSignals runs last because it connects to
    // the widgets the layout steps create.
    for (QWidget* w : c_.Pic1->findChildren<QWidget*>()) w->setMouseTracking(true);
    ForwardControlSignals();
}

void MainForm::ForwardControlSignals() {
    // The bottom bar and the chat history's handle count as the bar under the pointer.
    for (PictureBox* bar : {c_.imgDilan, c_.Lbchat})
        connect(bar, &PictureBox::mouseMoved, this, [this] { emit tableMouseMoved(true); });
    connect(c_.imgDinglan, &PictureBox::mouseMoved, this, &MainForm::topBarMouseMoved);
    connect(c_.WebBrowser1, &WebPanel::documentComplete, this, &MainForm::newsLoaded);
    connect(c_.WebBrowser1, &WebPanel::navigateError, this, &MainForm::newsFailed);
    // A clicked link is resolved against the panel's address, so relative links are emitted as
    // full URLs.
    connect(c_.WebBrowser1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { emit newsLinkClicked(c_.WebBrowser1->Address().resolved(url)); });
    for (int k = 0; k < 9; ++k) {
        connect(c_.Operation[k], &PictureBox::clicked, this, [this, k] { emit actionClicked(k); });
        connect(c_.AnNiu[k], &PictureBox::clicked, this, [this, k] { emit toolbarClicked(k); });
        connect(c_.AnNiu[k], &PictureBox::mouseMoved, this, [this, k] { emit toolbarHovered(k); });
        connect(c_.Operation[k], &PictureBox::mouseMoved, this, [this, k] { emit actionHovered(k); });
    }
    // All four portraits report hovers, but only the three opponents (1 to 3) are clickable and
    // have video displays.
    for (int p = 0; p < 4; ++p)
        connect(c_.Tou[p], &PictureBox::mouseMoved, this, [this, p] { emit portraitHovered(p); });
    for (int p = 1; p < 4; ++p) {
        connect(c_.Tou[p], &PictureBox::clicked, this, [this, p] { emit opponentPortraitClicked(p); });
        connect(c_.vshow[p], &VideoDisplay::mouseMoved, this, [this, p] { emit videoHovered(p); });
    }
    connect(c_.Chat, &ChatLine::keyPressed, this, &MainForm::chatKey);
    connect(c_.Chat, &QLineEdit::textChanged, this, &MainForm::chatEdited);
    connect(c_.Lbchat, &PictureBox::clicked, this, &MainForm::chatHistoryClicked);
    // Clicks number the phrase buttons 1 and 2, while hovers number them 0 and 1, the indices of
    // HoverFeedback's two-entry PhraseHover.
    connect(c_.imgword1, &PictureBox::clicked, this, [this] { emit phraseClicked(1); });
    connect(c_.imgword2, &PictureBox::clicked, this, [this] { emit phraseClicked(2); });
    for (int k = 0; k < 3; ++k)
        connect(c_.bipai[k], &PictureBox::clicked, this, [this, k] { emit compareTargetClicked(k); });
    connect(c_.imgword1, &PictureBox::mouseMoved, this, [this] { emit phraseHovered(0); });
    connect(c_.imgword2, &PictureBox::mouseMoved, this, [this] { emit phraseHovered(1); });
    connect(c_.imgLocation, &PictureBox::mouseMoved, this, &MainForm::phraseStripHovered);
    connect(c_.imgJishu, &PictureBox::mouseMoved, this, &MainForm::scoreIconHovered);
    for (const bool close : {true, false}) {
        PictureBox* button = close ? c_.ImgClose : c_.ImgMin;
        // The emitted state follows the mouse: 1 on a move, 0 on a press, 2 on a release, 3 on a
        // click.
        connect(button, &PictureBox::clicked, this, [this, close] { emit chromeButton(close, 3); });
        connect(button, &PictureBox::mouseMoved, this, [this, close] { emit chromeButton(close, 1); });
        connect(button, &PictureBox::mousePressed, this, [this, close] { emit chromeButton(close, 0); });
        connect(button, &PictureBox::mouseReleased, this, [this, close] { emit chromeButton(close, 2); });
    }
}

// The Make functions copy widget pointers from c_ into the views, so they need LayOutTable to have
// filled c_ first.
StakeLabels MainForm::MakeStakeLabels(TableDisplay& display) const { return {display, c_.StakeLabel}; }

SeatPanels MainForm::MakeSeatPanels(TableDisplay& display) const {
    return {display, {c_.Tou, c_.Nid, c_.Cash, c_.Level, c_.OK}};
}

ActionButtons MainForm::MakeActionButtons(TableState& state, const PictureTables& tables) const {
    return {state, tables, c_.Operation};
}

HandSummaryView MainForm::MakeHandSummary() const { return {c_.HandSummary, c_.SummaryRow}; }

CompareMarkers MainForm::MakeCompareMarkers(const PictureTables& tables) const { return {tables, c_.bipai}; }

ToolbarView MainForm::MakeToolbarView(const PictureTables& tables) const {
    return {tables, c_.AnNiu, {c_.imgword1, c_.imgword2}};
}

TurnClockView MainForm::MakeTurnClock() const { return {*scale_, c_.Time_Img, c_.Number}; }

Bubbles MainForm::MakeBubbles(const PictureTables& tables) const { return {tables, *scale_, c_.Speak}; }

CardImages MainForm::MakeCardImages(const PictureTables& tables, Bubbles& bubbles) const {
    return {tables, *scale_, c_.cardImage, bubbles};
}

MessageLinesView MainForm::MakeMessageLines(MessageLines& lines) const { return {lines, c_.Sysmsg}; }

ChatLineView MainForm::MakeChatLine() const { return ChatLineView(c_.Chat); }

NewsPanel MainForm::MakeNewsPanel() const { return {*c_.WebBrowser1, *c_.Bird}; }

VideoPanels MainForm::MakeVideoPanels() {
    return {*this,
            *scale_,
            {c_.Pic1, c_.PicLocal, c_.ImgKuang, c_.ImgShow, c_.vshow, c_.vcap1, c_.Tou[0], c_.ImCmd, c_.Tiplbl}};
}

void MainForm::ShowLocation(const QString& text) {
    c_.Location->SetCaption(text);
    QFont font = c_.Location->font();
    // The font drops to 10 points on the compact table, then 2 points more for text over ten
    // characters, so a 12-character place on the compact table gets 8 points.
    if (scale_->ScaleY < 1.0) font.setPointSize(10);
    if (text.size() > 10) font.setPointSize(font.pointSize() - 2);
    c_.Location->setFont(font);
    c_.Location->adjustSize();
}

void MainForm::ShowVsMark(double left, double top, int picture) {
    // Raised first, so the mark shows above the cards and panels created after it.
    c_.VsImg->raise();
    c_.VsImg->show();
    c_.VsImg->MoveTo(left, top);
    c_.VsImg->SetPicture(picture);
}

void MainForm::HideVsMark() { c_.VsImg->hide(); }

QPixmap MainForm::Art(const char* name) const {
    // The compact table asks for the "-small" art, so "bar-top" becomes "bar-top-small"; without a
    // picture source the pixmap is null.
    const QString size = scale_->ScaleX < 1.0 ? QStringLiteral("-small") : QString();
    return pictures_ ? pictures_->Named(QString::fromLatin1(name) + size) : QPixmap();
}

void MainForm::LayOutBars() {
    using geometry::kBottomBar, geometry::kTopBar;
    c_.imgDinglan = Picture(kTopBar.x(), kTopBar.y());
    // Place with a width and height, together with scaled contents, stretches the bar art over the
    // bar's rectangle.
    c_.imgDinglan->Place(kTopBar.x(), kTopBar.y(), kTopBar.width(), kTopBar.height());
    c_.imgDinglan->SetPicture(0);
    c_.imgDinglan->setPixmap(Art("bar-top"));
    c_.imgDinglan->setScaledContents(true);
    c_.imgDilan = Picture(kBottomBar.x(), kBottomBar.y());
    c_.imgDilan->Place(kBottomBar.x(), kBottomBar.y(), kBottomBar.width(), kBottomBar.height());
    c_.imgDilan->setPixmap(Art("bar-bottom"));
    c_.imgDilan->setScaledContents(true);
}

void MainForm::LayOutPanels(const PictureTables& t) {
    // Portraits and the opponents' panels.
    using namespace geometry;
    for (int k = 1; k <= 3; ++k) {
        c_.ImgKuang[k] = new PictureBox(c_.Pic1, pictures_, scale_);
        const double left = k == 1 ? 0 : kPanelFrameLeft[k] * scale_->ScaleX;  // the first is not scaled
        c_.ImgKuang[k]->MoveTo(left, 3);                                       // nor is the top
        c_.ImgKuang[k]->resize(static_cast<int>(126 * scale_->ScaleX), static_cast<int>(105 * scale_->ScaleY));
        c_.ImgKuang[k]->setPixmap(Art("panel-frame"));
        c_.ImgKuang[k]->setScaledContents(true);
    }
    c_.Tou[0] = Picture(kOwnPortrait.x(), kOwnPortrait.y());
    c_.Tou[0]->Place(kOwnPortrait.x(), kOwnPortrait.y(), kOwnPortrait.width(), kOwnPortrait.height());
    for (int k = 1; k <= 3; ++k) {
        c_.Tou[k] = Picture(kPortraitLeft[k], 15);
        c_.Tou[k]->Place(kPortraitLeft[k], 15, 70, 62);
    }
    for (auto* tou : c_.Tou) tou->setScaledContents(true);
    for (int k = 1; k <= 3; ++k) {
        c_.ImgShow[k] = Picture(kVideoFlagLeft[k], 80, t.VideoToolIcons[0]);
        c_.ImgShow[k]->Place(kVideoFlagLeft[k], 80, 16, 14);
        c_.ImgShow[k]->hide();
    }
    c_.PicLocal[0] = Picture(9, 742);
    c_.PicLocal[0]->Place(9, 742, 87, 17);
    c_.PicLocal[0]->hide();
    for (int k = 1; k <= 3; ++k) {
        c_.vshow[k] = new VideoDisplay(c_.Pic1);
        // Each video display sits 5 design units inside its frame on every side, scaled on each
        // axis.
        c_.vshow[k]->setGeometry(static_cast<int>(c_.ImgKuang[k]->Left() + 5 * scale_->ScaleX),
                                 static_cast<int>(c_.ImgKuang[k]->Top() + 5 * scale_->ScaleY),
                                 c_.ImgKuang[k]->width() - static_cast<int>(10 * scale_->ScaleX),
                                 c_.ImgKuang[k]->height() - static_cast<int>(10 * scale_->ScaleY));
        c_.vshow[k]->ShowOptionB = true;
        c_.vshow[k]->hide();
    }
    c_.vcap1 = new VideoDisplay(c_.Pic1);
    c_.vcap1->hide();
    for (int k = 1; k <= 3; ++k) {
        c_.PicLocal[k] = new PictureBox(c_.Pic1, pictures_, scale_);
        // Each opponent's tool strip starts at its frame's right edge, at y 88 scaled, and is 145
        // by 17 design units.
        c_.PicLocal[k]->MoveTo(c_.ImgKuang[k]->Left() + c_.ImgKuang[k]->width(), 88 * scale_->ScaleY);
        c_.PicLocal[k]->resize(static_cast<int>(145 * scale_->ScaleX), static_cast<int>(17 * scale_->ScaleY));
        c_.PicLocal[k]->hide();
    }
    // The tools sit on the strips and show and hide with them.
    for (int i = 0; i < 16; ++i) {
        // Sixteen tools go four to a strip: i / 4 picks the strip (strip 0 is the own one at 9,
        // 742) and i % 4 the column, 20 apart. i = 6 lands on strip 1 at x 42.
        PictureBox* strip = c_.PicLocal[i / 4];
        strip->setStyleSheet(QStringLiteral("background: rgba(0,0,0,110);"));
        c_.ImCmd[i] = new PictureBox(strip, pictures_, scale_);
        c_.ImCmd[i]->Place(2 + 20 * (i % 4), 1.5, 16, 14);
        c_.ImCmd[i]->setStyleSheet(QStringLiteral("background: transparent;"));
        c_.ImCmd[i]->SetPicture(VideoToolPicture(i, false));
        c_.ImCmd[i]->setScaledContents(true);
        // Tools with no picture stay hidden: icon 7 maps to none in VideoToolPicture, so strip 1's
        // last slot is hidden.
        c_.ImCmd[i]->setVisible(VideoToolPicture(i, false) != 0);
    }
    c_.Tiplbl = Text(0, 0, 0x000000);
    c_.Tiplbl->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid #808080;"));
    c_.Tiplbl->setAlignment(Qt::AlignCenter);
    // Transparent for the mouse, so the tip never takes the hover from the control under it.
    c_.Tiplbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    c_.Tiplbl->hide();
}

void MainForm::LayOutNames() {
    // Names, coins and levels.
    using geometry::kInfoLeft, geometry::kOwnInfo;
    c_.Nid[0] = Text(kOwnInfo.x, kOwnInfo.y, 0xFFFF80);
    c_.Cash[0] = Text(kOwnInfo.x, kOwnInfo.y + 24, 0x80FFFF);
    c_.Level[0] = Text(kOwnInfo.x, kOwnInfo.y + 44);
    for (int k = 1; k <= 3; ++k) {
        c_.Nid[k] = Text(kInfoLeft[k], 15, 0xFFFF80);
        c_.Cash[k] = Text(kInfoLeft[k], 40, 0x80FFFF);
        c_.Level[k] = Text(kInfoLeft[k], 64);
    }
    // Every name, coin and level label is at least 160 scaled units wide.
    for (int k = 0; k < 4; ++k)
        for (TextLabel* l : {c_.Nid[k], c_.Cash[k], c_.Level[k]})
            l->setMinimumWidth(static_cast<int>(160 * scale_->ScaleX));
    // The own three labels are also capped at 160, so a long value cannot widen them.
    for (TextLabel* l : {c_.Nid[0], c_.Cash[0], c_.Level[0]})
        l->setMaximumWidth(static_cast<int>(160 * scale_->ScaleX));
    c_.Location = Text(760, 668);
}

void MainForm::LayOutSeatMarks(const PictureTables& t) {
    // Ready marks, speech bubbles, stake labels.
    using namespace geometry;
    for (int k = 0; k < 4; ++k) {
        c_.OK[k] = Picture(kReadyMark[k].x, kReadyMark[k].y, t.ReadyPictures[0]);
        c_.OK[k]->hide();
    }
    for (int k = 0; k < 4; ++k) {
        c_.Speak[k] = Picture(kBubble[k].x, kBubble[k].y, t.GiveUpBubblePictures[0]);
        c_.Speak[k]->hide();
    }
    // Its left sits 0.8 of portrait 2's width past that portrait's left edge.
    c_.Speak[2]->MoveTo(c_.Tou[2]->Left() + 0.8 * c_.Tou[2]->width(), 110);  // this top is not scaled
    for (int k = 0; k < 4; ++k) {
        c_.StakeLabel[k] = Text(kStakeLabel[k].x, kStakeLabel[k].y, 0xFFFF00);
        QFont f = c_.StakeLabel[k]->font();
        f.setBold(true);
        c_.StakeLabel[k]->setFont(f);
        c_.StakeLabel[k]->setMinimumWidth(40);
        c_.StakeLabel[k]->hide();
    }
    for (int k = 0; k < 3; ++k) {
        c_.shanImage[k] = Picture(kWinnerSums[k].x, kWinnerSums[k].y);
        c_.shanImage[k]->Place(kWinnerSums[k].x, kWinnerSums[k].y, 200, 200);
        c_.shanImage[k]->hide();
    }
}

void MainForm::LayOutCardsAndButtons(const PictureTables& t) {
    using namespace geometry;
    // Cards: three per position, stacked in the middle until the deal.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) {
            // Own cards show kCardBackPicture at 90 × 120; opponents' cards show CardPictures[18]
            // at 80 × 108.
            PictureBox* c = Picture(kCardStack.x, kCardStack.y, p == 0 ? kCardBackPicture : t.CardPictures[18]);
            c->Place(kCardStack.x, kCardStack.y, p == 0 ? 90 : 80, p == 0 ? 120 : 108);
            c->setScaledContents(true);
            c->hide();
            c_.cardImage[p][i] = c;
        }

    // The action buttons, disabled until a turn offers them.
    for (int k = 0; k < 9; ++k) {
        // The table has three entries per action button, and 3 * k + 1 takes the second of them:
        // entries 1, 4, ... 25 for buttons 0 to 8.
        c_.Operation[k] = Picture(kActionButtons[k].x, kActionButtons[k].y, t.ActionButtonPictures[3 * k + 1]);
        c_.Operation[k]->setEnabled(false);
    }
    for (int k = 0; k < 3; ++k) {
        c_.bipai[k] = Picture(kCompareMarkers[k].x, kCompareMarkers[k].y, t.CompareButtonPictures[0]);
        c_.bipai[k]->hide();
    }
}

void MainForm::LayOutBottomBar(const PictureTables& t) {
    const bool small = scale_->ScaleX < 1.0;
    // The bottom bar: toolbar, phrase buttons, score icon, messages and the chat line.
    for (int k = 0; k < 9; ++k) {
        // Traced: k 0 gives entry 0, 1 gives 2, 2 gives 4, 3 gives 8 and 8 gives 18, so entry 6 is
        // not used here.
        const int entry = k <= 1 ? 2 * k : k == 2 ? 4 : 2 * k + 2;  // 2: start, not continue
        c_.AnNiu[k] = Picture(0, 0, t.ToolbarPictures[entry]);
    }
    c_.AnNiu[0]->Place(573, 730);
    // Buttons 1 to 8 form two rows of four, 70 apart across and 32 down: k = 5 sits at 648, 731.
    for (int k = 1; k <= 8; ++k) c_.AnNiu[k]->Place(648 + 70 * ((k - 1) % 4), 699 + 32 * ((k - 1) / 4));
    c_.imgLocation = Picture(632, 654);
    c_.imgLocation->Place(632, 654, 394, 39);
    c_.imgLocation->setPixmap(Art("phrase-strip"));
    c_.imgLocation->setScaledContents(true);
    c_.imgword1 = Picture(640, 659, 506);
    c_.imgword2 = Picture(640, 675, 507);
    c_.imgJishu = Picture(107, 650);
    const QPixmap scoreIcon = Art("score-icon");
    // Without score-icon art the box shows text instead of a picture.
    if (scoreIcon.isNull()) {
        c_.imgJishu->setText(QStringLiteral("算分"));
        c_.imgJishu->setStyleSheet(QStringLiteral("color: #ffe080;"));
    } else {
        c_.imgJishu->setPixmap(scoreIcon);
        c_.imgJishu->resize(scoreIcon.size());
    }
    // The message lines take the whole dark panel of the bar, and a long line wraps onto a
    // second row instead of being cut.
    for (int i = 0; i < 2; ++i) {
        c_.Sysmsg[i] = new MessageList(c_.Pic1, scale_);
        // Two lists 38 high, one under the other, at y 651 and 689.
        c_.Sysmsg[i]->Place(346, 651 + 38 * i, 282, 38);
        c_.Sysmsg[i]->setStyleSheet(
            QStringLiteral("QListWidget { background: rgba(0,0,0,90); color: #fff6d0; border: none; }"));
        c_.Sysmsg[i]->setFocusPolicy(Qt::NoFocus);
        c_.Sysmsg[i]->setWordWrap(true);
        c_.Sysmsg[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font = c_.Sysmsg[i]->font();
        font.setPixelSize(small ? 10 : 12);
        c_.Sysmsg[i]->setFont(font);
    }
    // The chat history's own handle, where the eye goes from the message lines to more of them.
    c_.Lbchat = Picture(300, 664);
    c_.Lbchat->Place(300, 664, 42, 62);
    c_.Lbchat->SetFallbackText(QStringLiteral("聊天\n记录"));
    c_.Lbchat->setStyleSheet(QStringLiteral("color: #ffe080;"));
    c_.Lbchat->setCursor(Qt::PointingHandCursor);
    c_.Lbchat->setToolTip(QStringLiteral("显示或隐藏聊天记录"));
    c_.Chat = new ChatLine(c_.Pic1);
    // setGeometry takes pixels, so each design value is scaled here.
    c_.Chat->setGeometry(static_cast<int>(346 * scale_->ScaleX), static_cast<int>(732 * scale_->ScaleY),
                         static_cast<int>(222 * scale_->ScaleX), static_cast<int>(24 * scale_->ScaleY));
    c_.Chat->setMaxLength(200);  // room for a private prefix; the frame carries 100 characters
}

void MainForm::LayOutClockAndExtras(const PictureTables& t) {
    const bool small = scale_->ScaleX < 1.0;
    const geometry::Point clock = geometry::kTurnClock[0];
    c_.Time_Img = Picture(clock.x, clock.y);
    c_.Time_Img->Place(clock.x, clock.y, 81, 38);
    c_.Time_Img->setPixmap(Art("countdown"));
    c_.Time_Img->setScaledContents(true);
    c_.Time_Img->hide();
    c_.Number = Text(538, 457, 0x00FF00);
    c_.Number->resize(static_cast<int>(30 * scale_->ScaleX), static_cast<int>(26 * scale_->ScaleY));
    QFont nf = c_.Number->font();
    nf.setPointSize(small ? 12 : 14);
    nf.setBold(true);
    c_.Number->setFont(nf);
    c_.Number->hide();
    c_.img_dizhu = Picture(0, 0);
    c_.img_dizhu->setPixmap(Art("dealer"));
    c_.img_dizhu->hide();
    c_.Bird = Picture(936, 680);
    c_.Bird->Place(936, 680, 82, 80);
    c_.VsImg = Picture(0, 0, t.VsPicture);
    c_.VsImg->hide();
    c_.WebBrowser1 = new WebPanel(c_.Pic1);
    // The news panel sits 2 design units inside the Bird box (936, 680, 82 × 80) on every side:
    // 938, 682, 78 × 76.
    c_.WebBrowser1->setGeometry(static_cast<int>(938 * scale_->ScaleX), static_cast<int>(682 * scale_->ScaleY),
                                static_cast<int>(78 * scale_->ScaleX), static_cast<int>(76 * scale_->ScaleY));
    c_.WebBrowser1->hide();
}

void MainForm::LayOutHandSummary() {
    // Between the side players' result labels, under the countdown, above the own stake.
    c_.HandSummary = new QWidget(c_.Pic1);
    c_.HandSummary->setGeometry(qRound(305 * scale_->ScaleX), qRound(332 * scale_->ScaleY),
                                qRound(430 * scale_->ScaleX), qRound(112 * scale_->ScaleY));
    c_.HandSummary->setAttribute(Qt::WA_StyledBackground);
    c_.HandSummary->setStyleSheet(QStringLiteral("background: rgba(0,0,0,120); border-radius: 6px;"));
    QFont font = c_.HandSummary->font();
    font.setPixelSize(scale_->ScaleY < 1.0 ? 11 : 14);
    // Four rows 25 apart, one per position, and three columns that do not overlap: 12–146, 150–258
    // and 262–422 inside the 430-wide panel. The last row ends at 105 of 112.
    const double columnLeft[3] = {12, 150, 262}, columnWidth[3] = {134, 108, 160};
    const unsigned columnColor[3] = {0xFFFF80, 0x80FFFF, 0xFFFFFF};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c) {
            auto* l = new TextLabel(c_.HandSummary, scale_);
            l->Place(columnLeft[c], 6 + 25 * p, columnWidth[c], 24);
            l->SetForeColor(columnColor[c]);
            l->setStyleSheet(QStringLiteral("background: transparent;"));
            l->setFont(font);
            c_.SummaryRow[p][c] = l;
        }
    c_.HandSummary->hide();
}

int VideoToolPicture(int icon, bool hover) {
    // The art's icons: album, zoom, snapshot, music, close; the lit ones five further on.
    static const int kRemote[4] = {4, 1, 2, -1};  // close, zoom, snapshot, none
    // Icons 0 to 3 map straight through, and 4 to 15 reuse kRemote by icon % 4, so slots 7, 11 and
    // 15 give 0. Icon 4 gives 854, or 859 lit; anything outside 0 to 15 gives 0.
    const int k = icon <= 3 ? icon : kRemote[icon % 4];
    return icon < 0 || icon > 15 || k < 0 ? 0 : 850 + k + (hover ? 5 : 0);
}

void MainForm::SetBackground(bool alternative) {
    c_.Background->setPixmap(Art(alternative ? "table-blue" : "table-green"));
    // Stretched over the whole felt and lowered, so every other child draws above it.
    c_.Background->setGeometry(0, 0, c_.Pic1->width(), c_.Pic1->height());
    c_.Background->lower();
}

void MainForm::ApplyWindowSize(QSize screen) {
    int winW, winH, picX, picY, picW, picH;
    framed_ = false;
    // Each axis is decided on its own: up to 768 high or 1024 wide, the window takes the screen's
    // size on that axis with no frame; beyond that it gets the framed size. A 1280 × 1024 screen
    // gives 1040 × 796 with the table at 8, 20, 1024 × 768. A 1366 × 768 screen gives 1040 × 768
    // with the table at 8, 0, and framed_ is set by the width alone.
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
    c_.Pic1->setGeometry(picX, picY, picW, picH);
    c_.Background->setGeometry(0, 0, picW, picH);
    // The title bar: close and minimise at the right, the drag strip between them and the icon.
    // A table that fills the screen has no title bar, but keeps the two buttons in its top
    // right corner, over the table, so the mouse can still minimise or leave it.
    c_.lcaption->setVisible(framed_);
    c_.ImgClose->show();
    c_.ImgMin->show();
    // Close sits 5 pixels from the right edge with a frame and 3 without; minimise sits 2 pixels
    // to its left at the same height.
    c_.ImgClose->move(winW - c_.ImgClose->width() - (framed_ ? 5 : 3), framed_ ? 2 : 3);
    c_.ImgMin->move(c_.ImgClose->x() - c_.ImgMin->width() - 2, c_.ImgClose->y());
    c_.ImgClose->raise();
    c_.ImgMin->raise();
    if (framed_) {
        c_.LbMove->setGeometry(19, 0, c_.ImgMin->x() - 19, c_.ImgClose->height() + 3);
        c_.lcaption->move(20, 2);
    } else {
        // An empty strip means mousePressEvent never starts a move; DragByTheFelt, through the
        // filter, moves the window instead.
        c_.LbMove->setGeometry(0, 0, 0, 0);
    }
}

void MainForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

QList<QRect> MainForm::PlayAreas() const {
    // Before LayOutTable the message lists do not exist, so no area is returned.
    if (!c_.Sysmsg[0]) return {};
    // Only the corner is mapped to the screen; the size is kept as it is.
    auto global = [this](const QRect& r) { return QRect(c_.Pic1->mapToGlobal(r.topLeft()), r.size()); };
    const QRect hand(qRound(kOwnHandArea.x() * scale_->ScaleX), qRound(kOwnHandArea.y() * scale_->ScaleY),
                     qRound(kOwnHandArea.width() * scale_->ScaleX), qRound(kOwnHandArea.height() * scale_->ScaleY));
    QRect buttons;
    // The union of all nine action buttons' rectangles; starting from an empty QRect, the union
    // begins with the first one.
    for (const PictureBox* b : c_.Operation) buttons |= b->geometry();
    return {global(hand), global(buttons), global(c_.Sysmsg[0]->geometry() | c_.Sysmsg[1]->geometry())};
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
    // Searches the form's frame first, then the screen's available area; with no screen the empty
    // rectangle yields no candidates.
    for (const QRect& bounds : {frameGeometry(), screenArea}) {
        constexpr int kStep = 4;
        QPoint best;
        int bestDistance = -1;
        // QRect's bottom and right are inclusive, hence the + 1: in a 796-high area from 0, a
        // 50-high window can start at y up to 746. Candidates advance in 4-pixel steps.
        for (int y = bounds.top(); y + size.height() <= bounds.bottom() + 1; y += kStep)
            for (int x = bounds.left(); x + size.width() <= bounds.right() + 1; x += kStep) {
                const int distance = std::abs(x - wanted.x()) + std::abs(y - wanted.y());
                // Distance is Manhattan, and the strict < keeps the first candidate found on a
                // tie, scanning the top rows first.
                if ((bestDistance < 0 || distance < bestDistance) && clear({x, y})) {
                    best = {x, y};
                    bestDistance = distance;
                }
            }
        if (bestDistance >= 0) return best;
    }
    // When neither area has a free spot, the wanted place is returned even though it overlaps.
    return wanted;
}

void MainForm::PlaceClearOfPlay(QWidget* window, QPoint wanted) const {
    QSize size = window->frameGeometry().size();
    // A framed window not shown yet has no frame to measure: room for a usual one.
    if (size == window->size() && !(window->windowFlags() & Qt::FramelessWindowHint))
        size += QSize(2 * kSpareFrameSide, kSpareFrameTop + kSpareFrameSide);
    // The spare frame adds 8 across and 34 down, so an unshown 300 × 200 dialog is measured as 308
    // × 234.
    window->move(ClearOfPlay(size, wanted));
}

void MainForm::closeEvent(QCloseEvent* e) {
    // Closing the window is the program's end; the client decides how to get there.
    e->ignore();
    emit closeRequested();
}

void MainForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // activated fires only when the form gains activation. restored fires on any state change that
    // leaves the form not minimised.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
    if (e->type() != QEvent::WindowStateChange) return;
    if (isMinimized())
        emit minimized();
    else
        emit restored();
}

void MainForm::paintEvent(QPaintEvent*) {
    // An unframed window has no border to paint.
    if (!framed_) return;
    QPainter p(this);
    const QPixmap skin = pictures_ ? pictures_->Named(QStringLiteral("skin")) : QPixmap();
    if (skin.isNull()) {
        // Without skin art, a flat fill with a one-pixel outline stands in for the frame.
        p.fillRect(rect(), QColor(0x3A, 0x22, 0x10));
        p.setPen(QColor(0xC8, 0xA0, 0x40));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // The pieces' source rectangles are in design pixels; the picture may have more.
    const qreal k = skin.devicePixelRatio();
    for (const FramePiece& piece : FramePieces(size())) {
        // With a ratio of 2, the source (38, 20, 8, 192) becomes (76, 40, 16, 384).
        const QRectF source(piece.source.x() * k, piece.source.y() * k, piece.source.width() * k,
                            piece.source.height() * k);
        p.drawPixmap(QRectF(piece.target), skin, source);
    }
}

void MainForm::mousePressEvent(QMouseEvent* e) {
    // Only a left press inside the drag strip starts a move, and the strip is empty when unframed.
    if (e->button() != Qt::LeftButton || !c_.LbMove->geometry().contains(e->position().toPoint())) return;
    StartMove(e->globalPosition().toPoint());
}

void MainForm::mouseMoveEvent(QMouseEvent* e) {
    // The window follows the pointer by hand only after StartMove fell back; frameMouseMoved is
    // emitted on every move.
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragOffset_);
    emit frameMouseMoved();
}

void MainForm::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void MainForm::keyPressEvent(QKeyEvent* e) { emit tableKey(e->key()); }

void MainForm::StartMove(QPoint pointer) {
    emit dragStarted();
    // dragStarted is emitted before either path. A system move takes over the drag and leaves
    // dragging_ false.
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
            // The drag starts only once the pointer has moved the platform's drag distance from
            // the press. StartMove gets the press point, so the offset is measured there and the
            // window then catches up with the pointer.
            feltPressed_ = false;
            StartMove(feltPress_);
            if (dragging_) move(pointer - dragOffset_);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        feltPressed_ = false;
        // A release ends both a pending press and a manual drag.
        dragging_ = false;
    }
}

bool MainForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == c_.Pic1) {
        if (e->type() == QEvent::MouseMove) emit tableMouseMoved(false);
        if (e->type() == QEvent::MouseButtonPress) emit tablePressed();
        // Moves and presses are emitted first; the felt drag runs only when the window is
        // unframed.
        if (!framed_) DragByTheFelt(e);
        if (e->type() == QEvent::KeyPress) {
            // Taken here, so the key does not go on to the window and count twice.
            emit tableKey(static_cast<QKeyEvent*>(e)->key());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QRect MainForm::TableRect() const { return c_.Pic1->geometry(); }

QPoint MainForm::TableOnScreen() const { return mapToGlobal(c_.Pic1->pos()); }

void MainForm::FocusTable() { c_.Pic1->setFocus(); }

void MainForm::HideDealerMark() { c_.img_dizhu->hide(); }

void MainForm::HideWinnerSums() {
    for (PictureBox* img : c_.shanImage) img->hide();
}

// imgJishu is a child of Pic1, so Pic1's offset is added before mapping from the form.
QPoint MainForm::ScoreButtonOnScreen() const { return mapToGlobal(c_.imgJishu->pos() + c_.Pic1->pos()); }

void MainForm::ShowChromeButton(bool close, int state) {
    (close ? c_.ImgClose : c_.ImgMin)->setPixmap(ChromeButtonPicture(close, state));
}

void MainForm::FocusChatLine() {
    // The chat line takes focus only while it is enabled and visible.
    if (c_.Chat->isEnabled() && c_.Chat->isVisible()) c_.Chat->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace sorvik
