#include "table/OpenCardsNotice.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace sorvik {

OpenCardsNotice::~OpenCardsNotice() = default;

QWidget& OpenCardsNotice::frm_kaipai() {
    if (!window_) {
        window_ = std::make_unique<QWidget>(owner_);
        window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_->setAutoFillBackground(true);
        QPalette p = window_->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
        p.setColor(QPalette::WindowText, QColor(0x90, 0x20, 0x10));
        window_->setPalette(p);
        window_->setFixedSize(300, 60);
        label_ = new QLabel(window_.get());
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        label_->setGeometry(8, 6, 284, 48);
        label_->installEventFilter(this);
        window_->installEventFilter(this);
    }
    return *window_;
}

bool OpenCardsNotice::eventFilter(QObject* watched, QEvent* e) {
    // A click on the open-cards notice hides it.
    if (window_ && e->type() == QEvent::MouseButtonPress && (watched == window_.get() || watched == label_))
        window_->hide();
    return QObject::eventFilter(watched, e);
}

void OpenCardsNotice::ShowNotice(const QString& text) {
    QWidget& w = frm_kaipai();
    w.move(0, 0);  // topmost, at the screen's top-left corner
    w.show();
    w.raise();
    label_->setText(text);
}

void OpenCardsNotice::Hide() {
    if (window_) window_->hide();
}

bool OpenCardsNotice::IsShown() const { return window_ && window_->isVisible(); }

}  // namespace sorvik
