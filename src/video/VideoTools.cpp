// The tools beside the table's video: the enlarged windows, snapshots into the photo
// album, closing and showing a player's video again.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

#include "platform/Desktop.h"
#include "video/PeerVideo.h"
#include "video/VideoDisplay.h"
#include "video/VideoPanels.h"
#include "video/VideoWindow.h"

namespace sorvik {

namespace {

// Where each window opens, and where it goes after a change of size (normal or small):
// the main window's centre moved by these fractions of its height and width.
constexpr double kOpenAt[4][2] = {{0.2, -0.2}, {-0.2, -0.25}, {-0.2, 0}, {-0.2, 0.25}};
constexpr double kResizedAt[4][2] = {{0.2, -0.2}, {-0.2, -0.2}, {-0.2, 0.2}, {-0.2, -0.2}};

}  // namespace

QString PeerVideo::PhotoFolder() const {
    return desktop_ ? desktop_->PicturesFolder() + QStringLiteral("/Sorvik") : QString();
}

QString SnapshotFileName(const QDateTime& t, int count) {
    const QString name = QStringLiteral("Sorvik-") + t.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return (count > 1 ? name + QStringLiteral("-%1").arg(count) : name) + QStringLiteral(".png");
}

VideoWindow* PeerVideo::Window(int p) const { return p >= 0 && p <= 3 ? windows_[p].get() : nullptr; }

bool PeerVideo::WindowOpen(int p) const {
    const VideoWindow* w = Window(p);
    return w && w->isVisible();
}

// The target point centres the window on the main window and then shifts it by the fractions in
// row p. For example, with a 1000×800 main window and p = 2 from kOpenAt, the window is centred
// horizontally and raised by 0.2 × 800 = 160 pixels.
void PeerVideo::PlaceWindow(int p, const double (&at)[4][2]) {
    VideoWindow& w = *windows_[p];
    const QRect main = panels_->TableGeometry();
    panels_->PlaceClearOfPlay(
        &w, {main.left() + (main.width() - w.width()) / 2 + static_cast<int>(at[p][1] * main.width()),
             main.top() + (main.height() - w.height()) / 2 + static_cast<int>(at[p][0] * main.height())});
}

void PeerVideo::ToggleVideoWindow(int p) {
    // Position 0 is the local camera; positions 1..3 are the opponents.
    if (!panels_ || p < 0 || p > 3) return;
    if (WindowOpen(p)) {  // open: closing unloads it
        CloseVideoWindow(p);
        return;
    }
    // A window hidden by CloseVideo is still held here, so it is disposed of before its
    // replacement is made.
    CloseVideoWindow(p);  // one hidden by closing the video: a fresh one opens
    windows_[p] = std::make_unique<VideoWindow>(pictures_, scale_, panels_->Table());
    VideoWindow* w = windows_[p].get();
    // The connections use w as their context, so they go away when the window is deleted.
    QObject::connect(w->ImgCmd[0], &PictureBox::clicked, w, [this, p] { CloseVideoWindow(p); });
    QObject::connect(w->ImgCmd[1], &PictureBox::clicked, w, [this, p] { ResizeVideoWindow(p, true); });
    QObject::connect(w->ImgCmd[2], &PictureBox::clicked, w, [this, p] { ResizeVideoWindow(p, false); });
    w->show();
    w->raise();
    PlaceWindow(p, kOpenAt);
    // The zoom timer's tick draws the latest frame of this position into the new window at once,
    // instead of leaving it blank until the next frame arrives.
    ZoomedVideo = p;
    timerZoom_->Start();
}

void PeerVideo::CloseVideoWindow(int p) {
    if (!windows_[p]) return;
    windows_[p]->hide();
    // Releasing the pointer leaves windows_[p] null, so WindowOpen and Window see no window, while
    // Qt deletes the object later.
    windows_[p].release()->deleteLater();  // it may be inside its own click
}

void PeerVideo::ResizeVideoWindow(int p, bool larger) {
    VideoWindow* w = Window(p);
    if (!w) return;
    const VideoWindow::Size now = w->CurrentSize();
    // Sizes step one at a time, small, normal, large, so a request past either end changes
    // nothing.
    if ((larger && now == VideoWindow::kLarge) || (!larger && now == VideoWindow::kSmall)) return;
    const auto next = static_cast<VideoWindow::Size>(now + (larger ? 1 : -1));
    w->ApplySize(next, false);
    ZoomedVideo = p;
    timerZoom_->Start();
    if (next != VideoWindow::kLarge) {
        PlaceWindow(p, kResizedAt);
        return;
    }
    // A large window goes 5% of the table's width in from the left and 7% of its height down; for
    // example, with a width of 1000 the left edge is 50 pixels in. Position 0 sits near the bottom
    // instead, and position 2 against the right edge.
    const QRect main = panels_->TableGeometry();
    const int left = main.left() + static_cast<int>(0.05 * main.width());
    QPoint at(left, main.top() + static_cast<int>(0.07 * main.height()));
    if (p == 0)
        at = {left, static_cast<int>(0.93 * main.height()) - w->height()};
    else if (p == 2)
        at.setX(main.width() - w->width() - static_cast<int>(0.05 * main.width()));
    panels_->PlaceClearOfPlay(w, at);
}

void PeerVideo::ZoomTick() {
    // Stopping first makes each Start a single delayed draw.
    timerZoom_->Stop();
    VideoWindow* w = Window(ZoomedVideo);
    if (!w) return;
    // The local window shows the camera's last frame; the others show their received buffers.
    w->Display->ShowFrame(ZoomedVideo == 0 ? LastCapturedFrame : FrameBuffer[ZoomedVideo]);
}

// ---- The tool icons ----

void PeerVideo::OnToolClick(int i) {
    if (i < 0 || i > 15 || !panels_) return;
    if (i <= 3) {
        switch (i) {
            case 0: OpenAlbum(); return;
            case 1: ToggleVideoWindow(0); return;
            case 2: Snapshot(LastCapturedFrame); return;
            case 3:
                if (launchMusic_) launchMusic_();
                return;
        }
    }
    // For example, i = 9 gives p = 2 and 9 % 4 = 1, which toggles remote 2's window.
    const int p = i / 4;  // 4..7 remote 1, 8..11 remote 2, 12..15 remote 3
    switch (i % 4) {
        case 0: CloseVideo(p); return;
        case 1: ToggleVideoWindow(p); return;
        case 2: Snapshot(FrameBuffer[p]); return;
        default: return;  // hover picture only
    }
}

void PeerVideo::OnToolHover(int i) {
    // The flag makes a hover act only once, until OnStripHover clears it when the pointer moves
    // back onto the strip.
    if (i < 0 || i > 15 || !panels_ || ImCmdHover[i]) return;
    ImCmdHover[i] = true;
    panels_->HighlightTool(i, true);
    // Only the four local icons have a tip.
    if (i > 3) return;
    static const char* const kTips[4] = {"像册", "放大", "拍照", "星河乐匣"};
    panels_->ShowTip(i, QString::fromUtf8(kTips[i]));
}

void PeerVideo::OnStripHover() {
    if (!panels_) return;
    panels_->HideTip();
    for (int i = 0; i < 16; ++i) {
        if (!ImCmdHover[i]) continue;
        ImCmdHover[i] = false;
        panels_->HighlightTool(i, false);
    }
}

void PeerVideo::OpenAlbum() {
    const QString folder = PhotoFolder();
    // An empty folder means there is no desktop service, so the album cannot be opened.
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    desktop_->OpenUrl(QUrl::fromLocalFile(folder).toString());
}

void PeerVideo::Snapshot(const QByteArray& frame) {
    const QString folder = PhotoFolder();
    if (folder.isEmpty()) return;
    // A PNG under the moment it was taken; a second one in the same second gets a number.
    const QDateTime now = QDateTime::currentDateTime();
    QString path;
    // The first pass always runs because path starts empty. If the plain name exists, count 2
    // gives the name with "-2", then "-3", and so on, until a free name is found.
    for (int count = 1; path.isEmpty() || QFileInfo::exists(path); ++count)
        path = folder + QLatin1Char('/') + SnapshotFileName(now, count);
    // Written whole or not at all; a folder or file that cannot be written is said so.
    const QImage picture = QImage::fromData(frame);
    QSaveFile file(path);
    // The chain stops at the first failure, so a frame that is not a picture creates neither the
    // folder nor the file.
    const bool saved = !picture.isNull() && QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
                       picture.save(&file, "PNG") && file.commit();
    if (addMessageLine_)
        addMessageLine_(saved ? QStringLiteral("照相成功，照片保存在%1").arg(QDir::toNativeSeparators(path))
                              : QStringLiteral("照相失败，照片未能保存到%1").arg(QDir::toNativeSeparators(folder)));
}

void PeerVideo::CloseVideo(int p) {
    // Closing an already closed video does nothing.
    if (VideoClosed[p]) return;
    VideoClosed[p] = true;
    panels_->ClosePanel(p);
    // The window is only hidden, so the next toggle replaces it with a fresh one.
    if (WindowOpen(p)) windows_[p]->hide();
}

void PeerVideo::ShowVideoAgain(int p) {
    // Only remote positions can be shown again.
    if (p < 1 || p > 3 || !panels_) return;
    VideoClosed[p] = false;
    panels_->ReopenPanel(p);
    timerVshow_[p]->Start();
}

}  // namespace sorvik
