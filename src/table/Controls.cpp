/*
 * Implements the table's Qt controls. Placement keeps an unrounded position and rounds only when
 * moving the widget; Place scales design units, while MoveTo takes window units already scaled, as
 * the chip flights use. PictureBox shows numbered pictures with a text fallback and turns raw
 * mouse events into click signals; the label, list and chat line add small conveniences.
 */
#include "table/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace sorvik {

void Placement::Place(double left, double top) {
    left_ = left * scale_->ScaleX;
    top_ = top * scale_->ScaleY;
    Apply();
}

void Placement::Place(double left, double top, double width, double height) {
    // Width and height are scaled and rounded here: 40 at 0.78125 gives 31.
    widget_->resize(static_cast<int>(std::lround(width * scale_->ScaleX)),
                    static_cast<int>(std::lround(height * scale_->ScaleY)));
    Place(left, top);
}

void Placement::MoveTo(double left, double top) {
    // Stored unrounded, so many small steps add up in doubles instead of losing their fractions to
    // rounding.
    left_ = left;
    top_ = top;
    Apply();
}

void Placement::Apply() { widget_->move(static_cast<int>(std::lround(left_)), static_cast<int>(std::lround(top_))); }

PictureBox::PictureBox(QWidget* parent, const PictureSource* pictures, const LayoutScale* scale)
    : QLabel(parent), Placement(this, scale), pictures_(pictures) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
}

void PictureBox::SetPicture(int id) {
    pictureId_ = id;
    // Without a source, every picture counts as missing.
    const QPixmap pixmap = pictures_ ? pictures_->Picture(id) : QPixmap();
    if (pixmap.isNull()) {
        // The id is recorded even when the picture is missing; the fallback text appears only if
        // nothing is shown yet.
        if (this->pixmap().isNull() && !fallback_.isEmpty()) setText(fallback_);
        return;
    }
    setPixmap(pixmap);
    // A control without a fixed size takes its picture's size; a stretched one keeps its own.
    const QSize size = pixmap.deviceIndependentSize().toSize();  // the room it takes, on any screen
    // Only ever grows: a 40×40 box given a 32×32 picture stays 40×40.
    if (!hasScaledContents() && (width() < size.width() || height() < size.height())) resize(size);
}

void PictureBox::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

void PictureBox::ClearPicture() {
    pictureId_ = 0;
    clear();
}

void PictureBox::SetFallbackText(const QString& text) {
    fallback_ = text;
    // Shown now only when no picture is shown; otherwise it waits for a missing picture on an
    // empty control.
    if (pixmap().isNull()) setText(text);
}

void PictureBox::paintEvent(QPaintEvent* e) {
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (hasScaledContents()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), shown);
    } else {
        const QSize size = shown.deviceIndependentSize().toSize();
        // An unstretched picture is centred; the offset goes negative when the control is smaller
        // than the picture.
        p.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, shown);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    // Taken here: a press on a control is not a press on the table behind it.
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    doubleClickPress_ = false;
    emit mousePressed();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // Not passed on as a press: Qt would make it one, and its release a second click.
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    // Marks this press so that its release emits no clicked.
    doubleClickPress_ = true;
    emit mousePressed();
    emit doubleClicked();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const bool second = doubleClickPress_;
    doubleClickPress_ = false;
    emit mouseReleased();
    // A release outside the control, or one ending a double click, emits only mouseReleased.
    if (!second && rect().contains(e->position().toPoint())) emit clicked();
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    // Taken here: passed on, the move would reach the table behind and undo the hover.
    e->accept();
    emit mouseMoved();
}

TextLabel::TextLabel(QWidget* parent, const LayoutScale* scale) : QLabel(parent), Placement(this, scale) {
    setTextFormat(Qt::PlainText);
}

void TextLabel::SetForeColor(unsigned rgb) {
    // Red comes from the low byte, then green, then blue: 0x0000FF gives pure red.
    const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

MessageList::MessageList(QWidget* parent, const LayoutScale* scale) : QListWidget(parent), Placement(this, scale) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void MessageList::AddItem(const QString& line) { addItem(line); }

QStringList MessageList::Items() const {
    QStringList lines;
    for (int i = 0; i < count(); ++i) lines << item(i)->text();
    return lines;
}

void ChatLine::keyPressEvent(QKeyEvent* e) {
    emit keyPressed(e->key());
    QLineEdit::keyPressEvent(e);
    e->accept();
}

}  // namespace sorvik
