#pragma once
// Frames on the wire as JPEG: a 160 × 120 picture takes a few kilobytes instead of the 57 KB
// of its bitmap file. What comes back is turned into a 24-bit bitmap file again, so the
// displays and the snapshots see what the camera made.

#include "video/core/VideoComponent.h"

namespace sorvik {

class JpegFrameCodec final : public FrameCodec {
public:
    explicit JpegFrameCodec(int quality = kQuality) : quality_(quality) {}
    QByteArray Encode(const QByteArray& bitmap) override;
    QByteArray Decode(const QByteArray& wire) override;

    static constexpr int kQuality = 60;
    // Nothing larger than this is decoded: no camera of the table sends more, and a sender
    // cannot make a peer allocate a huge picture.
    static constexpr int kMaxWidth = 640, kMaxHeight = 480;

private:
    int quality_;
    QByteArray lastBitmap_;  // the same frame goes to up to three peers: encoded once
    QByteArray lastWire_;
};

}  // namespace sorvik
