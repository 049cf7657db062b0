// The relay on loopback, in this process and as the program: the login message with its key,
// refusals under a secret, takeovers, and the flow of frames to a peer that falls behind.

#include <gtest/gtest.h>

#include <QDateTime>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Relay.h"
#include "VirtualEventLoop.h"
#include "protocol/LoginKeys.h"

namespace sorvik::relay {
namespace {

const QByteArray kSecret = "relay-test-secret-0123456789";
// A session ticket as the game server's lobby interface gives it, `age` seconds ago.
QByteArray TicketOf(const QByteArray& secret, const QString& account, qint64 age = 0) {
    return TicketFor(secret, account, 0, QDateTime::currentSecsSinceEpoch() - age);
}

void EnsureApp() {
    static int argc = 1;
    static char name[] = "sorvik_relay_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

Message Login(const QString& account, const QByteArray& key) {
    Message m;
    m.type = kLogin;
    m.account = account;
    m.key = key;
    return m;
}

Message Request(int slot, const QString& account) {
    Message m;
    m.type = kRequest;
    m.slot = static_cast<uint8_t>(slot);
    m.account = account;
    return m;
}

Message Send(int slot, uint8_t kind, const QByteArray& bytes) {
    Message m;
    m.type = kSend;
    m.slot = static_cast<uint8_t>(slot);
    m.kind = kind;
    m.bytes = bytes;
    return m;
}

// A player's link to the relay, speaking the protocol with Encode and Reader.
class Link {
public:
    // `from`: the loopback address the link comes from (any when empty).
    explicit Link(quint16 port, const QString& from = {}) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { Pull(); });
        if (!from.isEmpty()) socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool WaitConnected() {
        return WaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void Write(const Message& m) {
        socket.write(Encode(m));
        socket.flush();
    }
    // Logs in and waits for the relay's answer; 0 when none came.
    int LogIn(const QString& account, const QByteArray& key) {
        if (!WaitConnected()) return 0;
        Write(Login(account, key));
        WaitFor([this] { return RelayState() != 0 || Closed(); });
        return RelayState();
    }
    int RelayState() const {
        for (const Message& m : got)
            if (m.type == kRelayState) return m.state;
        return 0;
    }
    std::vector<int> SlotStates(int slot) const {
        std::vector<int> states;
        for (const Message& m : got)
            if (m.type == kSlotState && m.slot == slot) states.push_back(m.state);
        return states;
    }
    int LastSlotState(int slot) const {
        const std::vector<int> s = SlotStates(slot);
        return s.empty() ? 0 : s.back();
    }
    std::vector<Message> Received() const {
        std::vector<Message> r;
        for (const Message& m : got)
            if (m.type == kReceived) r.push_back(m);
        return r;
    }
    bool Closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    bool WaitClosed() {
        return WaitFor([this] { return Closed(); });
    }
    // Reading stops: at most `bytes` are taken from the kernel, and the kernel keeps little.
    void StopReading(int bytes) {
        reading_ = false;
        socket.setReadBufferSize(bytes);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bytes);
    }
    void ReadAgain() {
        reading_ = true;
        socket.setReadBufferSize(0);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
        Pull();
    }

    QTcpSocket socket;
    std::vector<Message> got;
    Reader reader;

private:
    void Pull() {
        if (!reading_) return;
        reader.Append(socket.readAll());
        while (auto m = reader.Next()) got.push_back(*m);
    }
    bool reading_ = true;
};

struct LiveRelay {
    explicit LiveRelay(const QByteArray& secret = {}) {
        EnsureApp();
        relay.SetSecret(secret);
        started = relay.Listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
    std::unique_ptr<Link> Connect(const QString& from = {}) { return std::make_unique<Link>(relay.Port(), from); }
    Relay relay;
    bool started = false;
};

// Two players logged in and paired: ann's slot 3 with ben's slot 1.
struct Pair {
    explicit Pair(LiveRelay& r, const QByteArray& secret = {}) : ann(r.Connect()), ben(r.Connect()) {
        ok = ann->LogIn("ann", secret.isEmpty() ? QByteArray() : TicketOf(secret, "ann")) == kRelayLoggedIn &&
             ben->LogIn("ben", secret.isEmpty() ? QByteArray() : TicketOf(secret, "ben")) == kRelayLoggedIn;
        ann->Write(Request(3, "ben"));
        ok = ok && WaitFor([&] { return ann->LastSlotState(3) == kSlotWaiting; });
        ben->Write(Request(1, "ann"));
        ok = ok && WaitFor([&] { return ann->LastSlotState(3) == kSlotReady && ben->LastSlotState(1) == kSlotReady; });
    }
    std::unique_ptr<Link> ann, ben;
    bool ok = false;
};

// A frame of `size` bytes that carries its number in its first four bytes.
QByteArray NumberedFrame(int n, int size = 8192) {
    QByteArray f(size, static_cast<char>(n & 0x7f));
    qToBigEndian(quint32(n), f.data());
    return f;
}

int NumberOf(const QByteArray& frame) { return int(qFromBigEndian<quint32>(frame.constData())); }

TEST(RelayProtocol, TheLoginCarriesTheAccountAndTheKey) {
    const QByteArray key = KeyFor(kSecret, QString::fromUtf8("玩家"));
    const Message sent[] = {Login(QString::fromUtf8("玩家"), key), Login("ann", {}), Login(QString(64, 'a'), key)};
    QByteArray stream;
    for (const Message& m : sent) stream += Encode(m);
    // The layout: length, type, account length, account, key.
    EXPECT_EQ(Encode(sent[1]), QByteArray("\0\0\0\5\x01\x03"
                                          "ann",
                                          9));
    Reader r;
    std::vector<Message> got;
    for (char c : stream) {  // one byte at a time
        r.Append(QByteArray(1, c));
        while (auto m = r.Next()) got.push_back(*m);
    }
    ASSERT_EQ(got.size(), std::size(sent));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, kLogin);
        EXPECT_EQ(got[i].account, sent[i].account);
        EXPECT_EQ(got[i].key, sent[i].key);
    }
    EXPECT_FALSE(r.Bad());
}

TEST(RelayProtocol, AMalformedLoginBreaksTheStream) {
    auto login = [](const QByteArray& payload) {
        const QByteArray body = QByteArray(1, char(kLogin)) + payload;
        const uint32_t n = uint32_t(body.size());
        QByteArray out;
        out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        return out + body;
    };
    const struct {
        const char* what;
        QByteArray payload;
    } bad[] = {
        {"nothing", QByteArray()},
        {"an empty account", QByteArray(1, '\0') + "key"},
        {"an account of 65 bytes", QByteArray(1, char(65)) + QByteArray(65, 'a')},
        {"an account longer than the message", QByteArray(1, char(5)) + "ann"},
        {"an account with a line break", QByteArray(1, char(3)) + "a\nb"},
        {"a key of 65 bytes", QByteArray(1, char(3)) + "ann" + QByteArray(65, 'k')},
        {"a key with a line break", QByteArray(1, char(3)) + "ann" + "ab\ncd"},
        {"a key with a byte above ASCII", QByteArray(1, char(3)) + "ann" + "ab\xc3\xa9"},
        {"a key with DEL", QByteArray(1, char(3)) + "ann" + "ab\x7f"},
        // An account has one spelling in bytes: valid UTF-8, composed, nothing invisible.
        {"an account that is not UTF-8", QByteArray(1, char(3)) + "a\xff\xfe"},
        {"an overlong UTF-8 slash", QByteArray(1, char(3)) + "a\xc0\xaf"},
        {"a lone UTF-8 lead byte", QByteArray(1, char(2)) + "a\xe4"},
        {"a decomposed e with acute", QByteArray(1, char(3)) + "e\xcc\x81"},
        {"a line separator", QByteArray(1, char(5)) + "a\xe2\x80\xa8"
                                                      "b"},
        {"a zero-width space", QByteArray(1, char(5)) + "a\xe2\x80\x8b"
                                                        "b"},
        {"a right-to-left override", QByteArray(1, char(5)) + "a\xe2\x80\xae"
                                                              "b"},
    };
    for (const auto& c : bad) {
        Reader r;
        Message logout;
        logout.type = kLogout;
        r.Append(login(c.payload) + Encode(logout));
        EXPECT_FALSE(r.Next().has_value()) << c.what;
        EXPECT_TRUE(r.Bad()) << c.what;
        EXPECT_FALSE(r.Next().has_value()) << c.what;
    }
    // The longest of each is fine.
    Reader r;
    r.Append(login(QByteArray(1, char(64)) + QByteArray(64, 'a') + QByteArray(64, '~')));
    const auto m = r.Next();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->account, QString(64, 'a'));
    EXPECT_EQ(m->key, QByteArray(64, '~'));
    // A composed accent and Chinese characters are names like any other.
    Reader composed;
    composed.Append(login(QByteArray(1, char(8)) + "\xc3\xa9\xe7\x8e\xa9\xe5\xae\xb6"));
    const auto named = composed.Next();
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->account, QString::fromUtf8("\xc3\xa9\xe7\x8e\xa9\xe5\xae\xb6"));
}

TEST(RelayLog, AValueCannotStartAFieldOrALineOfItsOwn) {
    const struct {
        const char* value;
        const char* logged;
    } cases[] = {
        {"ann", "ann"},
        {"ann reason=ok event=login", "\"ann reason=ok event=login\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\", "\"a\\\\\""},
        {"x\xe2\x80\xa8y", "\"x\\u2028y\""},
        {"x\ny", "\"x\\u000ay\""},
        {"\xe7\x8e\xa9\xe5\xae\xb6", "\"\xe7\x8e\xa9\xe5\xae\xb6\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(LogValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.logged)) << c.value;
}

TEST(RelayLimits, AFloodFromOneNetworkCannotPushOutAnotherNetworksLogins) {
    LiveRelay r;
    ASSERT_TRUE(r.started);
    r.relay.SetQuiet(true);
    // Twenty players of another network connect first and are slow to log in.
    std::vector<std::unique_ptr<Link>> players;
    for (int i = 1; i <= 20; ++i) players.push_back(r.Connect(QStringLiteral("127.0.9.%1").arg(i)));
    ASSERT_TRUE(WaitFor([&] { return r.relay.Connections() == 20; }));
    // Meanwhile more links than the relay holds, from 200 addresses of one network.
    std::vector<std::unique_ptr<Link>> flood;
    for (int i = 0; i < Relay::kMaxConnections + 200; ++i) {
        flood.push_back(r.Connect(QStringLiteral("127.0.0.%1").arg(1 + i % 200)));
        if (i % 50 == 49) QCoreApplication::processEvents();
    }
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(r.relay.Connections(), Relay::kMaxConnections);
    for (size_t i = 0; i < players.size(); ++i)
        EXPECT_EQ(players[i]->LogIn(QStringLiteral("p%1").arg(i + 1), {}), kRelayLoggedIn) << "player " << i + 1;
}

TEST(RelayLimits, ASlotRequestFloodIsPacedAndItsLastWishCounts) {
    LiveRelay r;
    ASSERT_TRUE(r.started);
    r.relay.SetQuiet(true);
    auto ann = r.Connect(), bob = r.Connect();
    ASSERT_EQ(ann->LogIn("ann", {}), kRelayLoggedIn);
    ASSERT_EQ(bob->LogIn("bob", {}), kRelayLoggedIn);
    bob->Write(Request(1, "ann"));
    // Ann asks for slot 1 five thousand times in one go, changing her mind each time; Bob last.
    QByteArray burst;
    for (int i = 0; i < 5000; ++i) burst += Encode(Request(1, i < 4999 ? QStringLiteral("c%1").arg(i) : "bob"));
    ann->socket.write(burst);
    ann->socket.flush();
    ASSERT_TRUE(WaitFor([&] { return ann->LastSlotState(1) == kSlotReady; }, 5000))
        << "the last wish was not carried out";
    // Only a burst's worth and what the pace allows were carried out, not five thousand.
    EXPECT_LT(r.relay.WishesApplied(), 40u);
    // Bob's side was not held up: the pairing works both ways.
    EXPECT_EQ(bob->LastSlotState(1), kSlotReady);
}

// A peer that keeps asking for slots far over its pace is read a little per tick: its flood
// waits in its own link (its sender's buffers stay full) while the others' frames go through.
TEST(RelayLimits, AFloodOfWishesWaitsInItsOwnLink) {
    LiveRelay r;
    ASSERT_TRUE(r.started);
    r.relay.SetQuiet(true);
    Pair p(r);
    ASSERT_TRUE(p.ok);
    auto mallory = r.Connect();
    ASSERT_EQ(mallory->LogIn("mallory", {}), kRelayLoggedIn);
    QByteArray flood;
    const QByteArray some = [] {
        QByteArray b;
        for (int i = 0; i < 10000; ++i) b += Encode(Request(1 + i % 3, QStringLiteral("a%1").arg(i)));
        return b;
    }();
    for (int i = 0; i < 160; ++i) flood += some;
    mallory->socket.write(flood);  // about 20 MB: more than the kernel's buffers hold
    for (int k = 1; k <= 5; ++k) {
        p.ann->Write(Send(3, kFrame, NumberedFrame(k)));
        ASSERT_TRUE(WaitFor([&] { return p.ben->Received().size() == size_t(k); }, 5000)) << "frame " << k;
    }
    // Most of the flood is still on mallory's side, unread by the relay.
    EXPECT_GT(mallory->socket.bytesToWrite(), flood.size() / 2);
    EXPECT_LT(r.relay.WishesApplied(), 100u);
}

TEST(RelayLimits, ALinkThatSendsMuchBeforeItsLoginIsCutOff) {
    LiveRelay r(kSecret);
    ASSERT_TRUE(r.started);
    r.relay.SetQuiet(true);
    // A message may be up to a mebibyte long, but not before a login: a login is small.
    auto flood = r.Connect();
    ASSERT_TRUE(flood->WaitConnected());
    flood->socket.write(QByteArray("\x00\x10\x00\x00\x01", 5) + QByteArray(64 * 1024, 'x'));
    EXPECT_TRUE(flood->WaitClosed());
    // A login sent in pieces is still fine.
    auto ann = r.Connect();
    ASSERT_TRUE(ann->WaitConnected());
    const QByteArray login = Encode(Login("ann", TicketOf(kSecret, "ann")));
    for (char c : login) {
        ann->socket.write(QByteArray(1, c));
        ann->socket.flush();
    }
    EXPECT_TRUE(WaitFor([&] { return ann->RelayState() == kRelayLoggedIn; }));
}

TEST(RelayLogin, TheTicketDecidesUnderASecretAndNothingWithout) {
    const QByteArray right = TicketOf(kSecret, "ann");
    QByteArray altered = right;
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        bool secret;
        QByteArray key;
        int state;
    } cases[] = {
        {"a ticket", true, right, kRelayLoggedIn},
        {"the issued key itself", true, KeyFor(kSecret, "ann"), kRelayRefused},
        {"another account's ticket", true, TicketOf(kSecret, "ben"), kRelayRefused},
        {"a ticket under another secret", true, TicketOf("another-secret-of-16+", "ann"), kRelayRefused},
        {"no key", true, {}, kRelayRefused},
        {"a ticket with one character changed", true, altered, kRelayRefused},
        {"a ticket never used within five minutes", true, TicketOf(kSecret, "ann", 301), kRelayRefused},
        {"no secret, no key", false, {}, kRelayLoggedIn},
        {"no secret, any key", false, "whatever", kRelayLoggedIn},
    };
    for (const auto& c : cases) {
        LiveRelay r(c.secret ? kSecret : QByteArray());
        ASSERT_TRUE(r.started);
        auto link = r.Connect();
        EXPECT_EQ(link->LogIn("ann", c.key), c.state) << c.what;
        if (c.state == kRelayRefused) {
            EXPECT_TRUE(link->WaitClosed()) << c.what;
            EXPECT_TRUE(WaitFor([&] { return r.relay.Connections() == 0; })) << c.what;
        } else {
            // Logged in: a request is answered.
            link->Write(Request(2, "ben"));
            EXPECT_TRUE(WaitFor([&] { return link->LastSlotState(2) == kSlotWaiting; })) << c.what;
            EXPECT_FALSE(link->Closed()) << c.what;
        }
    }
}

TEST(RelayLogin, AWrongKeyCannotTakeAnAccountsPlaceTheRightOneCan) {
    LiveRelay r(kSecret);
    Pair p(r, kSecret);
    ASSERT_TRUE(p.ok);
    // An impostor for ann, with ben's ticket and then with none: refused, and ann stays.
    for (const QByteArray& key : {TicketOf(kSecret, "ben"), QByteArray()}) {
        auto impostor = r.Connect();
        EXPECT_EQ(impostor->LogIn("ann", key), kRelayRefused);
        EXPECT_TRUE(impostor->WaitClosed());
    }
    EXPECT_FALSE(p.ann->Closed());
    p.ann->Write(Send(3, kFrame, NumberedFrame(1)));
    ASSERT_TRUE(WaitFor([&] { return p.ben->Received().size() == 1; }));
    EXPECT_EQ(p.ben->Received()[0].slot, 1);
    EXPECT_EQ(p.ben->Received()[0].bytes, NumberedFrame(1));
    EXPECT_EQ(p.ann->LastSlotState(3), kSlotReady);
    // Ann again with a ticket of a new visit takes over: the older link ends, ben waits for the
    // new one.
    auto again = r.Connect();
    EXPECT_EQ(again->LogIn("ann", TicketOf(kSecret, "ann")), kRelayLoggedIn);
    EXPECT_TRUE(p.ann->WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return p.ben->LastSlotState(1) == kSlotWaiting; }));
    again->Write(Request(2, "ben"));
    EXPECT_TRUE(
        WaitFor([&] { return again->LastSlotState(2) == kSlotReady && p.ben->LastSlotState(1) == kSlotReady; }));
}

// A login recorded on the wire and replayed: while the player's link lives it is refused and
// the player undisturbed; the player's own program may come back with it for a moment after its
// link dropped; after that, or once a newer visit of the account took over, it is refused.
TEST(RelayLogin, ARecordedTicketCannotPushThePlayerOutNorOutliveTheVisit) {
    LiveRelay r(kSecret);
    r.relay.SetReconnectGrace(0.5);
    const QByteArray recorded = TicketOf(kSecret, "ann");
    auto ann = r.Connect();
    ASSERT_EQ(ann->LogIn("ann", recorded), kRelayLoggedIn);
    auto ben = r.Connect();
    ASSERT_EQ(ben->LogIn("ben", TicketOf(kSecret, "ben")), kRelayLoggedIn);
    auto replay = r.Connect(QStringLiteral("127.0.0.66"));
    EXPECT_EQ(replay->LogIn("ann", recorded), kRelayRefused);
    EXPECT_TRUE(replay->WaitClosed());
    EXPECT_FALSE(ann->Closed());
    ann->Write(Request(3, "ben"));
    ben->Write(Request(1, "ann"));
    EXPECT_TRUE(WaitFor([&] { return ann->LastSlotState(3) == kSlotReady && ben->LastSlotState(1) == kSlotReady; }));

    // The link drops; the player's program comes back at once with the same ticket.
    ann.reset();
    ASSERT_TRUE(WaitFor([&] { return ben->LastSlotState(1) == kSlotWaiting; }));
    ann = r.Connect();
    ASSERT_EQ(ann->LogIn("ann", recorded), kRelayLoggedIn);
    // The visit ends; later the recorded ticket lets nobody in.
    ann.reset();
    ASSERT_TRUE(WaitFor([&] { return ben->LastSlotState(1) == kSlotWaiting; }));
    WaitFor([] { return false; }, 700);
    replay = r.Connect(QStringLiteral("127.0.0.66"));
    EXPECT_EQ(replay->LogIn("ann", recorded), kRelayRefused);

    // A newer visit takes over; the older ticket is spent at once, grace or not.
    const QByteArray first = TicketOf(kSecret, "cat");
    auto cat = r.Connect();
    ASSERT_EQ(cat->LogIn("cat", first), kRelayLoggedIn);
    auto catAgain = r.Connect();
    ASSERT_EQ(catAgain->LogIn("cat", TicketOf(kSecret, "cat")), kRelayLoggedIn);
    EXPECT_TRUE(cat->WaitClosed());
    replay = r.Connect(QStringLiteral("127.0.0.66"));
    EXPECT_EQ(replay->LogIn("cat", first), kRelayRefused);
    EXPECT_FALSE(catAgain->Closed());
}

TEST(RelayLogin, WithoutASecretASecondLoginTakesOver) {
    LiveRelay r;
    Pair p(r);
    ASSERT_TRUE(p.ok);
    auto again = r.Connect();
    EXPECT_EQ(again->LogIn("ann", "anything"), kRelayLoggedIn);
    EXPECT_TRUE(p.ann->WaitClosed());
    EXPECT_FALSE(again->Closed());
    EXPECT_TRUE(WaitFor([&] { return r.relay.Connections() == 2; }));
}

TEST(RelayLogin, ALinkThatDoesNotLogInWithinTenSecondsIsLetGo) {
    EnsureApp();
    test::VirtualEventLoop clock;
    Relay relay(clock);
    relay.SetQuiet(true);
    ASSERT_TRUE(relay.Listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    Link idle(relay.Port()), slow(relay.Port());
    ASSERT_TRUE(idle.WaitConnected() && slow.WaitConnected());
    ASSERT_TRUE(WaitFor([&] { return relay.Connections() == 2; }));
    // Nine seconds on: both still held. The slow one logs in now; its answer shows the relay
    // has handled everything before it.
    clock.RunFor(9.0);
    ASSERT_EQ(slow.LogIn("ann", {}), kRelayLoggedIn);
    EXPECT_FALSE(idle.Closed());
    // Past ten seconds (and the next sweep): the idle link is let go, the logged-in one stays.
    clock.RunFor(2.0);
    EXPECT_TRUE(idle.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return relay.Connections() == 1; }));
    slow.Write(Request(2, "ben"));
    EXPECT_TRUE(WaitFor([&] { return slow.LastSlotState(2) == kSlotWaiting; }));
    EXPECT_FALSE(slow.Closed());
    // A link that comes later gets its own ten seconds from when it came.
    clock.RunFor(30.0);
    Link later(relay.Port());
    ASSERT_TRUE(later.WaitConnected());
    ASSERT_TRUE(WaitFor([&] { return relay.Connections() == 2; }));
    clock.RunFor(9.0);
    ASSERT_EQ(later.LogIn("cat", {}), kRelayLoggedIn);
    clock.RunFor(5.0);
    EXPECT_FALSE(later.Closed());
}

TEST(RelayFlow, AskingASlotForSomeoneElseUnpairsTheOldPeerAndPairsTheNew) {
    LiveRelay r;
    Pair p(r);
    ASSERT_TRUE(p.ok);
    auto cat = r.Connect();
    ASSERT_EQ(cat->LogIn("cat", {}), kRelayLoggedIn);
    cat->Write(Request(2, "ann"));
    ASSERT_TRUE(WaitFor([&] { return cat->LastSlotState(2) == kSlotWaiting; }));
    p.ann->Write(Request(3, "cat"));  // ann's slot 3 turns from ben to cat
    EXPECT_TRUE(WaitFor([&] { return p.ben->LastSlotState(1) == kSlotWaiting; }));
    EXPECT_TRUE(WaitFor([&] { return cat->LastSlotState(2) == kSlotReady && p.ann->LastSlotState(3) == kSlotReady; }));
    p.ann->Write(Send(3, kFrame, "for cat"));
    ASSERT_TRUE(WaitFor([&] { return !cat->Received().empty(); }));
    EXPECT_EQ(cat->Received().back().bytes, QByteArray("for cat"));
    EXPECT_TRUE(p.ben->Received().empty());
    // Closing the slot leaves cat waiting again.
    Message close;
    close.type = kClose;
    close.slot = 3;
    p.ann->Write(close);
    EXPECT_TRUE(WaitFor([&] { return cat->LastSlotState(2) == kSlotWaiting; }));
}

TEST(RelayLimits, AtALimitTheOldestLinkNotLoggedInMakesRoom) {
    LiveRelay r;
    ASSERT_TRUE(r.started);
    std::vector<std::unique_ptr<Link>> links;
    auto open = [&](const QString& from, int count) {
        for (int i = 0; i < count; ++i) links.push_back(r.Connect(from));
        const int want = r.relay.Connections() + count;
        return WaitFor([&] { return r.relay.Connections() == want; });
    };
    // One address's share: one player and links that never log in.
    ASSERT_TRUE(open("127.0.0.1", Relay::kMaxPerAddress));
    ASSERT_EQ(links[0]->LogIn("ann", {}), kRelayLoggedIn);
    auto ben = r.Connect("127.0.0.1");
    EXPECT_EQ(ben->LogIn("ben", {}), kRelayLoggedIn);
    EXPECT_TRUE(links[1]->WaitClosed());  // the oldest link not logged in
    EXPECT_FALSE(links[0]->Closed());
    // The relay's share, from other addresses.
    const int perAddress = Relay::kMaxPerAddress;
    for (int a = 2; r.relay.Connections() < Relay::kMaxConnections; ++a)
        ASSERT_TRUE(open(QStringLiteral("127.0.0.%1").arg(a),
                         std::min(perAddress, Relay::kMaxConnections - r.relay.Connections())));
    auto cat = r.Connect("127.0.0.99");
    EXPECT_EQ(cat->LogIn("cat", {}), kRelayLoggedIn);
    EXPECT_TRUE(links[2]->WaitClosed());
    EXPECT_FALSE(links[3]->Closed());
    EXPECT_FALSE(ben->Closed());

    // When every link of an address has logged in, a new one from there is closed.
    LiveRelay full;
    std::vector<std::unique_ptr<Link>> players;
    for (int i = 0; i < Relay::kMaxPerAddress; ++i) {
        players.push_back(full.Connect("127.0.0.7"));
        ASSERT_EQ(players.back()->LogIn(QStringLiteral("p%1").arg(i), {}), kRelayLoggedIn);
    }
    auto more = full.Connect("127.0.0.7");
    EXPECT_TRUE(more->WaitClosed());
    for (const auto& p : players) EXPECT_FALSE(p->Closed());
}

// Found by the relay-server fuzz target: frames that reach the relay after their peer's link
// was reset are written to that link, the write finds it gone, and the link's end is reported
// from inside the write. The relay stays whole: the peer leaves, its partner waits again, and
// the account can come back.
TEST(RelayFlow, ALinkThatEndsWhileFramesGoToItLeavesTheRelayWhole) {
    for (bool bothLeave : {false, true}) {
        LiveRelay r;
        Pair p(r);
        ASSERT_TRUE(p.ok);
        // The frames and the reset reach the relay before it runs again.
        for (int i = 0; i < 6; ++i) p.ann->Write(Send(3, kFrame, QByteArray(300, char(i))));
        p.ben->socket.abort();
        if (bothLeave) {
            p.ann->socket.abort();
            EXPECT_TRUE(WaitFor([&] { return r.relay.Connections() == 0; })) << bothLeave;
            continue;
        }
        EXPECT_TRUE(WaitFor([&] { return r.relay.Connections() == 1; }));
        EXPECT_TRUE(WaitFor([&] { return p.ann->LastSlotState(3) == kSlotWaiting; }));
        auto back = r.Connect();
        ASSERT_EQ(back->LogIn("ben", {}), kRelayLoggedIn);
        back->Write(Request(1, "ann"));
        EXPECT_TRUE(WaitFor([&] { return p.ann->LastSlotState(3) == kSlotReady; }));
        p.ann->Write(Send(3, kFrame, "after"));
        EXPECT_TRUE(WaitFor([&] { return !back->Received().empty(); }));
    }
}

// Sends numbered frames from ann until `until` holds or `most` were sent; returns the count.
int Flood(Pair& p, int first, int most, const std::function<bool()>& until) {
    int sent = 0;
    while (sent < most && !until()) {
        p.ann->Write(Send(3, kFrame, NumberedFrame(first + sent)));
        ++sent;
        QCoreApplication::processEvents();
    }
    return sent;
}

TEST(RelayFlow, APeerThatStopsReadingLimitsItsSenderOnceAndFullRateComesBackOnce) {
    LiveRelay r;
    Pair p(r);
    ASSERT_TRUE(p.ok);
    p.ben->StopReading(16 * 1024);
    const int flooded = Flood(p, 1, 20000, [&] { return p.ann->LastSlotState(3) == kSlotLimited; });
    ASSERT_EQ(p.ann->LastSlotState(3), kSlotLimited) << "after " << flooded << " frames";
    // More frames while ben still reads nothing: no further report.
    Flood(p, 1 + flooded, 200, [] { return false; });
    // A request on another slot, answered after every frame before it was handled.
    p.ann->Write(Request(2, "nobody"));
    ASSERT_TRUE(WaitFor([&] { return p.ann->LastSlotState(2) == kSlotWaiting; }));
    EXPECT_EQ(p.ann->SlotStates(3), (std::vector<int>{kSlotWaiting, kSlotReady, kSlotLimited}));

    // Ben reads again. The newest frame sent meanwhile waited for the link, and comes last.
    p.ben->ReadAgain();
    int next = 1 + flooded + 200;
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto got = p.ben->Received();
            return !got.empty() && NumberOf(got.back().bytes) == next - 1;
        },
        20000));
    // Ann sends a frame each time the last one arrived, as to a peer keeping up.
    int paced = 0;
    for (; paced < 3 * Relay::kRecoverFrames && p.ann->LastSlotState(3) != kSlotReady; ++paced, ++next) {
        p.ann->Write(Send(3, kFrame, NumberedFrame(next)));
        ASSERT_TRUE(WaitFor([&] {
            const auto got = p.ben->Received();
            return !got.empty() && NumberOf(got.back().bytes) == next;
        })) << next;
    }
    EXPECT_EQ(p.ann->LastSlotState(3), kSlotReady);
    EXPECT_GE(paced, Relay::kRecoverFrames - 1);  // not before the peer kept up for a while
    // Frames at an easy pace change nothing more.
    for (int i = 0; i < 5; ++i, ++next) {
        p.ann->Write(Send(3, kFrame, NumberedFrame(next)));
        ASSERT_TRUE(WaitFor([&] { return NumberOf(p.ben->Received().back().bytes) == next; }));
    }
    EXPECT_EQ(p.ann->SlotStates(3), (std::vector<int>{kSlotWaiting, kSlotReady, kSlotLimited, kSlotReady}));
    // Ben got frames in the order sent, some dropped, none twice.
    const auto got = p.ben->Received();
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(NumberOf(got[i - 1].bytes), NumberOf(got[i].bytes));
    EXPECT_LT(got.size(), size_t(next - 1));
}

TEST(RelayFlow, FormatsAndModesAreNeverDroppedAndKeepTheirPlace) {
    LiveRelay r;
    Pair p(r);
    ASSERT_TRUE(p.ok);
    p.ben->StopReading(16 * 1024);
    Flood(p, 1, 20000, [&] { return p.ann->LastSlotState(3) == kSlotLimited; });
    ASSERT_EQ(p.ann->LastSlotState(3), kSlotLimited);
    // Frames and settings mixed, each numbered in one sequence: a setting carries its number
    // as decimal text, as the client sends values. Up to five settings in a row.
    const int start = 1000000;
    std::vector<int> settings;
    int n = start;
    for (int round = 0; round < 300; ++round) {
        p.ann->Write(Send(3, kFrame, NumberedFrame(n++)));
        for (int k = 0; k < round % 6; ++k) {
            settings.push_back(n);
            p.ann->Write(Send(3, k % 2 ? kMode : kFormat, QByteArray::number(n++)));
        }
        QCoreApplication::processEvents();
    }
    // A frame far larger than what the stalled link lets through keeps it busy whatever the
    // kernel still takes; the last frame is not replaced by any: it waits, and goes before
    // the setting after it.
    p.ann->Write(Send(3, kFrame, NumberedFrame(n++, 900 * 1024)));
    const int lastFrame = n;
    p.ann->Write(Send(3, kFrame, NumberedFrame(n++)));
    settings.push_back(n);
    p.ann->Write(Send(3, kMode, QByteArray::number(n)));
    // The relay answers in order: once this request is answered, it has seen all the above.
    p.ann->Write(Request(2, "nobody"));
    ASSERT_TRUE(WaitFor([&] { return p.ann->LastSlotState(2) == kSlotWaiting; }));
    p.ben->ReadAgain();
    auto arrived = [&](int number) {
        for (const Message& m : p.ben->Received())
            if ((m.kind == kFrame ? NumberOf(m.bytes) : m.bytes.toInt()) == number) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return arrived(lastFrame) && arrived(n); }, 20000));
    std::vector<int> order, settingsGot;
    for (const Message& m : p.ben->Received()) {
        if (m.kind == kFrame && NumberOf(m.bytes) < start) continue;  // from the flood
        const int number = m.kind == kFrame ? NumberOf(m.bytes) : m.bytes.toInt();
        order.push_back(number);
        if (m.kind != kFrame) settingsGot.push_back(number);
        EXPECT_EQ(m.slot, 1);
    }
    EXPECT_EQ(settingsGot, settings);  // every one, in order
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
}

TEST(RelayFlow, APeerThatReadsNothingWhileSettingsPourInIsCutOff) {
    LiveRelay r;
    Pair p(r);
    ASSERT_TRUE(p.ok);
    p.ben->StopReading(16 * 1024);
    // Settings are never dropped, so what a peer leaves unread is bounded by cutting it off.
    QByteArray batch;
    for (int i = 0; i < 10000; ++i) batch += Encode(Send(3, i % 2 ? kMode : kFormat, QByteArray::number(i)));
    for (qint64 sent = 0; sent < 8 * Relay::kMaxUnwritten && r.relay.Connections() == 2; sent += batch.size()) {
        p.ann->socket.write(batch);
        p.ann->socket.flush();
        QCoreApplication::processEvents();
    }
    // Ben's end, reading nothing, may not see it yet; the relay has let it go.
    EXPECT_TRUE(WaitFor([&] { return r.relay.Connections() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return p.ann->LastSlotState(3) == kSlotWaiting; }));
    EXPECT_FALSE(p.ann->Closed());
}

// The program: its secret file and what its log says of a refusal.
class RelayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(RelayProgram, ABadSecretFileStopsItWithExit2) {
    const QByteArray shortSecret = "fifteen-bytes!!";
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", dir.filePath("none")},
        {"15 bytes", Write("short", shortSecret)},
        {"15 bytes and a newline", Write("short-nl", shortSecret + "\n")},
    };
    for (const auto& c : cases) {
        QProcess relay;
        relay.start(QStringLiteral(SORVIK_RELAY_PATH),
                    {"--listen", "127.0.0.1", "--port", "1", "--secret-file", c.path});
        ASSERT_TRUE(relay.waitForFinished(10000)) << c.what;
        EXPECT_EQ(relay.exitCode(), 2) << c.what;
        const QByteArray err = relay.readAllStandardError();
        EXPECT_TRUE(err.contains("secret file")) << c.what << ": " << err.toStdString();
        EXPECT_FALSE(err.contains(shortSecret)) << c.what;
        EXPECT_FALSE(err.contains("event=listening")) << c.what;
    }
}

TEST_F(RelayProgram, ARefusedLoginIsLoggedWithoutAnyKey) {
    const QByteArray secret = "the-operators-secret-for-relays";
    QProcess relay;
    QString log;
    int port = 0;
    for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
        // Any free port will do; a taken one makes the program stop at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        const int candidate = probe.serverPort();
        probe.close();
        relay.start(QStringLiteral(SORVIK_RELAY_PATH), {"--listen", "127.0.0.1", "--port", QString::number(candidate),
                                                        "--secret-file", Write("secret", secret + "\r\n")});
        ASSERT_TRUE(relay.waitForStarted(5000));
        if (WaitFor([&] {
                log += QString::fromUtf8(relay.readAllStandardError());
                return log.contains("event=listening") || relay.state() == QProcess::NotRunning;
            }) &&
            relay.state() == QProcess::Running)
            port = candidate;
        else
            relay.waitForFinished(3000);
    }
    ASSERT_GT(port, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("keys=issued"));
    const QByteArray wrong = TicketOf(secret, "ben");
    const QByteArray right = TicketOf(secret, "ann");
    {
        Link impostor(static_cast<quint16>(port));
        EXPECT_EQ(impostor.LogIn("ann", wrong), kRelayRefused);
        EXPECT_TRUE(impostor.WaitClosed());
        // The secret was read without its line end: the issued key works.
        Link ann(static_cast<quint16>(port));
        EXPECT_EQ(ann.LogIn("ann", right), kRelayLoggedIn);
        EXPECT_TRUE(WaitFor([&] {
            log += QString::fromUtf8(relay.readAllStandardError());
            return log.contains("event=login account=ann");
        }));
    }
    EXPECT_TRUE(log.contains("event=login_refused account=ann reason=key_mismatch")) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromLatin1(wrong)));
    EXPECT_FALSE(log.contains(QString::fromLatin1(right)));
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret)));
    relay.kill();
    relay.waitForFinished(3000);
}

}  // namespace
}  // namespace sorvik::relay
