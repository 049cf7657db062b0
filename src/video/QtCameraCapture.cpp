/*
 * Runs the first camera through a Qt capture session into a video sink, lets through at most one
 * frame per kFrameGapMs and hands each on as a 160 × 120 bitmap file. A start that does not finish
 * at once is settled by FinishStart, from the camera's active or error signal or a kStartWaitMs
 * time-out, whichever comes first. CloseCapture ends any pending start and releases sink, session
 * and camera.
 */
#include "video/QtCameraCapture.h"

#include <QBuffer>
#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace sorvik {

QByteArray BitmapFrame(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

QtCameraCapture::QtCameraCapture(EventLoop& loop) : loop_(loop) {}
QtCameraCapture::~QtCameraCapture() { CloseCapture(); }

void QtCameraCapture::InitCapture() {}

int QtCameraCapture::StartCapture() {
    if (starting_) return kCaptureStarting;
    // An existing camera is not started again; its current state is the answer.
    if (camera_) return camera_->isActive() ? 0 : 1;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) return 1;
    camera_ = std::make_unique<QCamera>(inputs.front());
    session_ = std::make_unique<QMediaCaptureSession>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                     [this](const QVideoFrame& f) { OnFrame(f); });
    camera_->start();
    // An immediate error closes everything, so the next call builds a new camera.
    if (camera_->error() != QCamera::NoError) {
        CloseCapture();  // the next try starts afresh
        return 1;
    }
    if (camera_->isActive()) {
        sinceLast_.start();
        return 0;
    }
    starting_ = true;
    // CloseCapture and a failed FinishStart both bump startId_, so a time-out left over from an
    // earlier start sees a different id and does nothing.
    const unsigned id = ++startId_;
    QObject::connect(camera_.get(), &QCamera::activeChanged, camera_.get(), [this](bool active) {
        // Only a switch to active counts here; a camera that never becomes active is settled by
        // the error signal or the time-out.
        if (active) FinishStart(true);
    });
    QObject::connect(camera_.get(), &QCamera::errorOccurred, camera_.get(), [this] { FinishStart(false); });
    loop_.SingleShot(kStartWaitMs, [this, id] {
        if (id == startId_) FinishStart(false);
    });
    return kCaptureStarting;
}

void QtCameraCapture::FinishStart(bool running) {
    if (!starting_) return;
    starting_ = false;
    if (running) {
        sinceLast_.start();
    } else {
        // Not inside the camera's own signal: the camera is deleted from the event loop.
        ++startId_;
        loop_.SingleShot(0, [this] {
            if (!starting_) CloseCapture();
        });
    }
    if (onStarted) onStarted(running);
}

void QtCameraCapture::OnFrame(const QVideoFrame& frame) {
    // Frames under 200 ms after the last one handed on are dropped. The timer starts once the
    // camera runs, and while it is invalid every frame passes.
    if (sinceLast_.isValid() && sinceLast_.elapsed() < kFrameGapMs) return;
    sinceLast_.restart();
    const QImage image = frame.toImage();
    if (image.isNull() || !onFrameCaptured) return;
    // The aspect ratio is ignored, so a 640 × 480 input and a 1280 × 720 input both become 160 ×
    // 120.
    onFrameCaptured(BitmapFrame(image.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void QtCameraCapture::StopCapture() {
    if (camera_) camera_->stop();
}

void QtCameraCapture::CloseCapture() {
    starting_ = false;
    ++startId_;
    if (session_) {
        // The session lets go of the camera and sink before they are destroyed below.
        session_->setCamera(nullptr);
        session_->setVideoSink(nullptr);
    }
    sink_.reset();
    session_.reset();
    camera_.reset();
}

}  // namespace sorvik
