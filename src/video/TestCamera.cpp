/*
 * Stands in for a camera. A timer made in the constructor draws a numbered frame every kFrameGapMs
 * while started and hands it on as a bitmap file. StartCapture always answers success at once.
 */
#include "video/TestCamera.h"

#include <QImage>
#include <QPainter>

#include "video/QtCameraCapture.h"

namespace sorvik {

TestCamera::TestCamera(EventLoop& loop) {
    timer_ = loop.CreateTimer(kFrameGapMs, [this] {
        if (onFrameCaptured) onFrameCaptured(Frame(count_++));
    });
}

int TestCamera::StartCapture() {
    timer_->Start();
    return 0;
}

void TestCamera::StopCapture() { timer_->Stop(); }

QByteArray TestCamera::Frame(unsigned n) const {
    const int w = QtCameraCapture::kWidth, h = QtCameraCapture::kHeight;
    QImage image(w, h, QImage::Format_RGB888);
    // A slow colour wheel behind a bar that sweeps across, so a stalled stream shows at once.
    image.fill(QColor::fromHsv(static_cast<int>((n * 6) % 360), 90, 200));
    QPainter painter(&image);
    // The 30-pixel bar moves 8 pixels a frame over a 190-pixel cycle that starts fully off the
    // left edge. Frame 0 is at x = −30, frame 20 at 130, and frame 24 wraps back to −28.
    const int x = static_cast<int>((n * 8) % static_cast<unsigned>(w + 30)) - 30;
    painter.fillRect(x, 0, 30, h, QColor(30, 30, 30));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    // The label fills the area above the bottom 20 pixels, which hold the frame number; an empty
    // label shows a question mark.
    painter.drawText(QRect(0, 0, w, h - 20), Qt::AlignCenter, Label.isEmpty() ? QStringLiteral("?") : Label);
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, h - 22, w, 20), Qt::AlignCenter, QString::number(n));
    painter.end();
    return BitmapFrame(image);
}

}  // namespace sorvik
