/*
 * Encodes the text with libqrencode into a flat row-major vector of dark modules plus its side
 * length, and paints them as black squares on a white square centred in the widget.
 */
#include "QrCodeView.h"

#include <QPainter>
#include <qrencode.h>

namespace sorvik::lobby {

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 120);
    setAccessibleName(tr("Invitation as a QR code"));
}

bool QrCodeView::SetText(const QString& text) {
    width_ = 0;
    modules_.clear();
    const QByteArray bytes = text.toUtf8();
    if (!bytes.isEmpty()) {
        if (QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1)) {
            width_ = code->width;
            modules_.resize(size_t(width_) * size_t(width_));
            // Only bit 0 of each byte from qrencode marks a dark module; the other bits are
            // dropped.
            for (int i = 0; i < width_ * width_; ++i) modules_[size_t(i)] = code->data[i] & 1;
            QRcode_free(code);
        }
    }
    update();
    return width_ > 0;
}

void QrCodeView::paintEvent(QPaintEvent*) {
    if (width_ == 0) return;
    QPainter p(this);
    // Four modules of quiet zone around the code, as readers expect.
    const int side = std::min(width(), height());
    // Eight extra modules for the quiet zone: at 200 px and a 25-module code, cell is 200/33 = 6
    // and the drawing spans 198 px.
    const int cell = std::max(1, side / (width_ + 8));
    const int total = cell * (width_ + 8);
    const QPoint origin((width() - total) / 2, (height() - total) / 2);
    p.fillRect(QRect(origin, QSize(total, total)), Qt::white);
    for (int y = 0; y < width_; ++y)
        for (int x = 0; x < width_; ++x)
            if (Dark(x, y)) p.fillRect(origin.x() + (x + 4) * cell, origin.y() + (y + 4) * cell, cell, cell, Qt::black);
}

}  // namespace sorvik::lobby
