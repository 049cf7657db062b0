#pragma once
// The video component as the table sees it: the peer transport through the relay (slots
// 1..SlotCount, each bound to one account) and the camera. The table sees frames as complete
// bitmap files, from the camera to the peers' displays; on the wire they travel compressed.

#include <QByteArray>
#include <QString>
#include <functional>

namespace sorvik {

class PeerTransport {
public:
    virtual ~PeerTransport() = default;
    QString RelayHost;
    int RelayPort = 0;
    QByteArray LoginKey;  // the account's key, kept for the relay's logins
    virtual void SetSlotCount(int n) = 0;
    virtual int SlotCount() const = 0;
    virtual void Login(const QString& account) = 0;
    virtual void Logout() = 0;
    virtual QString SlotUser(int slot) const = 0;
    // Below 1 free; below 10 not streaming; 10..14 streaming, limited; 15 full rate.
    virtual int SlotState(int slot) const = 0;
    virtual void RequestVideo(int slot, const QString& account) = 0;
    virtual void CloseSlot(int slot) = 0;
    virtual void SendFormat(int format, int slot) = 0;
    virtual void SendMode(int mode, int slot) = 0;
    virtual void SendData(const QByteArray& data, int slot) = 0;

    std::function<void(int state)> onRelayStateChanged;
    std::function<void(int slot, int state)> onSlotStateChanged;
    std::function<void(int slot, const QByteArray& data)> onDataReceived;
};

// Turns a bitmap file into what travels to the relay and back again.
class FrameCodec {
public:
    virtual ~FrameCodec() = default;
    // The frame for the wire, or empty when the bitmap is not a picture.
    virtual QByteArray Encode(const QByteArray& bitmap) = 0;
    // A complete bitmap file again, or empty when the bytes are not a picture worth drawing.
    virtual QByteArray Decode(const QByteArray& wire) = 0;
};

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    bool OptionA = false, OptionB = false, OptionC = false;
    int CaptureMode = 0;
    QString Label;  // the local player's name, for a camera that draws its own pictures
    virtual void InitCapture() = 0;
    // 0 when the camera runs; kCaptureStarting when it is starting and onStarted will tell
    // how that ended; anything else: no camera, or it is in use.
    virtual int StartCapture() = 0;
    static constexpr int kCaptureStarting = -1;
    std::function<void(bool running)> onStarted;
    virtual void StopCapture() = 0;
    virtual void CloseCapture() = 0;
    virtual int StreamFormat() const = 0;
    std::function<void(const QByteArray& frame)> onFrameCaptured;
};

}  // namespace sorvik
