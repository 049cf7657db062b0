#pragma once
// The video relay: players log in under their account and ask for one slot per peer; when
// two players have asked for each other, the relay pairs those two slots and carries what
// one sends to the other.
//
// With a secret, a login must carry the account's key (KeyFor); a wrong one is refused and
// cannot take an account's place.
//
// Frames to a peer go one at a time: a frame is written only once the peer's link has taken
// everything written before, and per (peer, slot) at most one frame waits meanwhile; a newer
// one replaces it, and that is a drop. Formats and modes are never dropped and keep their
// place among the frames. The sender's slot turns limited at the first drop and full rate
// again after kRecoverFrames frames in a row reached the peer without a drop: one report each
// way, not one per frame.
//
// Time comes from an EventLoop: Qt's in the program, a virtual clock in the tests. A link that
// has not logged in within kLoginMs is let go by one sweep a second, not a timer per link.

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>
#include <optional>
#include <map>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/FloodSummary.h"
#include "protocol/RelayProtocol.h"

namespace sorvik::relay {

// "time=2026-05-01T12:00:00.123Z ": the head of every log line.
// A value for a log line: as it is when it is a plain word, else quoted and escaped.
QString LogValue(const QString& value);
QString LogStamp();

class Relay : public QObject {
    Q_OBJECT
public:
    explicit Relay(QObject* parent = nullptr);  // on Qt's event loop
    explicit Relay(EventLoop& clock, QObject* parent = nullptr);
    ~Relay() override;
    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return server_.serverPort(); }
    int Connections() const { return static_cast<int>(peers_.size()); }
    // Logins must carry a session ticket the secret made for the account (see LoginKeys.h)
    // from now on; empty: any key (or none). A ticket is good for one visit: while its link
    // lives no other login with it is taken, and once the link is gone it may log in again only
    // within the reconnect grace; a link pushed out by the account's newer ticket ends its own.
    void SetSecret(const QByteArray& secret) { secret_ = secret; }
    void SetReconnectGrace(double seconds) { reconnectGrace_ = seconds; }
    static constexpr double kReconnectGrace = 60;
    // Without the event lines on standard error (a test or fuzzing run that makes thousands).
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    static constexpr int kMaxConnections = 256;
    static constexpr int kMaxPerAddress = 64;  // loopback tests and a LAN café share addresses
    static constexpr int kLoginMs = 10000;
    static constexpr int kMaxBeforeLogin = 512;       // bytes held for a link before its login (a login is < 140)
    static constexpr int kSweepMs = 1000;             // how often links past their login time are looked for
    static constexpr int kRecoverFrames = 10;         // frames in a row without a drop before full rate again
    static constexpr int kMaxSettingsBehind = 32;     // formats and modes held behind a waiting frame
    static constexpr int kSendBuffer = 32 * 1024;     // bytes the kernel may hold for one peer
    static constexpr qint64 kMaxUnwritten = 4 << 20;  // bytes a peer leaves unread before it is cut off
    // Slot requests and closes of one peer: a burst at once, then this many a second; what
    // comes faster waits, and a newer wish for a slot replaces the one waiting.
    static constexpr double kWishBurst = 16;
    static constexpr double kWishesPerSecond = 8;
    static constexpr int kPaceMs = 100;
    // A peer over its pace of wishes is read at most this much per pacing tick, so that its
    // flood waits in its own link (the kernel's buffers fill and its sender blocks) instead
    // of in front of everyone else's frames; Qt holds at most kReadBuffer of any link unread.
    static constexpr qint64 kPacedBytesPerTick = 64 * 1024;
    static constexpr qint64 kReadBuffer = 256 * 1024;
    // Requests and closes the relay has carried out (for tests and the log).
    uint64_t WishesApplied() const { return wishesApplied_; }

private:
    // What goes to a peer on one of its slots.
    struct Lane {
        QByteArray waiting;             // an encoded frame, waiting for the link
        std::vector<QByteArray> after;  // formats and modes sent after the waiting frame
        bool limited = false;           // a frame was dropped and the peer has not kept up since
        int streak = 0;                 // frames delivered since the last drop
    };
    struct Peer {
        QByteArray network;  // the /24 or /64 it comes from, for fair limits
        QTcpSocket* socket = nullptr;
        Reader reader;
        QString account;                          // empty until logged in
        QByteArray ticket;                        // the id of the ticket it logged in with
        bool closing = false;                     // refused or cut off: nothing more it sends counts
        bool gone = false;                        // the link ended; removed once the current event is handled
        std::array<QString, kSlots + 1> wants{};  // slot -> the account asked for
        std::array<int, kSlots + 1> reported{};   // the slot state last sent
        std::array<Lane, kSlots + 1> lanes{};     // slot -> what waits to go to this peer
        int nextLane = 1;                         // where the next look for a waiting frame starts
        uint64_t arrival = 0;                     // the order links came in
        double since = 0;                         // when the link came in, on the relay's clock
        double tokens = kWishBurst;               // slot wishes it may make now
        bool paced = false;                       // over its pace: read a budget per tick
        qint64 readBudget = 0;                    // bytes it may still be read this tick, when paced
        double tokensAt = 0;                      // when `tokens` was counted
        std::array<std::optional<QString>, kSlots + 1> deferred{};  // slot -> a wish waiting its turn
    };
    void Init();
    void OnConnection();
    // Lets go of the links that did not log in within kLoginMs; stops when none is waiting.
    void SweepLogins();
    // Makes room for a new link from `from` under the limits: the oldest link of those counted
    // that has not logged in is closed. False when every one of them has logged in.
    bool MakeRoom(const QHostAddress& from);
    void OnData(QTcpSocket* socket);
    void OnGone(QTcpSocket* socket);
    void Handle(Peer& p, const Message& m);
    void HandleLogin(Peer& p, const Message& m);
    // A slot request (an account) or close (empty) of `p`: carried out now, or paced.
    void Wish(Peer& p, int slot, const QString& account);
    void ApplyWish(Peer& p, int slot, const QString& account);
    // Carries out waiting wishes as the peers' allowances grow; stops when none waits.
    void PaceWishes();
    bool TakeToken(Peer& p);
    // The peer and its slot paired with slot `slot` of `p`, if both asked for each other.
    Peer* Partner(const Peer& p, int slot, int* partnerSlot);
    void Report(Peer& p, int slot, int state);
    // Sends every slot state that changed for the peers holding `account` on a slot.
    void Refresh(const QString& account);
    void RefreshPeer(Peer& p);
    // RefreshPeer for the peer logged in under `account`, if there is one.
    void RefreshAccount(const QString& account);
    // Forgets what waits on both sides of the pairing of `p`'s slot, before it changes.
    void ClearLanes(Peer& p, int slot);
    // A frame for `to` on its slot `slot`: out now when the link is free, else it waits.
    void OfferFrame(Peer& to, int slot, const QByteArray& encoded);
    // A format or mode for `to`: out now, or behind the frame waiting on that slot.
    void OfferSetting(Peer& to, int slot, const QByteArray& encoded);
    // Writes one waiting frame when the link of `to` has taken everything before.
    void Pump(Peer& to);
    void Delivered(Peer& to, int slot);
    void Dropped(Peer& to, int slot);
    void Write(Peer& to, const QByteArray& encoded);
    void Log(const QString& line) const;

    std::unique_ptr<EventLoop> ownClock_;  // Qt's event loop, when no clock was given
    EventLoop& clock_;
    std::unique_ptr<Timer> loginSweep_;
    std::unique_ptr<Timer> pacer_;
    // Refused logins and links dropped for what they sent: 50 lines per 10 s, then one summary.
    FloodSummary refusalLines_{10000, 50};
    void Refusal(const QString& line);
    QTcpServer server_;
    QByteArray secret_;
    double reconnectGrace_ = kReconnectGrace;
    // Tickets seen: the link that holds each, or when its last link ended; kept while the
    // ticket could still be used at all.
    struct TicketUse {
        Peer* live = nullptr;
        double endedAt = 0;
        bool spent = false;  // pushed out by a newer ticket of its account
        qint64 untilSeconds = 0;
    };
    std::map<QByteArray, TicketUse> tickets_;
    // Empty when `m` may log in; else why not. Takes the ticket for `p` when it may.
    QString TakeTicket(Peer& p, const Message& m);
    void LeaveTicket(Peer& p, bool spent);
    bool quiet_ = false;
    std::map<QTcpSocket*, std::unique_ptr<Peer>> peers_;
    // The logged-in peer of each account, so that pairing a slot does not walk every peer.
    std::map<QString, Peer*> byAccount_;
    uint64_t arrivals_ = 0;
    uint64_t madeRoom_ = 0;    // links closed before their login to make room for a new one
    uint64_t lateLogins_ = 0;  // links closed because their login did not come in time
    uint64_t wishesApplied_ = 0;
    uint64_t wishesPaced_ = 0;  // wishes that had to wait
};

}  // namespace sorvik::relay
