#pragma once
// The camera through Qt Multimedia: the first video input, frames scaled to 160 × 120 and
// handed on as bitmap files, about five a second.

#include <QElapsedTimer>
#include <QImage>
#include <memory>

#include "platform/EventLoop.h"
#include "video/core/VideoComponent.h"

class QCamera;
class QMediaCaptureSession;
class QVideoSink;
class QVideoFrame;

namespace sorvik {

// The camera starts in the background: StartCapture answers at once (kCaptureStarting) and
// onStarted tells when it runs, fails, or has not run after kStartWaitMs (a camera in use).
class QtCameraCapture final : public CaptureDevice {
public:
    explicit QtCameraCapture(EventLoop& loop);
    ~QtCameraCapture() override;
    void InitCapture() override;
    int StartCapture() override;
    void StopCapture() override;
    void CloseCapture() override;
    int StreamFormat() const override { return 1; }  // 160 × 120, 24-bit bitmaps

    static constexpr int kWidth = 160, kHeight = 120;
    static constexpr int kFrameGapMs = 200;
    static constexpr int kStartWaitMs = 3000;

private:
    void OnFrame(const QVideoFrame& frame);
    // Ends a start under way (once): a failed camera is closed outside its own signal.
    void FinishStart(bool running);
    EventLoop& loop_;
    bool starting_ = false;
    unsigned startId_ = 0;  // tells a start's time-out from a later start's
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    QElapsedTimer sinceLast_;
};

// A picture as the bitmap file a frame is.
QByteArray BitmapFrame(const QImage& image);

}  // namespace sorvik
