#include "Relay.h"

#include <QDateTime>
#include <QPointer>
#include <cstdio>
#include <vector>

#include "platform/QtEventLoop.h"
#include "platform/LinkNetwork.h"
#include "protocol/LoginKeys.h"

namespace sorvik::relay {

Relay::Relay(QObject* parent) : QObject(parent), ownClock_(std::make_unique<QtEventLoop>()), clock_(*ownClock_) {
    Init();
}

Relay::Relay(EventLoop& clock, QObject* parent) : QObject(parent), clock_(clock) { Init(); }

void Relay::Init() {
    connect(&server_, &QTcpServer::newConnection, this, &Relay::OnConnection);
    loginSweep_ = clock_.CreateTimer(kSweepMs, [this] { SweepLogins(); });
    pacer_ = clock_.CreateTimer(kPaceMs, [this] { PaceWishes(); });
}

Relay::~Relay() {
    // The links close with the listener: nothing of theirs may reach the relay any more.
    for (auto& [socket, peer] : peers_) socket->disconnect(this);
    peers_.clear();
    byAccount_.clear();
}

bool Relay::Listen(const QHostAddress& address, quint16 port) { return server_.listen(address, port); }

QString LogStamp() {
    // Wall-clock time, UTC, to the millisecond, as the game server writes it.
    return QStringLiteral("time=%1 ").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

namespace {
// The address and port a link comes from, for the log.
QString PeerOf(const QTcpSocket* s) {
    return QStringLiteral("%1:%2").arg(s->peerAddress().toString()).arg(s->peerPort());
}
}  // namespace

QString LogValue(const QString& value) {
    // Plain words stay as they are; anything else is quoted, with quotes, backslashes and every
    // character that is not printable (control, format, line and paragraph separators) escaped,
    // so a value can never start a field or a line of its own.
    bool plain = !value.isEmpty();
    for (const QChar c : value)
        plain &= (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' || c == u'.' || c == u':';
    if (plain) return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        const QChar::Category k = c.category();
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
                   k == QChar::Separator_Paragraph) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + u'"';
}

void Relay::Log(const QString& line) const {
    if (!quiet_) std::fprintf(stderr, "%s\n", qPrintable(LogStamp() + line));
}

void Relay::Refusal(const QString& line) {
    const auto nowMs = int64_t(clock_.Now() * 1000);
    if (refusalLines_.Take(nowMs, [this, nowMs](int64_t endMs) {
            clock_.SingleShot(int(std::max<int64_t>(0, endMs - nowMs)), [this] {
                if (const int64_t held = refusalLines_.Held(int64_t(clock_.Now() * 1000)))
                    Log(QStringLiteral("event=summary of=refusals held_back=%1 window_ms=%2")
                            .arg(held)
                            .arg(refusalLines_.WindowMs()));
            });
        }))
        Log(line);
}

void Relay::OnConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        // Over a limit the oldest link that has not logged in makes room, so links that never
        // log in cannot keep players out; when all have logged in, the new one is closed.
        if (!MakeRoom(s->peerAddress())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // A short send queue in the kernel: a slow peer's frames wait here, where the newest
        // replaces an older one, not behind seconds of frames in the kernel's buffer.
        s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBuffer);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        s->setReadBufferSize(kReadBuffer);
        auto peer = std::make_unique<Peer>();
        peer->socket = s;
        peer->arrival = ++arrivals_;
        peer->since = clock_.Now();
        peer->network = NetworkOf(s->peerAddress());
        peers_[s] = std::move(peer);
        if (!loginSweep_->IsActive()) loginSweep_->Start();  // a link that does not log in soon is let go
        connect(s, &QTcpSocket::readyRead, this, [this, s] { OnData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { OnGone(s); });
        // Queued: Write's flush reports here at once, and the pump must not run inside a write.
        connect(
            s, &QTcpSocket::bytesWritten, this,
            [this, s] {
                auto it = peers_.find(s);
                if (it == peers_.end() || it->second->account.isEmpty()) return;
                Pump(*it->second);  // the link took what it had: the next frame may go
            },
            Qt::QueuedConnection);
    }
}

void Relay::SweepLogins() {
    const double now = clock_.Now();
    std::vector<QTcpSocket*> late;
    bool waiting = false;
    for (const auto& [socket, p] : peers_) {
        if (p->gone || p->closing || !p->account.isEmpty()) continue;
        if (now - p->since >= kLoginMs / 1000.0)
            late.push_back(socket);
        else
            waiting = true;
    }
    for (QTcpSocket* s : late) {
        // As with making room: the first and every thousandth, not a line per link of a flood.
        if (++lateLogins_ == 1 || lateLogins_ % 1000 == 0)
            Log(QStringLiteral("event=dropped reason=no_login_in_time count=%1").arg(lateLogins_));
        s->abort();
        OnGone(s);  // at once, whether or not the abort reported it
    }
    if (!waiting) loginSweep_->Stop();
}

bool Relay::MakeRoom(const QHostAddress& from) {
    // Links that ended are left out: they are only waiting to be removed. Only a link that
    // has not logged in can make room.
    auto waiting = [](const Peer& p) { return !p.gone && !p.closing && p.account.isEmpty(); };
    auto drop = [&](Peer* p) {
        // A flood would make one line per link: the first and every thousandth are enough.
        if (++madeRoom_ == 1 || madeRoom_ % 1000 == 0)
            Log(QStringLiteral("event=dropped reason=room_for_a_new_link count=%1").arg(madeRoom_));
        QTcpSocket* s = p->socket;
        s->abort();
        OnGone(s);  // at once, whether or not the abort reported it
    };
    int fromAddress = 0;
    Peer* oldestFromAddress = nullptr;
    for (const auto& [socket, p] : peers_) {
        if (p->gone || !socket->peerAddress().isEqual(from)) continue;
        ++fromAddress;
        if (waiting(*p) && (!oldestFromAddress || p->arrival < oldestFromAddress->arrival)) oldestFromAddress = p.get();
    }
    if (fromAddress >= kMaxPerAddress) {
        if (!oldestFromAddress) return false;
        drop(oldestFromAddress);
    }
    // Per network: the waiting links and the oldest of them.
    int held = 0;
    std::map<QByteArray, std::pair<int, Peer*>> byNetwork;
    for (const auto& [socket, p] : peers_) {
        if (p->gone) continue;
        ++held;
        if (!waiting(*p)) continue;
        auto& [count, oldest] = byNetwork[p->network];
        ++count;
        if (!oldest || p->arrival < oldest->arrival) oldest = p.get();
    }
    if (held < kMaxConnections) return true;
    // The network holding the most waiting links gives its oldest up: a flood from many
    // addresses of one network cannot push out the logins of everyone else.
    const std::pair<int, Peer*>* most = nullptr;
    for (const auto& [network, entry] : byNetwork)
        if (!most || entry.first > most->first) most = &entry;
    if (!most) return false;
    drop(most->second);
    return true;
}

void Relay::OnData(QTcpSocket* s) {
    auto it = peers_.find(s);
    if (it == peers_.end()) return;
    Peer& p = *it->second;
    if (p.closing) {
        s->readAll();
        return;
    }
    if (p.paced && p.readBudget <= 0) return;  // the pacer reads on at its next tick
    const QByteArray bytes = p.paced ? s->read(p.readBudget) : s->readAll();
    if (p.paced) p.readBudget -= bytes.size();
    p.reader.Append(bytes);
    while (auto m = p.reader.Next()) {
        Handle(p, *m);
        if (peers_.find(s) == peers_.end() || p.closing) return;  // the link ended while handling
    }
    if (p.account.isEmpty() && p.reader.Buffered() > kMaxBeforeLogin) {
        // A login is a small message: a link that sends more without one is not a client.
        Refusal(QStringLiteral("event=dropped reason=too_much_before_login peer=%1").arg(LogValue(PeerOf(s))));
        s->abort();
        OnGone(s);
        return;
    }
    if (p.reader.Bad()) {
        Refusal(QStringLiteral("event=dropped reason=bad_message account=%1 peer=%2")
                .arg(LogValue(p.account), LogValue(PeerOf(s))));
        s->abort();
    }
}

void Relay::OnGone(QTcpSocket* s) {
    auto it = peers_.find(s);
    if (it == peers_.end() || it->second->gone) return;
    Peer& p = *it->second;
    // A link can end inside a write to it (the flush meets a link the peer has reset), while
    // callers further up hold this peer or walk the peers. So the peer stays in place until
    // the current event is handled: closed, without its account and its wishes, so nothing
    // pairs with it, sends to it or counts what it sent; then it is removed.
    const QString account = p.account;
    if (!account.isEmpty()) byAccount_.erase(account);
    LeaveTicket(p, false);
    for (int slot = 1; slot <= kSlots; ++slot) ClearLanes(p, slot);
    p.gone = true;
    p.closing = true;
    p.account.clear();
    p.wants = {};
    p.deferred = {};
    QMetaObject::invokeMethod(
        this,
        [this, s, peer = &p] {
            auto at = peers_.find(s);
            if (at != peers_.end() && at->second.get() == peer) peers_.erase(at);
        },
        Qt::QueuedConnection);
    s->deleteLater();
    if (!account.isEmpty()) {
        Log(QStringLiteral("event=logout account=%1").arg(LogValue(account)));
        Refresh(account);
    }
}

QString Relay::TakeTicket(Peer& p, const Message& m) {
    if (secret_.isEmpty()) return {};
    if (!LooksLikeTicket(m.key)) return QStringLiteral("not_a_ticket");
    const std::optional<Ticket> t = ReadTicket(secret_, m.account, m.key);
    if (!t) return QStringLiteral("key_mismatch");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (t->issued > now + 120 || now >= t->issued + Ticket::kLifeSeconds) return QStringLiteral("ticket_expired");
    std::erase_if(tickets_, [now](const auto& u) { return u.second.untilSeconds <= now && !u.second.live; });
    auto it = tickets_.find(t->id);
    if (it == tickets_.end()) {
        if (now >= t->issued + Ticket::kFirstUseSeconds) return QStringLiteral("ticket_expired");
        it = tickets_.emplace(t->id, TicketUse{nullptr, 0, false, t->issued + Ticket::kLifeSeconds}).first;
    } else if (it->second.live) {
        return QStringLiteral("ticket_in_use");  // the link that has it keeps it
    } else if (it->second.spent || clock_.Now() - it->second.endedAt > reconnectGrace_) {
        return QStringLiteral("ticket_used");
    }
    it->second.live = &p;
    p.ticket = t->id;
    return {};
}

void Relay::LeaveTicket(Peer& p, bool spent) {
    if (p.ticket.isEmpty()) return;
    if (auto it = tickets_.find(p.ticket); it != tickets_.end() && it->second.live == &p) {
        it->second.live = nullptr;
        it->second.endedAt = clock_.Now();
        it->second.spent |= spent;
    }
    p.ticket.clear();
}

void Relay::HandleLogin(Peer& p, const Message& m) {
    if (!p.account.isEmpty()) return;
    if (const QString why = TakeTicket(p, m); !why.isEmpty()) {
        // Refused before anything else: a wrong key never touches the account's own link.
        Message reply;
        reply.type = kRelayState;
        reply.state = kRelayRefused;
        p.socket->write(Encode(reply));
        p.closing = true;
        Refusal(QStringLiteral("event=login_refused account=%1 reason=%2 peer=%3")
                .arg(LogValue(m.account), why, LogValue(PeerOf(p.socket))));
        p.socket->disconnectFromHost();
        return;
    }
    // A second login of one account (with a ticket of its own) takes over: the older link
    // ends, and its ticket with it.
    if (auto it = byAccount_.find(m.account); it != byAccount_.end() && it->second != &p) {
        Peer* other = it->second;
        for (int slot = 1; slot <= kSlots; ++slot) ClearLanes(*other, slot);
        other->account.clear();
        LeaveTicket(*other, true);
        byAccount_.erase(it);
        other->socket->abort();
    }
    p.account = m.account;
    byAccount_[p.account] = &p;
    Message reply;
    reply.type = kRelayState;
    reply.state = kRelayLoggedIn;
    p.socket->write(Encode(reply));
    Log(QStringLiteral("event=login account=%1 peer=%2").arg(LogValue(p.account), LogValue(PeerOf(p.socket))));
    RefreshPeer(p);
    Refresh(p.account);
}

void Relay::Handle(Peer& p, const Message& m) {
    if (m.type == kLogin) return HandleLogin(p, m);
    if (p.account.isEmpty()) return;  // nothing counts before the login
    switch (m.type) {
        case kLogout: p.socket->disconnectFromHost(); return;
        case kRequest: Wish(p, m.slot, m.account); return;
        case kClose: Wish(p, m.slot, {}); return;
        case kSend: {
            int slot = 0;
            Peer* to = Partner(p, m.slot, &slot);
            if (!to) return;
            Message out;
            out.type = kReceived;
            out.slot = static_cast<uint8_t>(slot);
            out.kind = m.kind;
            out.bytes = m.bytes;
            if (m.kind == kFrame)
                OfferFrame(*to, slot, Encode(out));
            else
                OfferSetting(*to, slot, Encode(out));
            return;
        }
        default: return;
    }
}

bool Relay::TakeToken(Peer& p) {
    const double now = clock_.Now();
    p.tokens = std::min(kWishBurst, p.tokens + (now - p.tokensAt) * kWishesPerSecond);
    p.tokensAt = now;
    if (p.tokens < 1) return false;
    p.tokens -= 1;
    return true;
}

void Relay::Wish(Peer& p, int slot, const QString& account) {
    // A wish waiting for this slot is replaced; others waiting keep their place ahead of it.
    bool waiting = false;
    for (const auto& d : p.deferred) waiting |= d.has_value();
    if (!waiting && TakeToken(p)) return ApplyWish(p, slot, account);
    p.deferred[slot] = account;
    if (!p.paced) {
        p.paced = true;
        p.readBudget = kPacedBytesPerTick;
    }
    if (++wishesPaced_ == 1 || wishesPaced_ % 1000 == 0)
        Log(QStringLiteral("event=paced what=slot_wishes account=%1 count=%2")
                .arg(LogValue(p.account))
                .arg(wishesPaced_));
    if (!pacer_->IsActive()) pacer_->Start();
}

void Relay::PaceWishes() {
    bool waiting = false;
    std::vector<QTcpSocket*> readOn;
    for (auto& [socket, peer] : peers_) {
        Peer& p = *peer;
        if (p.paced && !p.gone) {
            // A new tick's budget; the pace ends once no wish of its waits.
            bool deferred = false;
            for (const auto& d : p.deferred) deferred |= d.has_value();
            if (!deferred) {
                p.paced = false;
            } else {
                p.readBudget = kPacedBytesPerTick;
                waiting = true;
            }
            if (socket->bytesAvailable() > 0) readOn.push_back(socket);
        }
        for (int slot = 1; slot <= kSlots; ++slot) {
            if (!p.deferred[slot]) continue;
            if (p.gone || p.account.isEmpty()) {
                p.deferred[slot].reset();
                continue;
            }
            if (!TakeToken(p)) {
                waiting = true;
                break;
            }
            const QString account = *p.deferred[slot];
            p.deferred[slot].reset();
            ApplyWish(p, slot, account);
        }
    }
    if (!waiting) pacer_->Stop();
    for (QTcpSocket* socket : readOn)
        QMetaObject::invokeMethod(
            this, [this, link = QPointer<QTcpSocket>(socket)] { if (link) OnData(link); }, Qt::QueuedConnection);
}

void Relay::ApplyWish(Peer& p, int slot, const QString& account) {
    ++wishesApplied_;
    // Only the peers of the account asked for before and of the one asked for now can pair
    // differently with this slot.
    const QString before = p.wants[slot];
    ClearLanes(p, slot);
    p.wants[slot] = account;
    if (account.isEmpty()) {
        p.reported[slot] = 0;
        RefreshAccount(before);
        return;
    }
    RefreshPeer(p);
    RefreshAccount(before);
    if (account != before) RefreshAccount(account);
}

Relay::Peer* Relay::Partner(const Peer& p, int slot, int* partnerSlot) {
    const QString& wanted = p.wants[slot];
    if (p.account.isEmpty() || wanted.isEmpty() || wanted == p.account) return nullptr;
    const auto it = byAccount_.find(wanted);
    if (it == byAccount_.end()) return nullptr;
    Peer* other = it->second;
    for (int t = 1; t <= kSlots; ++t)
        if (other->wants[t] == p.account) {
            *partnerSlot = t;
            return other;
        }
    return nullptr;
}

void Relay::Report(Peer& p, int slot, int state) {
    if (p.reported[slot] == state) return;
    p.reported[slot] = state;
    Message m;
    m.type = kSlotState;
    m.slot = static_cast<uint8_t>(slot);
    m.state = state;
    p.socket->write(Encode(m));
}

void Relay::RefreshPeer(Peer& p) {
    for (int s = 1; s <= kSlots; ++s) {
        if (p.wants[s].isEmpty()) continue;
        int t = 0;
        Peer* to = Partner(p, s, &t);
        int state = kSlotWaiting;
        if (to) state = to->lanes[t].limited ? kSlotLimited : kSlotReady;
        Report(p, s, state);
    }
}

void Relay::RefreshAccount(const QString& account) {
    if (account.isEmpty()) return;
    if (const auto it = byAccount_.find(account); it != byAccount_.end()) RefreshPeer(*it->second);
}

void Relay::Refresh(const QString& account) {
    for (auto& [socket, other] : peers_)
        for (int s = 1; s <= kSlots; ++s)
            if (other->wants[s] == account) {
                RefreshPeer(*other);
                break;
            }
}

void Relay::ClearLanes(Peer& p, int slot) {
    int t = 0;
    if (Peer* to = Partner(p, slot, &t)) to->lanes[t] = Lane{};
    p.lanes[slot] = Lane{};
}

void Relay::OfferFrame(Peer& to, int slot, const QByteArray& encoded) {
    Lane& lane = to.lanes[slot];
    if (!lane.waiting.isEmpty()) {
        // The newer frame replaces the waiting one; what was sent after that one goes first.
        lane.waiting.clear();
        const std::vector<QByteArray> after = std::move(lane.after);
        lane.after.clear();
        for (const QByteArray& setting : after) Write(to, setting);
        Dropped(to, slot);
    }
    lane.waiting = encoded;
    Pump(to);
}

void Relay::OfferSetting(Peer& to, int slot, const QByteArray& encoded) {
    Lane& lane = to.lanes[slot];
    if (lane.waiting.isEmpty()) return Write(to, encoded);
    lane.after.push_back(encoded);
    if (static_cast<int>(lane.after.size()) <= kMaxSettingsBehind) return;
    // A sender that only changes settings does not pile them up here: the frame gives way.
    lane.waiting.clear();
    const std::vector<QByteArray> after = std::move(lane.after);
    lane.after.clear();
    for (const QByteArray& setting : after) Write(to, setting);
    Dropped(to, slot);
}

void Relay::Pump(Peer& to) {
    if (to.closing || to.socket->bytesToWrite() > 0) return;
    for (int i = 0; i < kSlots; ++i) {
        const int slot = 1 + (to.nextLane - 1 + i) % kSlots;
        Lane& lane = to.lanes[slot];
        if (lane.waiting.isEmpty()) continue;
        to.nextLane = slot % kSlots + 1;  // the other slots come first next time
        const QByteArray frame = std::move(lane.waiting);
        lane.waiting.clear();
        const std::vector<QByteArray> after = std::move(lane.after);
        lane.after.clear();
        Write(to, frame);
        for (const QByteArray& setting : after) Write(to, setting);
        Delivered(to, slot);
        return;
    }
}

void Relay::Delivered(Peer& to, int slot) {
    Lane& lane = to.lanes[slot];
    if (!lane.limited || ++lane.streak < kRecoverFrames) return;
    lane.limited = false;
    int s = 0;
    if (Peer* from = Partner(to, slot, &s)) Report(*from, s, kSlotReady);
}

void Relay::Dropped(Peer& to, int slot) {
    Lane& lane = to.lanes[slot];
    lane.streak = 0;
    if (lane.limited) return;
    lane.limited = true;
    int s = 0;
    if (Peer* from = Partner(to, slot, &s)) Report(*from, s, kSlotLimited);
}

void Relay::Write(Peer& to, const QByteArray& encoded) {
    if (to.closing) return;
    to.socket->write(encoded);
    to.socket->flush();  // the kernel takes what it can now, so "taken" means taken
    if (to.socket->bytesToWrite() > kMaxUnwritten) {
        // Only formats and modes pile up this far: a peer that reads nothing is cut off. Never
        // inside a handler: the caller may be walking the peers.
        to.closing = true;
        Log(QStringLiteral("event=dropped reason=not_reading account=%1").arg(LogValue(to.account)));
        QMetaObject::invokeMethod(
            to.socket, [s = to.socket] { s->abort(); }, Qt::QueuedConnection);
    }
}

}  // namespace sorvik::relay
