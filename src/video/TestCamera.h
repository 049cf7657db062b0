#pragma once
// A camera for machines without one (SORVIK_CAMERA=test): a moving picture with the player's
// name in it, as 160 × 120 bitmap files, five a second.

#include <memory>

#include "platform/EventLoop.h"
#include "video/core/VideoComponent.h"

namespace sorvik {

class TestCamera final : public CaptureDevice {
public:
    explicit TestCamera(EventLoop& loop);
    void InitCapture() override {}
    int StartCapture() override;
    void StopCapture() override;
    void CloseCapture() override { StopCapture(); }
    int StreamFormat() const override { return 1; }  // 160 × 120, 24-bit bitmaps
    // The picture for frame number n.
    QByteArray Frame(unsigned n) const;

    static constexpr int kFrameGapMs = 200;

private:
    std::unique_ptr<Timer> timer_;
    unsigned count_ = 0;
};

}  // namespace sorvik
