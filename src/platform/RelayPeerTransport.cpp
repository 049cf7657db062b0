/*
 * Keeps one TCP link to the video relay while a login is wanted, and records per slot the account
 * asked for and the state the relay reports. The connected signal sends the login. readyRead feeds
 * OnReadyRead, which follows login and slot states and hands decoded frames to onDataReceived. A
 * disconnect or a failed connect goes to OnLost, which drops waiting frames and lowers slot
 * states. Outgoing frames pass through the codec and, while the socket still has bytes queued,
 * wait in one replaceable buffer per slot until bytesWritten.
 */
#include "platform/RelayPeerTransport.h"

namespace sorvik {

using relay::Message;

RelayPeerTransport::RelayPeerTransport(EventLoop& loop, FrameCodec& codec) : loop_(loop), codec_(codec) {
    retry_ = loop_.CreateTimer(kRetryMs, [this] {
        // The retry timer reconnects only when a login is wanted and the socket is idle, so a link
        // that is connecting or connected is left alone.
        if (wanted_ && socket_.state() == QAbstractSocket::UnconnectedState) Connect();
    });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] {
        // A short send queue in the kernel: a frame waits here, where a newer one can replace
        // it, and not behind seconds of older ones.
        socket_.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBuffer);
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Message m;
        m.type = relay::kLogin;
        m.account = account_;
        // The login is the first message on every new connection; the relay answers with a
        // kRelayState message that OnReadyRead handles.
        m.key = LoginKey.left(relay::kMaxKey);
        Send(m);
    });
    QObject::connect(&socket_, &QTcpSocket::bytesWritten, [this] { SendWaitingFrames(); });
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { OnLost(); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        // An error on a connected socket is left to the disconnected signal; an error before
        // connecting, such as a refused connect, calls OnLost here.
        if (socket_.state() != QAbstractSocket::ConnectedState) OnLost();
    });
}

RelayPeerTransport::~RelayPeerTransport() {
    // Signals are cut before the abort, so no handler runs on an object that is being destroyed.
    QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
    socket_.abort();
}

void RelayPeerTransport::Login(const QString& account) {
    account_ = account;
    refused_ = false;
    // An empty account means no login is wanted: nothing connects, and the retry timer's tick does
    // nothing while wanted_ is false.
    wanted_ = !account.isEmpty();
    if (!wanted_) return;
    retry_->Start();
    if (socket_.state() == QAbstractSocket::UnconnectedState) Connect();
}

void RelayPeerTransport::Connect() {
    // Each connection starts with a fresh reader and no waiting frames, so bytes from an earlier
    // link never mix into the new one.
    reader_ = relay::Reader();
    for (QByteArray& w : waiting_) w.clear();
    socket_.connectToHost(RelayHost, static_cast<quint16>(RelayPort));
}

void RelayPeerTransport::Logout() {
    wanted_ = false;
    retry_->Stop();
    if (socket_.state() == QAbstractSocket::ConnectedState) {
        Message m;
        m.type = relay::kLogout;
        Send(m);
        socket_.flush();
    }
    socket_.abort();
    // OnLost is called directly so the states reset even if no disconnected signal follows; a
    // second call finds loggedIn_ false and reports nothing.
    OnLost();
}

QString RelayPeerTransport::SlotUser(int slot) const { return ValidSlot(slot) ? users_[slot] : QString(); }
int RelayPeerTransport::SlotState(int slot) const { return ValidSlot(slot) ? states_[slot] : 0; }

void RelayPeerTransport::RequestVideo(int slot, const QString& account) {
    if (!ValidSlot(slot) || account.isEmpty()) return;
    users_[slot] = account;
    states_[slot] = 1;  // asked for; the relay tells when the peer answers
    // Before the relay confirms the login, the request is only remembered; OnReadyRead sends it
    // once the login arrives.
    if (!loggedIn_) return;
    Message m;
    m.type = relay::kRequest;
    m.slot = static_cast<uint8_t>(slot);
    m.account = account;
    Send(m);
}

void RelayPeerTransport::CloseSlot(int slot) {
    if (!ValidSlot(slot)) return;
    const bool held = !users_[slot].isEmpty();
    users_[slot].clear();
    states_[slot] = 0;
    // A close goes out only for a slot that was held, and only while logged in.
    if (!held || !loggedIn_) return;
    Message m;
    m.type = relay::kClose;
    m.slot = static_cast<uint8_t>(slot);
    Send(m);
}

void RelayPeerTransport::SendSetting(uint8_t kind, int value, int slot) {
    // Settings and frames go only to slots the relay has moved to state 10 or above.
    if (!ValidSlot(slot) || states_[slot] < 10) return;
    Message m;
    m.type = relay::kSend;
    m.kind = kind;
    m.bytes = QByteArray::number(value);
    m.slot = static_cast<uint8_t>(slot);
    Send(m);
}

void RelayPeerTransport::SendData(const QByteArray& data, int slot) {
    if (!ValidSlot(slot) || states_[slot] < 10 || data.isEmpty()) return;
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
    Message m;
    m.type = relay::kSend;
    m.kind = relay::kFrame;
    m.slot = static_cast<uint8_t>(slot);
    m.bytes = codec_.Encode(data);
    if (m.bytes.isEmpty() || m.bytes.size() > relay::kMaxMessage - 8) return;  // not a picture, or too large
    ++framesOffered_;
    // Behind the one being written, one frame per slot waits; a newer one takes its place.
    if (socket_.bytesToWrite() > 0) {
        if (!waiting_[slot].isEmpty()) ++framesReplaced_;
        waiting_[slot] = relay::Encode(m);
        return;
    }
    Send(m);
}

void RelayPeerTransport::SendWaitingFrames() {
    if (socket_.bytesToWrite() > 0 || socket_.state() != QAbstractSocket::ConnectedState) return;
    for (int s = 1; s <= relay::kSlots; ++s) {
        if (waiting_[s].isEmpty()) continue;
        QByteArray bytes;
        bytes.swap(waiting_[s]);
        // A frame whose slot fell below state 10 while it waited is dropped, not written.
        if (states_[s] >= 10) socket_.write(bytes);
    }
}

void RelayPeerTransport::Send(const Message& m) {
    if (socket_.state() == QAbstractSocket::ConnectedState) socket_.write(relay::Encode(m));
}

void RelayPeerTransport::OnReadyRead() {
    reader_.Append(socket_.readAll());
    while (auto m = reader_.Next()) {
        switch (m->type) {
            case relay::kRelayState: {
                const bool was = loggedIn_;
                // Any state other than kRelayLoggedIn clears the login.
                loggedIn_ = m->state == relay::kRelayLoggedIn;
                if (m->state == relay::kRelayRefused) {
                    // The key is not this account's: trying again every few seconds cannot help.
                    refused_ = true;
                    wanted_ = false;
                    retry_->Stop();
                }
                if (loggedIn_ && !was) {
                    // Ask again for every slot held before the link was lost.
                    for (int s = 1; s <= slotCount_; ++s)
                        if (!users_[s].isEmpty()) RequestVideo(s, users_[s]);
                }
                if (onRelayStateChanged) onRelayStateChanged(m->state);
                break;
            }
            case relay::kSlotState:
                // A state for a slot that no account holds is ignored, so a message arriving after
                // CloseSlot cannot bring the slot back.
                if (!ValidSlot(m->slot) || users_[m->slot].isEmpty()) break;
                states_[m->slot] = m->state;
                if (onSlotStateChanged) onSlotStateChanged(m->slot, m->state);
                break;
            case relay::kReceived: {
                if (m->kind != relay::kFrame || !ValidSlot(m->slot) || !onDataReceived) break;
                const QByteArray bitmap = codec_.Decode(m->bytes);
                if (!bitmap.isEmpty()) onDataReceived(m->slot, bitmap);  // what is no picture is dropped
                break;
            }
            default: break;  // not a message the relay sends
        }
    }
    if (reader_.Bad()) socket_.abort();  // a relay that breaks the format is dropped
}

void RelayPeerTransport::OnLost() {
    const bool was = loggedIn_;
    loggedIn_ = false;
    for (QByteArray& w : waiting_) w.clear();
    for (int s = 1; s <= relay::kSlots; ++s)
        if (states_[s] > 1) states_[s] = users_[s].isEmpty() ? 0 : 1;
    // The callback hears state 0 only when a login was actually lost.
    if (was && onRelayStateChanged) onRelayStateChanged(0);
}

}  // namespace sorvik
