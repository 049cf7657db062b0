#include "table/OpenCardsNotice.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "table/MainForm.h"

namespace sorvik {
namespace {
constexpr QPoint kNoticeAt{140, 180};  // design units on the table picture
}

OpenCardsNotice::~OpenCardsNotice() = default;

QWidget& OpenCardsNotice::frm_kaipai() {
    if (!window_) {
        window_ = std::make_unique<QWidget>(&form_);
        window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_->setAutoFillBackground(true);
        QPalette p = window_->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
        p.setColor(QPalette::WindowText, QColor(0x90, 0x20, 0x10));
        window_->setPalette(p);
        const LayoutScale& scale = form_.Scale();
        window_->setFixedSize(qRound(300 * scale.ScaleX), qRound(60 * scale.ScaleY));
        QFont text = window_->font();
        text.setPointSizeF(text.pointSizeF() * scale.ScaleY);
        window_->setFont(text);
        label_ = new QLabel(window_.get());
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        label_->setGeometry(window_->rect().adjusted(8, 6, -8, -6));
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
    // Over the felt's upper left, between the left player's cards and the top player's: the
    // names, the cards, the buttons and the message lines stay in sight.
    const LayoutScale& scale = form_.Scale();
    const QPoint felt = form_.TableOnScreen();
    form_.PlaceClearOfPlay(&w,
                           felt + QPoint(qRound(kNoticeAt.x() * scale.ScaleX), qRound(kNoticeAt.y() * scale.ScaleY)));
    w.show();
    w.raise();
    label_->setText(text);
}

void OpenCardsNotice::Hide() {
    if (window_) window_->hide();
}

bool OpenCardsNotice::IsShown() const { return window_ && window_->isVisible(); }

}  // namespace sorvik
