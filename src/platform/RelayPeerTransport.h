#pragma once
// The peer transport over one TCP link to the video relay. It logs in again after a lost
// link (every few seconds while a login is wanted) and then asks again for the slots it
// holds, so video comes back by itself. Frames go out through the codec, and come back through
// it as bitmap files; a link that falls behind keeps one frame waiting per slot, the newest.
// A relay that refuses the account's key is not asked again until the next login.

#include <QTcpSocket>
#include <array>
#include <memory>

#include "platform/EventLoop.h"
#include "protocol/RelayProtocol.h"
#include "video/core/VideoComponent.h"

namespace sorvik {

class RelayPeerTransport final : public PeerTransport {
public:
    RelayPeerTransport(EventLoop& loop, FrameCodec& codec);
    ~RelayPeerTransport() override;
    void SetSlotCount(int n) override { slotCount_ = n < 0 ? 0 : n > relay::kSlots ? relay::kSlots : n; }
    int SlotCount() const override { return slotCount_; }
    void Login(const QString& account) override;
    void Logout() override;
    QString SlotUser(int slot) const override;
    int SlotState(int slot) const override;
    void RequestVideo(int slot, const QString& account) override;
    void CloseSlot(int slot) override;
    void SendFormat(int format, int slot) override { SendSetting(relay::kFormat, format, slot); }
    void SendMode(int mode, int slot) override { SendSetting(relay::kMode, mode, slot); }
    void SendData(const QByteArray& data, int slot) override;

    bool Refused() const { return refused_; }
    // Frames handed to the link, and those a newer frame replaced while waiting.
    quint64 FramesOffered() const { return framesOffered_; }
    quint64 FramesReplaced() const { return framesReplaced_; }

    static constexpr int kRetryMs = 5000;
    static constexpr int kSendBuffer = 16 * 1024;  // bytes the kernel may hold for the relay

private:
    void Connect();
    // The stream's format or the capture mode, as decimal text, on a streaming slot.
    void SendSetting(uint8_t kind, int value, int slot);
    void Send(const relay::Message& m);
    void SendWaitingFrames();
    void OnReadyRead();
    void OnLost();
    bool ValidSlot(int slot) const { return slot >= 1 && slot <= slotCount_; }

    EventLoop& loop_;
    FrameCodec& codec_;
    QTcpSocket socket_;
    relay::Reader reader_;
    std::unique_ptr<Timer> retry_;
    QString account_;
    bool wanted_ = false;
    bool loggedIn_ = false;
    bool refused_ = false;
    quint64 framesOffered_ = 0, framesReplaced_ = 0;
    std::array<QByteArray, relay::kSlots + 1> waiting_{};  // an encoded frame per slot
    int slotCount_ = 0;
    std::array<QString, relay::kSlots + 1> users_{};
    std::array<int, relay::kSlots + 1> states_{};
};

}  // namespace sorvik
