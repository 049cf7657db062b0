// The server on loopback, in this process: the login check (a fixed key or the keys issued
// under a secret), framing in any chunks, quiet keep-alives, session tags, a stale reconnect
// mark, a reconnect over a new link, and the limits on links. The program: its address and the
// key options.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "Server.h"
#include "Support.h"
#include "protocol/LoginKeys.h"

namespace sorvik::server {
namespace {

using namespace test;

struct LiveServer {
    explicit LiveServer(ServerOptions o = Quick()) {
        EnsureApp();
        log.SetSink([this](const std::string& line) { lines.push_back(line); });
        o.port = 0;
        server = std::make_unique<Server>(o, sched, log);
        started = server->Listen();
    }
    static ServerOptions Quick() {
        ServerOptions o;
        o.seed = 9;
        o.thinkMs = 20;
        o.readyMs = 50;
        o.dealMs = 50;
        o.startSeconds = 1;
        return o;
    }
    bool LogHas(const std::string& needle) const {
        for (const std::string& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    bool WaitLog(const std::string& needle, int ms = 5000) {
        return WaitFor([&] { return LogHas(needle); }, ms);
    }
    std::vector<std::string> lines;
    QtScheduler sched;
    Logger log;
    std::unique_ptr<Server> server;
    bool started = false;
};

uint16_t TagOf(const PacketFrame& f) { return SessionTagOf(f); }

// What an answer to a login says: the login reply's result, or 1 and 0 for a reconnect
// accepted or refused.
int Answer(const PacketFrame& f) {
    if (TypeOf(f) == msg::ReconnectReply) return As<protocol::ReconnectReply>(f).accepted ? 1 : 0;
    return As<protocol::LoginReply>(f).result;
}

// Sends one login on a new link and returns the first frame that comes back (all zero when
// none came within 5 s).
PacketFrame FirstAnswer(int port, const PacketFrame& login) {
    LoopbackClient link(port);
    PacketFrame reply{};
    if (!link.WaitConnected()) return reply;
    link.Send(login);
    if (!link.Next(reply, 5000)) reply = PacketFrame{};
    return reply;
}

// Logs `name` in with `key`, gets it ready, and drops its link once the hand has begun, so
// that its seat is held. Returns the session tag, 0 when any step failed.
uint16_t SeatHeldDuringAHand(LiveServer& s, const std::string& name, const std::string& key) {
    LoopbackClient first(s.server->Port());
    if (!first.WaitConnected()) return 0;
    first.Send(LoginFrame(name, key));
    first.Send(ReadyFrame(0));
    PacketFrame f;
    if (!first.Next(f, 10000, msg::TurnUpdate)) return 0;  // the hand has begun
    const uint16_t tag = TagOf(first.received.back());
    first.Close();
    return s.WaitLog("event=seat_held") ? tag : 0;
}

const QByteArray kSecret = "operator-only-0123456789";
std::string IssuedKey(const char* name) { return KeyFor(kSecret, QString::fromLatin1(name)).toStdString(); }
// A ticket as the lobby interface gives it, `age` seconds ago, for the key of `generation`.
std::string IssuedTicket(const char* name, qint64 age = 0, int generation = 0) {
    return TicketFor(kSecret, QString::fromLatin1(name), generation, QDateTime::currentSecsSinceEpoch() - age)
        .toStdString();
}
// One character of a ticket changed.
std::string Altered(std::string ticket) {
    ticket[10] = ticket[10] == 'A' ? 'B' : 'A';
    return ticket;
}

TEST(Login, ChecksAndRefusals) {
    struct Case {
        const char* name;
        std::function<void(ServerOptions&)> configure;
        std::function<PacketFrame()> frame;
        uint8_t result;
        const char* logged;
    };
    // A byte after the name's end, in the name's field.
    auto garbled = [] { return LoginFrame(std::string("ann\0\0\0\0\0\0x", 10), "k"); };
    // Not a reconnect, but with a tag where a reconnect puts it.
    auto keyWithTag = [] { return UnmarkedLoginWithTag("ann", "secret", 0x1234); };
    auto withSecret = [](ServerOptions& o) { o.secret = kSecret; };
    const Case cases[] = {
        {"any key by default", [](ServerOptions&) {}, [] { return LoginFrame("ann", "whatever"); }, 1, "kind=login"},
        {"empty name", [](ServerOptions&) {}, [] { return LoginFrame("", "k"); }, 3, "why=name_empty"},
        {"name with a space", [](ServerOptions&) {}, [] { return LoginFrame("an n", "k"); }, 3,
         "why=name_not_printable"},
        {"name with a high byte", [](ServerOptions&) {}, [] { return LoginFrame("an\xb0", "k"); }, 3,
         "why=name_not_printable"},
        {"bytes after the name", [](ServerOptions&) {}, garbled, 3, "why=name_garbled"},
        {"sixteen characters", [](ServerOptions&) {}, [] { return LoginFrame("abcdefghijklmnop", ""); }, 1,
         "kind=login"},
        {"bot names are reserved", [](ServerOptions&) {}, [] { return LoginFrame("bot-1-2", "k"); }, 3,
         "why=reserved_name"},
        {"wrong key", [](ServerOptions& o) { o.key = "secret"; }, [] { return LoginFrame("ann", "secreT"); }, 3,
         "why=key_mismatch"},
        {"longer key", [](ServerOptions& o) { o.key = "secret"; }, [] { return LoginFrame("ann", "secret1"); }, 3,
         "why=key_mismatch"},
        {"right key", [](ServerOptions& o) { o.key = "secret"; }, [] { return LoginFrame("ann", "secret"); }, 1,
         "kind=login"},
        {"tag bytes left out of the key", [](ServerOptions& o) { o.key = "secret"; }, keyWithTag, 1, "kind=login"},
        {"refuse 2", [](ServerOptions& o) { o.refuse = 2; }, [] { return LoginFrame("ann", "k"); }, 2,
         "why=refuse_option"},
        {"refuse 3", [](ServerOptions& o) { o.refuse = 3; }, [] { return LoginFrame("ann", "k"); }, 3,
         "why=refuse_option"},
        {"no seat for people", [](ServerOptions& o) { o.bots = 4; }, [] { return LoginFrame("ann", "k"); }, 2,
         "why=no_seat"},
        // Under a secret the game's wire carries session tickets, never the key itself.
        {"ticket", withSecret, [] { return LoginFrame("ann", IssuedTicket("ann")); }, 1, "kind=login"},
        {"the issued key itself", withSecret, [] { return LoginFrame("ann", IssuedKey("ann")); }, 3,
         "why=not_a_ticket"},
        {"another name's ticket", withSecret, [] { return LoginFrame("ann", IssuedTicket("ben")); }, 3,
         "why=key_mismatch"},
        {"no key under a secret", withSecret, [] { return LoginFrame("ann", ""); }, 3, "why=not_a_ticket"},
        {"a ticket with one character changed", withSecret,
         [] { return LoginFrame("ann", Altered(IssuedTicket("ann"))); }, 3, "why=key_mismatch"},
        {"a ticket and one more byte", withSecret, [] { return LoginFrame("ann", IssuedTicket("ann") + "A"); }, 3,
         "why=not_a_ticket"},
        {"a ticket never used within five minutes", withSecret,
         [] { return LoginFrame("ann", IssuedTicket("ann", 301)); }, 3, "why=ticket_expired"},
        {"a ticket dated an hour ahead", withSecret, [] { return LoginFrame("ann", IssuedTicket("ann", -3600)); }, 3,
         "why=ticket_expired"},
        {"a ticket of a revoked key", withSecret, [] { return LoginFrame("ann", IssuedTicket("ann", 0, 1)); }, 3,
         "why=revoked"},
        // Result 0 here: the reconnect reply (type 29) refusing it, as no seat is held.
        {"marked login with a ticket", withSecret,
         [] { return ReconnectLoginFrame("ann", IssuedTicket("ann"), 0x1234); }, 0, "why=no_held_seat"},
        {"marked login with a wrong ticket", withSecret,
         [] { return ReconnectLoginFrame("ann", IssuedTicket("bob"), 0x1234); }, 3, "why=key_mismatch"},
    };
    for (const Case& c : cases) {
        ServerOptions o = LiveServer::Quick();
        o.newsUrl = "http://127.0.0.1/news";
        c.configure(o);
        LiveServer s(o);
        ASSERT_TRUE(s.started) << c.name;
        LoopbackClient client(s.server->Port());
        ASSERT_TRUE(client.WaitConnected()) << c.name;
        client.Send(c.frame());
        PacketFrame reply;
        ASSERT_TRUE(client.Next(reply, 5000, c.result == 0 ? msg::ReconnectReply : msg::Login)) << c.name;
        EXPECT_EQ(Answer(reply), c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(As<protocol::LoginReply>(reply).countdown, 10) << c.name;
        }
        EXPECT_TRUE(s.LogHas(c.logged)) << c.name;
        for (const std::string& l : s.lines) {
            EXPECT_EQ(l.find("secret"), std::string::npos) << l;
            EXPECT_EQ(l.find(kSecret.toStdString()), std::string::npos) << l;
            for (const char* name : {"ann", "ben", "bob"}) EXPECT_EQ(l.find(IssuedKey(name)), std::string::npos) << l;
        }
        if (c.result == 1) {
            EXPECT_EQ(As<protocol::LoginReply>(reply).newsUrl, "http://127.0.0.1/news") << c.name;
            EXPECT_NE(TagOf(reply), 0) << c.name;
            PacketFrame info;
            ASSERT_TRUE(client.Next(info, 5000, msg::UserInfo)) << c.name;
            EXPECT_EQ(TagOf(info), TagOf(reply)) << c.name;
        } else {
            EXPECT_TRUE(client.WaitClosed()) << c.name;
        }
    }
}

TEST(Login, NameAlreadyAtATableIsRefused) {
    LiveServer s;
    LoopbackClient first(s.server->Port());
    ASSERT_TRUE(first.WaitConnected());
    first.Send(LoginFrame("ann", "k"));
    PacketFrame reply;
    ASSERT_TRUE(first.Next(reply, 5000, msg::Login));
    ASSERT_EQ(Answer(reply), 1);
    LoopbackClient second(s.server->Port());
    ASSERT_TRUE(second.WaitConnected());
    second.Send(LoginFrame("ann", "k"));
    ASSERT_TRUE(second.Next(reply, 5000, msg::Login));
    EXPECT_EQ(Answer(reply), 3);
    EXPECT_TRUE(s.LogHas("why=name_in_use"));
}

TEST(Links, AtALimitAWaitingLinkMakesRoomAndPlayersAreKept) {
    ServerOptions o = LiveServer::Quick();
    o.maxConnections = 3;
    o.maxPerAddress = 2;
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->Port();
    const QString host = QStringLiteral("127.0.0.1");
    auto from = [&](const char* address) { return std::make_unique<LoopbackClient>(port, host, address); };
    auto connects = [&] {
        return std::count_if(s.lines.begin(), s.lines.end(),
                             [](const std::string& l) { return l.find("event=connect ") != std::string::npos; });
    };
    // Connected, and taken by the server (it counts the link from then on).
    auto taken = [&](LoopbackClient& c, long before) {
        return c.WaitConnected() && WaitFor([&] { return connects() > before; }, 5000);
    };
    auto logsIn = [](LoopbackClient& c, const char* name) {
        if (!c.WaitConnected()) return false;
        c.Send(LoginFrame(name, "k"));
        PacketFrame reply;
        return c.Next(reply, 5000, msg::Login) && Answer(reply) == 1;
    };

    auto ann = from("127.0.0.1");
    ASSERT_TRUE(logsIn(*ann, "ann"));
    auto idle = from("127.0.0.1");
    ASSERT_TRUE(taken(*idle, 1));
    // A third link from one address: its link that never logged in makes room.
    auto tom = from("127.0.0.1");
    EXPECT_TRUE(logsIn(*tom, "tom"));
    EXPECT_TRUE(idle->WaitClosed());
    EXPECT_TRUE(s.LogHas("event=link_limit action=closed_a_waiting_link why=too_many_links_from_address"));
    // Both of that address's links have logged in: a further one is closed.
    auto more = from("127.0.0.1");
    EXPECT_TRUE(more->WaitClosed());

    auto ben = from("127.0.0.2");
    EXPECT_TRUE(logsIn(*ben, "ben"));
    auto fourth = from("127.0.0.3");  // three links, all logged in: no room
    EXPECT_TRUE(fourth->WaitClosed());

    ben->Close();
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::any_of(s.lines.begin(), s.lines.end(), [](const std::string& l) {
                return l.find("event=disconnect") != std::string::npos && l.find("name=ben") != std::string::npos;
            });
        },
        5000));
    const long before = connects();
    auto waiting = from("127.0.0.3");
    ASSERT_TRUE(taken(*waiting, before));
    auto cat = from("127.0.0.4");  // full again, and the waiting link makes room
    EXPECT_TRUE(logsIn(*cat, "cat"));
    EXPECT_TRUE(waiting->WaitClosed());

    EXPECT_TRUE(ann->Connected());
    EXPECT_TRUE(tom->Connected());
    s.server->Command(QStringLiteral("tables"));
    EXPECT_TRUE(s.LogHas("refused_links=2 closed_waiting_links=2"));
}

TEST(Links, AFloodFromOneNetworkCannotPushOutAnotherNetworksLogins) {
    ServerOptions o = LiveServer::Quick();
    o.maxConnections = 40;
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->Port();
    const QString host = QStringLiteral("127.0.0.1");
    // Twenty players of another network connect first and are slow to send their logins.
    std::vector<std::unique_ptr<LoopbackClient>> players;
    for (int i = 1; i <= 20; ++i)
        players.push_back(std::make_unique<LoopbackClient>(port, host, QStringLiteral("127.0.9.%1").arg(i)));
    for (auto& p : players) ASSERT_TRUE(p->WaitConnected());
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::count_if(s.lines.begin(), s.lines.end(), [](const std::string& l) {
                       return l.find("event=connect ") != std::string::npos;
                   }) >= 20;
        },
        5000));
    // Meanwhile 400 links from 200 addresses of one network, none of which logs in.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 400; ++i) {
        auto f = std::make_unique<QTcpSocket>();
        f->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(1 + i % 200)));
        f->connectToHost(host, quint16(port));
        flood.push_back(std::move(f));
        if (i % 50 == 49) QCoreApplication::processEvents();
    }
    WaitFor([] { return false; }, 500);
    EXPECT_TRUE(s.LogHas("event=link_limit action=closed_a_waiting_link why=too_many_links"));
    // The players' logins, half a second and more after their connects: every one is seated.
    for (size_t i = 0; i < players.size(); ++i) {
        ASSERT_TRUE(players[i]->Connected()) << "player " << i + 1 << " was pushed out";
        players[i]->Send(LoginFrame(("p" + std::to_string(i + 1)).c_str(), "k"));
    }
    for (size_t i = 0; i < players.size(); ++i) {
        PacketFrame reply;
        ASSERT_TRUE(players[i]->Next(reply, 5000, msg::Login)) << "player " << i + 1;
        const auto answer = protocol::LoginReply::Decode(reply);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, 1) << "player " << i + 1;
    }
}

TEST(Login, ANameThatLeftAHandComesBackOnlyOnceThatHandIsOver) {
    ServerOptions o = LiveServer::Quick();
    o.thinkMs = 400;
    LiveServer s(o);
    LoopbackClient first(s.server->Port());
    ASSERT_TRUE(first.WaitConnected());
    first.Send(LoginFrame("ann", "k"));
    first.Send(ReadyFrame(0));
    PacketFrame f;
    ASSERT_TRUE(first.Next(f, 10000, msg::TurnUpdate));
    first.Send(LeaveFrame(0));
    ASSERT_TRUE(s.WaitLog("name=ann why=leave state=playing"));
    // Her coins are still in that hand: she sits nowhere else until it is settled.
    PacketFrame reply = FirstAnswer(s.server->Port(), LoginFrame("ann", "k"));
    ASSERT_EQ(TypeOf(reply), msg::Login);
    EXPECT_EQ(Answer(reply), 3);
    EXPECT_TRUE(s.LogHas("why=name_in_use"));
    EXPECT_FALSE(s.LogHas("table_closed table=1"));
    ASSERT_TRUE(s.WaitLog("table_closed table=1", 30000));
    reply = FirstAnswer(s.server->Port(), LoginFrame("ann", "k"));
    ASSERT_EQ(TypeOf(reply), msg::Login);
    EXPECT_EQ(Answer(reply), 1);
}

TEST(Framing, AnyChunkingQuietKeepAlivesAndGarbageLogged) {
    LiveServer s;
    LoopbackClient client(s.server->Port());
    ASSERT_TRUE(client.WaitConnected());
    PacketFrame zero{};
    client.Send(zero, {1, 1, 100});                            // all-zero type 0: quiet
    client.Send(LoginFrame("ann", "k"), {3, 17, 1, 200, 40});  // the login in five pieces
    PacketFrame reply;
    ASSERT_TRUE(client.Next(reply, 5000, msg::Login));
    ASSERT_EQ(Answer(reply), 1);
    PacketFrame keepAlive{};
    keepAlive[3] = msg::KeepAlive;
    keepAlive[6] = 1;
    // Two frames and a half in one write, the rest later.
    QByteArray bytes(reinterpret_cast<const char*>(keepAlive.data()), 272);
    bytes += QByteArray(reinterpret_cast<const char*>(zero.data()), 272);
    bytes += QByteArray(reinterpret_cast<const char*>(keepAlive.data()), 100);
    client.SendBytes(bytes);
    client.SendBytes(QByteArray(reinterpret_cast<const char*>(keepAlive.data()) + 100, 172));
    const PacketFrame garbage = Retyped(Noise([] { return 7; }), 0);  // type 0 but not all zero
    client.Send(garbage, {5});
    ASSERT_TRUE(s.WaitLog("why=garbage"));
    EXPECT_FALSE(s.LogHas("why=unknown_type"));
    EXPECT_FALSE(s.LogHas("why=before_login"));
    EXPECT_TRUE(client.Connected());
}

TEST(Reconnect, AMarkWithNoHeldSeatIsRefusedNotSeatedAnew) {
    // A client that comes back to a server started again (or after its hold ran out) is told
    // so, rather than seated at a new table while it still draws the old hand.
    LiveServer s;
    LoopbackClient client(s.server->Port());
    ASSERT_TRUE(client.WaitConnected());
    client.Send(ReconnectLoginFrame("ann", "k", 0x2345));
    PacketFrame reply;
    ASSERT_TRUE(client.Next(reply, 5000));
    EXPECT_EQ(TypeOf(reply), msg::ReconnectReply);
    EXPECT_NE(Answer(reply), 1);
    EXPECT_TRUE(s.WaitLog("event=reconnect_refused"));
    EXPECT_TRUE(client.WaitClosed());
    for (const PacketFrame& f : client.received) EXPECT_NE(TypeOf(f), msg::UserInfo);
    EXPECT_EQ(s.server->TableCount(), 0);
}

TEST(Reconnect, NewLinkGetsReplyMissedFramesAndTheTurn) {
    ServerOptions o = LiveServer::Quick();
    o.thinkMs = 400;
    o.turnSeconds = 5;
    LiveServer s(o);
    auto first = std::make_unique<LoopbackClient>(s.server->Port());
    ASSERT_TRUE(first->WaitConnected());
    first->Send(LoginFrame("ann", "k"));
    first->Send(ReadyFrame(0));
    PacketFrame f;
    ASSERT_TRUE(first->Next(f, 10000, msg::TurnUpdate));  // the hand has begun
    const uint16_t tag = TagOf(first->received.back());
    ASSERT_NE(tag, 0);
    for (const PacketFrame& g : first->received) EXPECT_EQ(TagOf(g), tag);
    first->Close();
    ASSERT_TRUE(s.WaitLog("event=seat_held"));
    // Frames go on at the table while the link is down.
    WaitFor([] { return false; }, 1500);

    LoopbackClient second(s.server->Port());
    ASSERT_TRUE(second.WaitConnected());
    // As the client does it: byte 4 = 28, the last tag at 261..262.
    second.Send(ReconnectLoginFrame("ann", "k", tag));
    PacketFrame reply;
    ASSERT_TRUE(second.Next(reply, 5000));
    EXPECT_EQ(TypeOf(reply), msg::ReconnectReply);
    EXPECT_EQ(Answer(reply), 1);
    EXPECT_EQ(SessionTagOf(reply), 0);  // the one type without a tag
    ASSERT_TRUE(s.WaitLog("event=reconnect"));
    // After the replay comes the turn offer naming the player to act.
    size_t replayed = 0;
    for (const std::string& l : s.lines)
        if (l.find("event=reconnect") != std::string::npos) replayed = std::stoul(l.substr(l.find("replayed=") + 9));
    ASSERT_TRUE(WaitFor([&] { return second.received.size() > replayed + 1; }, 5000));
    const PacketFrame& offer = second.received[replayed + 1];
    EXPECT_EQ(TypeOf(offer), msg::TurnUpdate);
    EXPECT_EQ(As<protocol::TurnUpdate>(offer).action, protocol::TurnUpdate::Offer);
    EXPECT_NE(As<protocol::TurnUpdate>(offer).next, 0);
    ASSERT_TRUE(WaitFor([&] { return OfType(second.received, msg::GameResult).size() == 4; }, 60000));
    for (size_t i = 1; i < second.received.size(); ++i) EXPECT_EQ(TagOf(second.received[i]), tag);
    EXPECT_TRUE(s.LogHas("kind=reconnect"));
}

TEST(Reconnect, WrongTagsGiveTheHeldSeatUpInsteadOfLettingItBeGuessed) {
    ServerOptions o = LiveServer::Quick();
    o.thinkMs = 400;
    o.turnSeconds = 5;
    LiveServer s(o);
    const uint16_t tag = SeatHeldDuringAHand(s, "ann", "k");
    ASSERT_NE(tag, 0);
    for (int i = 1; i <= 8; ++i) {
        const PacketFrame reply = FirstAnswer(s.server->Port(), ReconnectLoginFrame("ann", "k", uint16_t(tag + i)));
        EXPECT_EQ(TypeOf(reply), msg::Login) << i;
        EXPECT_EQ(Answer(reply), 3) << i;  // the name is at a table
    }
    EXPECT_TRUE(s.WaitLog("event=hold_given_up table=1 seat=0 name=ann why=wrong_tags"));
    ASSERT_TRUE(s.WaitLog("why=hold_expired"));
    // Not even the right tag brings the seat back now, and the name stays out of other tables
    // while its hand is played.
    const PacketFrame reply = FirstAnswer(s.server->Port(), ReconnectLoginFrame("ann", "k", tag));
    EXPECT_EQ(TypeOf(reply), msg::ReconnectReply);
    EXPECT_NE(Answer(reply), 1);
    const PacketFrame fresh = FirstAnswer(s.server->Port(), LoginFrame("ann", "k"));
    EXPECT_EQ(TypeOf(fresh), msg::Login);
    EXPECT_EQ(Answer(fresh), 3);
}

TEST(Login, PeopleWhoLogInOneAfterTheOtherShareATable) {
    // At most three bots per table (the default): the second person takes a bot's seat at the
    // first person's table instead of opening a table of their own.
    LiveServer s;
    LoopbackClient ann(s.server->Port()), bob(s.server->Port());
    ASSERT_TRUE(ann.WaitConnected() && bob.WaitConnected());
    ann.Send(LoginFrame("ann", "k"));
    ASSERT_TRUE(s.WaitLog("event=seat table=1"));
    bob.Send(LoginFrame("bob", "k"));
    ASSERT_TRUE(s.WaitLog("name=bob kind=login table=1"));
    PacketFrame f;
    ASSERT_TRUE(ann.Next(f, 5000, msg::UserQuit));  // a bot gave its seat up
    EXPECT_EQ(As<protocol::UserQuit>(f).account.left(6), "bot-1-");
    ASSERT_TRUE(ann.Next(f, 5000, msg::UserInfo));
    EXPECT_EQ(As<protocol::UserInfo>(f).account, "bob");
    EXPECT_EQ(s.server->TableCount(), 1);
}

TEST(Reconnect, AFreshLoginTakesTheHeldSeatBack) {
    ServerOptions o = LiveServer::Quick();
    o.thinkMs = 400;
    o.turnSeconds = 3;
    LiveServer s(o);
    const uint16_t tag = SeatHeldDuringAHand(s, "ann", "k");
    ASSERT_NE(tag, 0);
    LoopbackClient again(s.server->Port());
    ASSERT_TRUE(again.WaitConnected());
    again.Send(LoginFrame("ann", "k"));
    PacketFrame f;
    ASSERT_TRUE(again.Next(f, 5000));
    EXPECT_EQ(TypeOf(f), msg::Login);
    EXPECT_EQ(Answer(f), 1);
    ASSERT_TRUE(again.Next(f, 5000));
    EXPECT_EQ(TypeOf(f), msg::UserInfo);
    EXPECT_EQ(As<protocol::UserInfo>(f).account, "ann");
    ASSERT_TRUE(again.Next(f, 5000, msg::GameStart));
    EXPECT_TRUE(s.LogHas("kind=take_back table=1 seat=0"));
    EXPECT_NE(TagOf(f), tag);  // a new session
    // The hand goes on with the new link, to its results.
    ASSERT_TRUE(WaitFor([&] { return OfType(again.received, msg::GameResult).size() == 4; }, 60000));
}

// One request to the lobby interface: the HTTP status and the JSON object it answered.
// One request to the lobby interface: over TLS when it speaks it (the certificate's SHA-256
// given back in `fingerprint`), else plain HTTP.
std::pair<int, QJsonObject> AskOnce(bool tls, int port, const QString& path, const QByteArray& body,
                                    QByteArray* fingerprint = nullptr) {
    QNetworkAccessManager net;
    QNetworkRequest request(
        QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls ? "https" : "http").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (tls) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);  // a self-signed certificate, checked by its digest
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = body.isNull() ? net.get(request) : net.post(request, body);
    WaitFor([&] { return reply->isFinished(); }, 5000);
    if (fingerprint)
        *fingerprint = reply->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256).toHex();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return {status, answer};
}

std::pair<int, QJsonObject> Ask(int port, const QString& path, const QByteArray& body = {}) {
    auto answer = AskOnce(true, port, path, body);
    return answer.first != 0 ? answer : AskOnce(false, port, path, body);
}

QByteArray Who(const std::string& name, const std::string& key);

// A ticket from the lobby interface for the name's issued key, as the lobby program gets one.
std::string LobbyTicket(int port, const char* name) {
    const auto [status, answer] = Ask(port, "/ticket", Who(name, IssuedKey(name)));
    EXPECT_EQ(status, 200) << name;
    return answer.value("ticket").toString().toStdString();
}

QByteArray Seat(const std::string& name, const std::string& key, const QString& table) {
    return QJsonDocument(QJsonObject{{"name", QString::fromStdString(name)},
                                     {"key", QString::fromStdString(key)},
                                     {"table", table}})
        .toJson(QJsonDocument::Compact);
}

TEST(LobbyInterface, FriendsMeetAtATableTheyNameAndTheListShowsIt) {
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->LobbyPort();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(s.LogHas("event=lobby_listening host=127.0.0.1 port=" + std::to_string(port)));
    const QString friends = QString::fromUtf8("好友-1");

    // What is refused, and why.
    const struct {
        const char* name;
        QByteArray body;
        int status;
        const char* error;
    } refusals[] = {
        {"another name's key", Seat("ann", IssuedKey("bob"), friends), 403, "key_mismatch"},
        {"no key", Seat("ann", "", friends), 403, "key_mismatch"},
        {"not JSON", "{name: ann", 400, "not_json"},
        {"a field missing", R"({"name":"ann","key":"k"})", 400, "fields"},
        {"a table name with a space", Seat("ann", IssuedKey("ann"), "a b"), 400, "table_name"},
        {"a table name too long", Seat("ann", IssuedKey("ann"), QString(17, 'x')), 400, "table_name"},
        {"a name the login would refuse", Seat("bot-1-1", KeyFor(kSecret, "bot-1-1").toStdString(), friends), 400,
         "reserved_name"},
    };
    for (const auto& r : refusals) {
        const auto [status, answer] = Ask(port, "/seat", r.body);
        EXPECT_EQ(status, r.status) << r.name;
        EXPECT_EQ(answer.value("error").toString(), QString::fromLatin1(r.error)) << r.name;
    }

    // Ann reserves, and her login opens the table of that name.
    auto [status, answer] = Ask(port, "/seat", Seat("ann", IssuedKey("ann"), friends));
    ASSERT_EQ(status, 200);
    EXPECT_EQ(answer.value("table").toString(), friends);
    EXPECT_EQ(answer.value("seconds").toInt(), 60);
    LoopbackClient ann(s.server->Port());
    ASSERT_TRUE(ann.WaitConnected());
    ann.Send(LoginFrame("ann", LobbyTicket(port, "ann")));
    ASSERT_TRUE(s.WaitLog("name=ann kind=login table=1 table_name=\"" + friends.toStdString() + "\""));
    // Cat logs in without a reservation: a named table is for those who chose it.
    LoopbackClient cat(s.server->Port());
    ASSERT_TRUE(cat.WaitConnected());
    cat.Send(LoginFrame("cat", LobbyTicket(port, "cat")));
    ASSERT_TRUE(s.WaitLog("name=cat kind=login table=2"));
    // Bob reserves the same name and sits with Ann.
    std::tie(status, answer) = Ask(port, "/seat", Seat("bob", IssuedKey("bob"), friends));
    ASSERT_EQ(status, 200);
    EXPECT_EQ(answer.value("people").toInt(), 1);
    LoopbackClient bob(s.server->Port());
    ASSERT_TRUE(bob.WaitConnected());
    bob.Send(LoginFrame("bob", LobbyTicket(port, "bob")));
    ASSERT_TRUE(s.WaitLog("name=bob kind=login table=1"));

    const auto [listed, list] = Ask(port, "/tables");
    ASSERT_EQ(listed, 200);
    const QJsonArray tables = list.value("tables").toArray();
    ASSERT_EQ(tables.size(), 2);
    const QJsonObject first = tables[0].toObject();
    EXPECT_EQ(first.value("id").toInt(), 1);
    EXPECT_EQ(first.value("name").toString(), friends);
    EXPECT_EQ(first.value("people").toArray(), (QJsonArray{"ann", "bob"}));
    EXPECT_EQ(first.value("bots").toInt(), 2);
    EXPECT_EQ(first.value("free").toInt(), 2);
    EXPECT_EQ(tables[1].toObject().value("people").toArray(), QJsonArray{"cat"});
    // A GET cannot reserve, nor a POST list.
    EXPECT_EQ(Ask(port, "/seat").first, 404);
}

TEST(LobbyInterface, ReservationsAreBounded) {
    ServerOptions o = LiveServer::Quick();
    o.maxConnections = 2;  // reservations are bounded by the links the server holds
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->LobbyPort();
    EXPECT_EQ(Ask(port, "/seat", Seat("ann", "k", "t")).first, 200);
    EXPECT_EQ(Ask(port, "/seat", Seat("bob", "k", "t")).first, 200);
    const auto [status, answer] = Ask(port, "/seat", Seat("cat", "k", "t"));
    EXPECT_EQ(status, 503);
    EXPECT_EQ(answer.value("error").toString(), "busy");
    EXPECT_EQ(Ask(port, "/seat", Seat("ann", "k", "u")).first, 200);  // a name may change its mind
}

QByteArray Who(const std::string& name, const std::string& key) {
    return QJsonDocument(QJsonObject{{"name", QString::fromStdString(name)}, {"key", QString::fromStdString(key)}})
        .toJson(QJsonDocument::Compact);
}

// With issued keys the lobby interface speaks TLS alone, with the certificate the server names
// in its log: the key travels there only, for a ticket. Revoked keys and bans hold across a
// restart.
TEST(LobbyInterface, KeysGoOnlyOverTlsForTicketsAndRevocationsAndBansLast) {
    QTemporaryDir dir;
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    o.tlsCertificate = dir.filePath("cert.pem");
    o.tlsKey = dir.filePath("key.pem");
    ASSERT_TRUE(o.database.Parse("sqlite:" + dir.filePath("ledger.sqlite").toStdString(), nullptr));
    QByteArray fingerprint;
    {
        LiveServer s(o);
        ASSERT_TRUE(s.started);
        const int port = s.server->LobbyPort();
        const QByteArray logged = s.server->TlsFingerprint();
        ASSERT_EQ(logged.size(), 64);
        EXPECT_TRUE(s.LogHas("event=tls certificate=") && s.LogHas("fingerprint=" + logged.toStdString()));
        EXPECT_EQ(QFile(o.tlsKey).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_EQ(AskOnce(false, port, "/tables", {}).first, 0);  // no plain HTTP
        const auto [status, answer] = AskOnce(true, port, "/ticket", Who("ann", IssuedKey("ann")), &fingerprint);
        ASSERT_EQ(status, 200);
        EXPECT_EQ(fingerprint, logged);
        EXPECT_EQ(answer.value("ticket").toString().size(), Ticket::kLength);
        EXPECT_EQ(AskOnce(true, port, "/ticket", Who("ann", IssuedKey("bob"))).second.value("error"), "key_mismatch");
        for (const std::string& line : s.lines) EXPECT_EQ(line.find(answer.value("ticket").toString().toStdString()), std::string::npos);

        const std::string before = LobbyTicket(port, "bob");
        std::optional<QStringList> said;
        s.server->Command("revoke-key bob", [&](bool ok, const QStringList& lines) { said = ok ? lines : QStringList(); });
        ASSERT_TRUE(WaitFor([&] { return said.has_value(); }, 5000));
        ASSERT_EQ(said->size(), 2);
        const std::string newKey = said->at(1).toStdString();
        EXPECT_NE(newKey, IssuedKey("bob"));
        EXPECT_EQ(AskOnce(true, port, "/ticket", Who("bob", IssuedKey("bob"))).second.value("error"), "key_mismatch");
        EXPECT_EQ(AskOnce(true, port, "/ticket", Who("bob", newKey)).first, 200);
        LoopbackClient old(s.server->Port());
        ASSERT_TRUE(old.WaitConnected());
        old.Send(LoginFrame("bob", before));  // a ticket of the revoked key
        EXPECT_TRUE(s.WaitLog("name=bob result=3 why=revoked"));

        said.reset();
        s.server->Command("ban cat cheating", [&](bool ok, const QStringList& lines) { said = ok ? lines : QStringList(); });
        ASSERT_TRUE(WaitFor([&] { return said.has_value(); }, 5000));
        EXPECT_EQ(AskOnce(true, port, "/ticket", Who("cat", IssuedKey("cat"))).second.value("error"), "banned");
        s.server->GetLedger().Drain(5000);
    }
    // Started again on the same ledger and files: the same certificate, the ban and the revoked key.
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.server->TlsFingerprint(), fingerprint);
    const int port = s.server->LobbyPort();
    EXPECT_EQ(AskOnce(true, port, "/ticket", Who("cat", IssuedKey("cat"))).second.value("error"), "banned");
    EXPECT_EQ(AskOnce(true, port, "/ticket", Who("bob", IssuedKey("bob"))).second.value("error"), "key_mismatch");
    EXPECT_EQ(AskOnce(true, port, "/ticket", Who("bob", KeyFor(kSecret, "bob", 1).toStdString())).first, 200);
    // A server of plain keys gives no tickets: its key goes on the wire as it is.
    LiveServer plain;
    EXPECT_EQ(Ask(plain.server->LobbyPort(), "/ticket", Who("ann", "k")).first, 404);
}

TEST(LobbyInterface, AnAccountSeesItsRecordItsSeatAndWhyItWasRefused) {
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    o.coins = 70000;
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->LobbyPort();

    // Before any login: what the first login gives; a wrong key or a bad body learns nothing.
    auto [status, answer] = Ask(port, "/account", Who("ann", IssuedKey("ann")));
    ASSERT_EQ(status, 200);
    EXPECT_EQ(answer.value("coins").toInteger(), 70000);
    EXPECT_TRUE(answer.value("new").toBool());
    const struct {
        const char* what;
        QByteArray body;
        int status;
        const char* error;
    } refusals[] = {
        {"another name's key", Who("ann", IssuedKey("bob")), 403, "key_mismatch"},
        {"not JSON", "[1,2", 400, "not_json"},
        {"no key", R"({"name":"ann"})", 400, "fields"},
        {"over 4 KiB", Who("ann", std::string(5000, 'k')), 400, "too_long"},
    };
    for (const auto& r : refusals) {
        const auto [got, body] = Ask(port, "/account", r.body);
        EXPECT_EQ(got, r.status) << r.what;
        EXPECT_EQ(body.value("error").toString(), QString::fromLatin1(r.error)) << r.what;
        EXPECT_FALSE(body.contains("coins")) << r.what;
    }

    // Ann sits down; a second login of hers is refused, and her lobby can say why.
    LoopbackClient ann(s.server->Port());
    ASSERT_TRUE(ann.WaitConnected());
    ann.Send(LoginFrame("ann", LobbyTicket(port, "ann")));
    ASSERT_TRUE(s.WaitLog("name=ann kind=login table=1"));
    LoopbackClient again(s.server->Port());
    ASSERT_TRUE(again.WaitConnected());
    again.Send(LoginFrame("ann", LobbyTicket(port, "ann")));
    ASSERT_TRUE(s.WaitLog("event=login_refused"));
    EXPECT_TRUE(s.LogHas("name=ann result=3 why=name_in_use"));
    std::tie(status, answer) = Ask(port, "/account", Who("ann", IssuedKey("ann")));
    ASSERT_EQ(status, 200);
    EXPECT_FALSE(answer.contains("new"));
    EXPECT_EQ(answer.value("last_refusal").toObject().value("why").toString(), "name_in_use");
    EXPECT_EQ(answer.value("seat").toObject().value("table").toInt(), 1);
    EXPECT_EQ(answer.value("wins").toInteger() + answer.value("losses").toInteger(), 0);
    EXPECT_LE(answer.value("coins").toInteger(), 70000);
    // Nobody else's refusal shows: Bob has none.
    std::tie(status, answer) = Ask(port, "/account", Who("bob", IssuedKey("bob")));
    EXPECT_FALSE(answer.contains("last_refusal"));
}

TEST(LobbyInterface, ASeatAtAListedTableByItsNumber) {
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    const int port = s.server->LobbyPort();
    const auto login = [&](LoopbackClient& c, const char* name, const std::string& expected) {
        ASSERT_TRUE(c.WaitConnected());
        c.Send(LoginFrame(name, LobbyTicket(port, name)));
        ASSERT_TRUE(s.WaitLog(std::string("name=") + name + " kind=login " + expected));
    };
    // Ann's table is named (friends only); Cat, who chose none, gets a table of her own.
    ASSERT_EQ(Ask(port, "/seat", Seat("ann", IssuedKey("ann"), "x")).first, 200);
    LoopbackClient ann(s.server->Port()), cat(s.server->Port()), bob(s.server->Port());
    login(ann, "ann", "table=1");
    login(cat, "cat", "table=2");
    const auto seatAt = [](const char* name, int id) {
        return QJsonDocument(
                   QJsonObject{{"name", name}, {"key", QString::fromStdString(IssuedKey(name))}, {"table_id", id}})
            .toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(Ask(port, "/seat", seatAt("bob", 7)).second.value("error").toString(), "no_such_table");
    EXPECT_EQ(Ask(port, "/seat", seatAt("bob", 0)).second.value("error").toString(), "fields");
    // Bob picks Ann's table from the list: without the reservation he would sit with Cat.
    auto [status, answer] = Ask(port, "/seat", seatAt("bob", 1));
    ASSERT_EQ(status, 200);
    EXPECT_EQ(answer.value("table").toString(), "x");
    login(bob, "bob", "table=1");
}

TEST(Links, ASeatedLinkCutOffForNotReadingLeavesNoSeatBehind) {
    ServerOptions o = LiveServer::Quick();
    o.thinkMs = 0;
    o.readyMs = 0;
    o.dealMs = 0;
    o.startSeconds = 0;
    o.coins = 1000000000;  // enough for the thousand hands it takes
    LiveServer s(o);
    ASSERT_TRUE(s.started);
    // A player that reads nothing: Qt takes at most 4 KiB from the kernel, the kernel keeps
    // little more.
    QTcpSocket ann;
    ann.setReadBufferSize(4096);
    ann.connectToHost(QStringLiteral("127.0.0.1"), s.server->Port());
    ASSERT_TRUE(WaitFor([&] { return ann.state() == QAbstractSocket::ConnectedState; }, 5000));
    ann.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    auto send = [&](const PacketFrame& f) {
        if (ann.state() == QAbstractSocket::ConnectedState) ann.write(reinterpret_cast<const char*>(f.data()), 272);
    };
    send(LoginFrame("ann", "k"));
    ASSERT_TRUE(s.WaitLog("event=seat table=1 seat=0 name=ann"));
    // It plays on blindly, ready and giving up every few milliseconds, so hands go on with the
    // bots and what the server sends it piles up, until 4 MiB wait: the server cuts it off.
    QTimer blind;
    QObject::connect(&blind, &QTimer::timeout, [&] {
        send(ReadyFrame(0));
        send(ActionFrame(0, 1, 0));
    });
    blind.start(2);
    const bool cut = s.WaitLog("event=cut_off", 300000);
    blind.stop();
    ASSERT_TRUE(cut) << std::count_if(s.lines.begin(), s.lines.end(), [](const std::string& l) {
        return l.find("event=hand_end") != std::string::npos;
    }) << " hands";
    EXPECT_TRUE(s.LogHas("name=ann reason=not_reading"));
    ASSERT_TRUE(s.WaitLog("event=disconnect"));
    // Cut between hands the seat is given up; during a hand it is held, as for any lost link.
    EXPECT_TRUE(s.LogHas("name=ann why=link_lost") || s.LogHas("event=seat_held table=1 seat=0 name=ann"));
    // No seat points at the link that is gone: the name logs in again (taking back a held seat).
    const PacketFrame reply = FirstAnswer(s.server->Port(), LoginFrame("ann", "k"));
    ASSERT_EQ(TypeOf(reply), msg::Login);
    EXPECT_EQ(Answer(reply), 1);
}

TEST(Reconnect, AHeldSeatComesBackOnlyWithTheVisitsTicket) {
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    o.thinkMs = 400;
    LiveServer s(o);
    const std::string ticket = IssuedTicket("ann");
    const uint16_t tag = SeatHeldDuringAHand(s, "ann", ticket);
    ASSERT_NE(tag, 0);

    // The right tag with someone else's ticket: refused, and the seat stays held.
    LoopbackClient impostor(s.server->Port());
    ASSERT_TRUE(impostor.WaitConnected());
    impostor.Send(ReconnectLoginFrame("ann", IssuedTicket("ben"), tag));
    PacketFrame reply;
    ASSERT_TRUE(impostor.Next(reply, 5000));
    EXPECT_EQ(TypeOf(reply), msg::Login);
    EXPECT_EQ(Answer(reply), 3);
    EXPECT_TRUE(impostor.WaitClosed());
    EXPECT_TRUE(s.LogHas("why=key_mismatch"));
    EXPECT_FALSE(s.LogHas("kind=reconnect"));

    LoopbackClient second(s.server->Port());
    ASSERT_TRUE(second.WaitConnected());
    second.Send(ReconnectLoginFrame("ann", ticket, tag));
    ASSERT_TRUE(second.Next(reply, 5000));
    EXPECT_EQ(TypeOf(reply), msg::ReconnectReply);
    EXPECT_EQ(Answer(reply), 1);
    EXPECT_TRUE(s.WaitLog("kind=reconnect"));
}

// A login recorded on the wire (a proxy on the way, say), replayed: during its visit it cannot
// push the player out, and once the player has left the table it lets nobody in.
TEST(Login, ARecordedLoginIsRefusedDuringItsVisitAndAfterIt) {
    ServerOptions o = LiveServer::Quick();
    o.secret = kSecret;
    o.startSeconds = 30;  // no hand starts: leaving frees the seat at once
    LiveServer s(o);
    const PacketFrame recorded = LoginFrame("ann", IssuedTicket("ann"));
    auto player = std::make_unique<LoopbackClient>(s.server->Port());
    ASSERT_TRUE(player->WaitConnected());
    player->Send(recorded);
    PacketFrame reply;
    ASSERT_TRUE(player->Next(reply, 5000, msg::Login));
    ASSERT_EQ(Answer(reply), 1);

    LoopbackClient during(s.server->Port());
    ASSERT_TRUE(during.WaitConnected());
    during.Send(recorded);
    ASSERT_TRUE(during.Next(reply, 5000, msg::Login));
    EXPECT_EQ(Answer(reply), 3);
    EXPECT_TRUE(during.WaitClosed());
    EXPECT_TRUE(s.LogHas("why=name_in_use"));
    // The player is undisturbed: its link is still there, and nothing took its seat.
    EXPECT_FALSE(player->WaitClosed(500));
    EXPECT_TRUE(player->Connected());
    EXPECT_FALSE(s.LogHas("kind=take_back"));

    player.reset();  // the player leaves
    ASSERT_TRUE(WaitFor([&] { return s.LogHas("event=disconnect"); }, 5000));
    LoopbackClient after(s.server->Port());
    ASSERT_TRUE(after.WaitConnected());
    after.Send(recorded);
    ASSERT_TRUE(after.Next(reply, 5000, msg::Login));
    EXPECT_EQ(Answer(reply), 3);
    EXPECT_TRUE(s.WaitLog("why=ticket_used"));
    EXPECT_EQ(std::count_if(s.lines.begin(), s.lines.end(),
                            [](const std::string& l) { return l.find("kind=login") != std::string::npos; }),
              1);
}

// The program's command line: each case runs sorvik-server and looks at how it ends.
TEST(Program, AddressAndKeyOptions) {
    EnsureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    const QString good = file("good", kSecret + "\n");
    const QString shortFile = file("short", "fifteen-bytes!!");
    const struct {
        const char* what;
        QStringList args;
        int exit;
        const char* err;  // in standard error
        QByteArray out;   // all of standard output, when the run succeeds
    } cases[] = {
        {"issue a key", {"--secret-file", good, "--issue-key", "ann"}, 0, "", KeyFor(kSecret, "ann") + "\n"},
        {"issue a key for a name with a space", {"--secret-file", good, "--issue-key", "a b"}, 2, "--issue-key", {}},
        {"issue a key for a 17-character name",
         {"--secret-file", good, "--issue-key", "abcdefghijklmnopq"},
         2,
         "--issue-key",
         {}},
        {"issue a key without a secret", {"--issue-key", "ann"}, 2, "--issue-key needs --secret-file", {}},
        {"a missing secret file", {"--secret-file", dir.filePath("none")}, 2, "secret file", {}},
        {"a short secret file", {"--secret-file", shortFile}, 2, "at least 16", {}},
        {"a key and a secret", {"--key", "k", "--secret-file", good}, 2, "--key and --secret-file", {}},
        {"a name for an address", {"--listen", "localhost"}, 2, "--listen", {}},
        {"a broken address", {"--listen", "127.0.0.300"}, 2, "--listen", {}},
        {"no links at all", {"--max-connections", "0"}, 2, "--max-connections", {}},
        {"no links from an address", {"--max-per-address", "0"}, 2, "--max-per-address", {}},
    };
    for (const auto& c : cases) {
        QProcess server;
        server.start(QStringLiteral(SORVIK_SERVER_PATH), c.args);
        ASSERT_TRUE(server.waitForFinished(10000)) << c.what;
        const QByteArray err = server.readAllStandardError();
        const QByteArray out = server.readAllStandardOutput();
        EXPECT_EQ(server.exitCode(), c.exit) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << c.what << ": " << err.toStdString();
        EXPECT_FALSE(err.contains("event=listening")) << c.what;
        EXPECT_FALSE(err.contains(kSecret)) << c.what;
        EXPECT_FALSE(err.contains("fifteen-bytes!!")) << c.what;
        if (c.exit == 0)
            EXPECT_EQ(out, c.out) << c.what;
        else
            EXPECT_FALSE(out.contains(KeyFor(kSecret, "ann"))) << c.what;
    }
}

TEST(Program, ListensOnTheAddressItIsGiven) {
    ServerProcess server({"--listen", "127.0.0.5", "--bots", "3"});
    ASSERT_TRUE(server.Started()) << server.Stderr().toStdString();
    EXPECT_EQ(server.Host(), "127.0.0.5");
    LoopbackClient client(server.Port(), QStringLiteral("127.0.0.5"));
    ASSERT_TRUE(client.WaitConnected());
    client.Send(LoginFrame("ann", "k"));
    PacketFrame reply;
    ASSERT_TRUE(client.Next(reply, 5000, msg::Login));
    EXPECT_EQ(Answer(reply), 1);
    // Only there: the same port on 127.0.0.1 has no listener.
    LoopbackClient elsewhere(server.Port());
    EXPECT_FALSE(elsewhere.WaitConnected(30000));  // refused, not timed out
}

}  // namespace
}  // namespace sorvik::server
