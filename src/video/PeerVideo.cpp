/*
 * Ties the relay transport, the camera and the table's panels together. The constructor points the
 * transport's and camera's callbacks at its handlers; until Attach sets panels_, nothing is drawn
 * and no tool answers. Captured frames go to the preview and to every streaming slot, paced per
 * slot by SendCount. Received frames are matched to a seat by the slot's account, kept in
 * FrameBuffer and drawn at most once per kMinDrawGap. DropAllPlayers and ClearPositionVideo reset
 * the per-position flags, so a position's next frame opens its panel afresh.
 */
#include "video/PeerVideo.h"

#include "video/VideoDisplay.h"
#include "video/VideoPanels.h"
#include "video/VideoWindow.h"

namespace sorvik {

PeerVideo::PeerVideo(const TableState& state, PeerTransport& peers, CaptureDevice& capture, EventLoop& loop,
                     const LayoutScale& scale)
    : state_(state), peers_(peers), capture_(capture), loop_(loop), scale_(scale) {
    // Positions 1..3 each get their own 30 ms timer that runs VshowTick; entry 0 of timerVshow_
    // stays empty.
    for (int p = 1; p <= 3; ++p) timerVshow_[p] = loop_.CreateTimer(30, [this, p] { VshowTick(p); });
    timerZoom_ = loop_.CreateTimer(100, [this] { ZoomTick(); });
    peers_.onRelayStateChanged = [this](int s) { RelayStateChanged(s); };
    peers_.onSlotStateChanged = [this](int slot, int s) { SlotStateChanged(slot, s); };
    peers_.onDataReceived = [this](int slot, const QByteArray& d) { DataReceived(slot, d); };
    capture_.onFrameCaptured = [this](const QByteArray& d) { FrameCaptured(d); };
    // Only a start left pending by StartLocalCapture is reported. A late report after
    // StopLocalCapture cleared CaptureStarting is ignored.
    capture_.onStarted = [this](bool running) {
        if (!CaptureStarting) return;
        CaptureStarting = false;
        CaptureStarted(running);
    };
}

PeerVideo::~PeerVideo() = default;

void PeerVideo::Attach(VideoPanels* panels, const PictureSource* pictures, Desktop* desktop,
                       std::function<void(const QString&)> addMessageLine, std::function<void()> launchMusic) {
    panels_ = panels;
    pictures_ = pictures;
    desktop_ = desktop;
    addMessageLine_ = std::move(addMessageLine);
    launchMusic_ = std::move(launchMusic);
    // The panels get callbacks into this object, so panels must not be null here.
    panels_->Connect([this](int i) { OnToolClick(i); }, [this](int i) { OnToolHover(i); }, [this] { OnStripHover(); },
                     [this](int p) { ShowVideoAgain(p); });
}

// ---- Connections ----

void PeerVideo::StartPeerVideo(const QString& relayHost, const QString& account, const QString& loginKey) {
    // RelayCatchUpDone is left alone, so the catch-up requests run again only if StopPeerVideo
    // cleared it.
    RelayLoggedIn = false;
    capture_.Label = account;
    peers_.LoginKey = loginKey.toLatin1();
    peers_.RelayHost = relayHost;
    peers_.RelayPort = kRelayPort;
    peers_.SetSlotCount(3);
    peers_.Login(account);
}

void PeerVideo::StopPeerVideo() {
    peers_.Logout();
    // Clearing this lets the next login's first connected state request every seated player's
    // video again.
    RelayCatchUpDone = false;
    StopLocalCapture();
}

void PeerVideo::StopLocalCapture() {
    // With neither a running camera nor a pending start there is nothing to stop. Clearing
    // CaptureStarting turns the camera's late onStarted into a no-op.
    if (!CaptureOn && !CaptureStarting) return;
    CaptureOn = false;
    CaptureStarting = false;
    capture_.StopCapture();
    capture_.CloseCapture();
    if (panels_) panels_->HidePreview();
}

// Returns the slot already holding the account; otherwise the last free slot (state below 1) seen
// before any match; otherwise start. A match replaces whatever was chosen, and without stopAtMatch
// a later match wins. Example for account bob, users "", bob, "" with states 0, 10, 0 and start 1:
// i = 1 is free, so s = 1; i = 2 matches, so s = 2; i = 3 is free, but slot 2 holds bob, so s
// stays 2.
int PeerVideo::ChooseSlot(const QString& a, int first, int last, int start, bool stopAtMatch) const {
    int s = start;
    for (int i = first; i <= last; ++i) {
        if (peers_.SlotUser(i) == a) {
            s = i;
            if (stopAtMatch) break;
        } else if (peers_.SlotUser(s) != a && peers_.SlotState(i) < 1) {
            s = i;
        }
    }
    return s;
}

void PeerVideo::Request(int slot, const QString& account) {
    // A request goes out only for a slot that exists and is not already streaming (state below
    // 10).
    if (peers_.SlotState(slot) < 10 && peers_.SlotCount() >= slot) peers_.RequestVideo(slot, account);
}

void PeerVideo::RelayStateChanged(int s) {
    // Any state other than 2 counts as not logged in.
    if (s != 2) {
        RelayLoggedIn = false;
        slotStreaming_.fill(false);  // a new link streams afresh
        return;
    }
    // On the first connected state after a start, every seated player's video is requested, each
    // in the slot it holds or a free one.
    if (!RelayLoggedIn && !RelayCatchUpDone) {
        RelayCatchUpDone = true;
        for (int d = 1; d <= 3; ++d) {
            const QString& a = state_.Seats[d].AccountName;
            if (!a.isEmpty()) Request(ChooseSlot(a, 1, peers_.SlotCount(), 1, false), a);
        }
    }
    RelayLoggedIn = true;
}

void PeerVideo::ConnectPlayer(int p) {
    // Until the catch-up has run, it will cover the players seated by then, so only later arrivals
    // are handled here.
    if (!RelayCatchUpDone || p < 1 || p > 3) return;
    const QString& a = state_.Seats[p].AccountName;
    // The search starts at the player's own position and stops at the first slot already holding
    // the account.
    Request(ChooseSlot(a, 1, 3, p, true), a);
}

void PeerVideo::SlotStateChanged(int slot, int s) {
    if (slot < 1 || slot > 3) return;
    // A peer that starts streaming gets the format, the mode and the newest frame; one whose
    // link only went from limited to full rate already has them.
    const bool wasStreaming = slotStreaming_[slot];
    slotStreaming_[slot] = s >= 10;
    // For example, a slot going 0 → 14 is sent the three items, but 14 → 15 is not.
    if (s != 14 && s != 15) return;
    if (wasStreaming) return;
    peers_.SendFormat(capture_.StreamFormat(), slot);
    peers_.SendMode(capture_.CaptureMode, slot);
    peers_.SendData(LastCapturedFrame, slot);
}

void PeerVideo::DropPlayer(const QString& account) {
    if (account.isEmpty()) return;
    // Every slot holding the account is closed, not just the first.
    for (int i = 1; i <= 3; ++i)
        if (peers_.SlotUser(i) == account) {
            peers_.CloseSlot(i);
            slotStreaming_[i] = false;
        }
}

void PeerVideo::DropAllPlayers() {
    slotStreaming_.fill(false);
    for (int p = 1; p <= 3; ++p) {
        FirstFrameShown[p] = false;
        VideoClosed[p] = false;
        SendCount[p - 1] = 0;
        if (panels_) panels_->HidePanel(p);
        peers_.CloseSlot(p);
        CloseVideoWindow(p);
    }
    // With the buffers empty, VshowTick has no old frame to redraw.
    FrameBuffer.fill(QByteArray());
}

// ---- Capture and display ----

void PeerVideo::StartLocalCapture() {
    if (CaptureStarting) return;  // the start under way will tell
    // The mode is set before StartCapture; it is the value SlotStateChanged later sends to peers.
    capture_.InitCapture();
    if (panels_) panels_->PlacePreview();
    capture_.OptionA = true;
    capture_.OptionB = true;
    capture_.CaptureMode = 2;
    capture_.OptionC = false;
    if (panels_) panels_->HidePreview();
    // The preview stays hidden and CaptureOn false until CaptureStarted reports success.
    CaptureOn = false;
    const int started = capture_.StartCapture();
    if (started == CaptureDevice::kCaptureStarting) {
        CaptureStarting = true;
        return;
    }
    // This is an answer given at once: 0 means running, and any other value other than
    // kCaptureStarting means failure.
    CaptureStarted(started == 0);
}

void PeerVideo::CaptureStarted(bool running) {
    CaptureOn = running;
    if (CaptureOn && panels_) panels_->ShowPreview();
    // On failure a message goes to the table's message lines instead of showing the preview.
    if (!CaptureOn && addMessageLine_) addMessageLine_(QStringLiteral("您没有视频设备或您的视频源正在使用。"));
}

void PeerVideo::FrameCaptured(const QByteArray& data) {
    LastCapturedFrame = data;
    if (panels_) panels_->DrawPreview(data);
    // SendCount is kept per slot, and only slots 1..3 that exist are served.
    for (int i = 1; i <= peers_.SlotCount() && i <= 3; ++i) {
        const int st = peers_.SlotState(i);
        uint16_t& c = SendCount[i - 1];
        if (st == 15) {
            peers_.SendData(data, i);
        } else if (st >= 10 && st <= 14) {
            // A limited connection gets its first three frames, then one in every 21.
            if (c <= 2) {
                peers_.SendData(data, i);
                ++c;
            } else if (c <= 22) {
                ++c;
            } else {
                // Resetting to 3 rather than 0 keeps the burst for the first frames only. After
                // frames 1–3, counts 3..22 skip twenty frames, so frames 24, 45, 66 and so on are
                // sent.
                c = 3;
                peers_.SendData(data, i);
            }
        }
    }
    // Window 0 is the enlarged local view; it is shown, raised and updated on every captured
    // frame.
    if (WindowOpen(0)) {
        windows_[0]->Display->show();
        windows_[0]->Display->raise();
        windows_[0]->Display->ShowFrame(data);
    }
}

void PeerVideo::DataReceived(int slot, const QByteArray& data) {
    const QString a = peers_.SlotUser(slot);
    int p = 0;
    // The sender's position is found by account, and data from a slot whose user sits at no seat
    // 1..3 is dropped.
    for (int d = 1; d <= 3 && p == 0; ++d)
        if (!a.isEmpty() && state_.Seats[d].AccountName == a) p = d;
    if (p == 0) return;
    const bool streaming = peers_.SlotState(slot) > 9 && !VideoClosed[p];
    // Position 1 keeps a frame only while it streams and is not closed; positions 2 and 3 always
    // keep the newest one.
    if (p != 1 || streaming) FrameBuffer[p] = data;
    if (!streaming || !panels_) return;
    // A peer sending faster than the table can sensibly draw gets its frames kept, not drawn.
    const double now = loop_.Now();
    // The first frame is always drawn, and later ones within 0.04 s of the last drawn are skipped.
    // Frames at 1.00, 1.02 and 1.05 are drawn at 1.00 and 1.05.
    if (FirstFrameShown[p] && now - lastDrawn_[p] < kMinDrawGap) return;
    lastDrawn_[p] = now;
    // A hidden picture with no first frame yet opens the panel with the buffered frame and arms
    // VshowTick to redraw it 30 ms later.
    if (!panels_->PictureShown(p) && !FirstFrameShown[p]) {
        timerVshow_[p]->Start();
        panels_->OpenPanel(p, FrameBuffer[p]);
        FirstFrameShown[p] = true;
    } else {
        panels_->Draw(p, data);
    }
    if (WindowOpen(p)) {
        windows_[p]->Display->show();
        windows_[p]->Display->raise();
        windows_[p]->Display->ShowFrame(data);
    }
}

void PeerVideo::VshowTick(int p) {
    // The timer is stopped first, so it fires once per Start.
    timerVshow_[p]->Stop();
    if (!panels_ || !panels_->StripShown(p)) return;
    // The buffered frame is redrawn only while that position's strip is visible.
    for (int i = 0; i < 3; ++i) panels_->Draw(p, FrameBuffer[p]);
}

void PeerVideo::ClearPositionVideo(int p) {
    if (p < 1 || p > 3) return;
    if (panels_) panels_->HidePanel(p);  // the panel frame stays, as when the table is left
    FirstFrameShown[p] = false;
    VideoClosed[p] = false;
    SendCount[p - 1] = 0;
    // The enlarged window is only hidden; the window object stays.
    if (WindowOpen(p)) windows_[p]->hide();
    FrameBuffer[p].clear();
}

}  // namespace sorvik
