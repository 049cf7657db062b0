/*
 * Turns bitmap-file frames into JPEG for sending and received JPEG back into bitmap files, caching
 * the last encoding so one frame sent to several peers is encoded once.
 */
#include "video/JpegFrameCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "video/QtCameraCapture.h"

namespace sorvik {

QByteArray JpegFrameCodec::Encode(const QByteArray& bitmap) {
    if (bitmap.isEmpty()) return {};
    // A byte-equal bitmap returns the cached JPEG. The cache is set only after a successful write,
    // so a failed frame is tried again next time.
    if (bitmap == lastBitmap_) return lastWire_;
    QImage image;
    if (!image.loadFromData(bitmap, "BMP")) return {};
    QByteArray wire;
    QBuffer buffer(&wire);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality_);
    writer.setOptimizedWrite(true);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) return {};
    lastBitmap_ = bitmap;
    lastWire_ = wire;
    return wire;
}

QByteArray JpegFrameCodec::Decode(const QByteArray& wire) {
    QBuffer buffer;
    buffer.setData(wire);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The size comes from the header before decoding, so an oversized picture is refused without
    // being allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxWidth || size.height() > kMaxHeight) return {};
    QImage image;
    if (!reader.read(&image) || image.isNull()) return {};
    return BitmapFrame(image);
}

}  // namespace sorvik
