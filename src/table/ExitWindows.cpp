/*
 * Builds the two leave windows lazily. frmExit and frmOtherExit each make their window on first
 * call, give its buttons the dialog pictures and connect each click to the matching std::function.
 * The function is read at click time, so the table may set it before or after the window exists.
 */
#include "table/ExitWindows.h"

namespace sorvik {
namespace {

// A default scale for every dialog control, so the windows keep their fixed pixel layout whatever
// the table's scale. The constructors ignore the scale they are given.
const LayoutScale kUnscaled{};

void StyleDialog(QWidget* w) {
    w->setWindowTitle(QStringLiteral("退出"));
    w->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    w->setFixedSize(300, 140);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xF3, 0xE7, 0xC9));
    w->setPalette(p);
}

// The buttons share one row, from 96 to 126 in the 140-high window.
PictureBox* DialogButton(QWidget* parent, const PictureSource* pictures, const QString& text, int left, int width) {
    auto* b = new PictureBox(parent, pictures, &kUnscaled);
    b->SetFallbackText(text);
    b->setStyleSheet(QStringLiteral("border: 1px solid #806020; background: #e8d3a0;"));
    b->Place(left, 96, width, 30);
    return b;
}

}  // namespace

// Example: over a frame at 100, 50 sized 960 by 640, a 300 by 140 window moves to 430, 300.
void CentreOver(QWidget* window, const QWidget* over) {
    const QRect g = over->frameGeometry();
    window->move(g.left() + (g.width() - window->width()) / 2, g.top() + (g.height() - window->height()) / 2);
}

ExitConfirmWindow::ExitConfirmWindow(const PictureSource* pictures, const LayoutScale*) {
    StyleDialog(this);
    Label1 = new TextLabel(this, &kUnscaled);
    Label1->SetCaption(QStringLiteral("您真的要退出吗？"));
    Label1->Place(30, 22, 240, 22);
    Label2 = new TextLabel(this, &kUnscaled);
    Label2->SetCaption(QStringLiteral("游戏正在进行，逃跑会扣分！"));
    Label2->SetForeColor(0x0000C0);
    Label2->Place(30, 52, 240, 22);
    pbCloseMe = DialogButton(this, pictures, QStringLiteral("确定"), 60, 65);
    pbCancel = DialogButton(this, pictures, QStringLiteral("取消"), 175, 65);
}

OtherExitWindow::OtherExitWindow(const PictureSource* pictures, const LayoutScale*) {
    StyleDialog(this);
    Label1 = new TextLabel(this, &kUnscaled);
    Label1->setWordWrap(true);
    Label1->Place(20, 14, 260, 70);
    imgOK = DialogButton(this, pictures, QStringLiteral("确定"), 115, 70);
}

ExitWindows::~ExitWindows() = default;

ExitConfirmWindow& ExitWindows::frmExit() {
    if (!exitWindow_) {
        exitWindow_ = std::make_unique<ExitConfirmWindow>(pictures_, &scale_);
        exitWindow_->pbCloseMe->SetPicture(tables_.DialogButtonPictures[0]);
        exitWindow_->pbCancel->SetPicture(tables_.DialogButtonPictures[2]);
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        QObject::connect(exitWindow_->pbCloseMe, &PictureBox::clicked, exitWindow_.get(), [this] {
            if (onExitConfirmed) onExitConfirmed();
        });
        QObject::connect(exitWindow_->pbCancel, &PictureBox::clicked, exitWindow_.get(), [this] {
            if (onExitCancelled) onExitCancelled();
        });
    }
    return *exitWindow_;
}

OtherExitWindow& ExitWindows::frmOtherExit() {
    if (!otherExitWindow_) {
        otherExitWindow_ = std::make_unique<OtherExitWindow>(pictures_, &scale_);
        otherExitWindow_->imgOK->SetPicture(tables_.DialogButtonPictures[0]);
        QObject::connect(otherExitWindow_->imgOK, &PictureBox::clicked, otherExitWindow_.get(), [this] {
            if (onOtherExitOk) onOtherExitOk();
        });
    }
    return *otherExitWindow_;
}

// Neither hide creates a window that was never made, and ExitShown is false before first use.
void ExitWindows::HideExit() {
    if (exitWindow_) exitWindow_->hide();
}

void ExitWindows::HideOtherExit() {
    if (otherExitWindow_) otherExitWindow_->hide();
}

bool ExitWindows::ExitShown() const { return exitWindow_ && exitWindow_->isVisible(); }

}  // namespace sorvik
