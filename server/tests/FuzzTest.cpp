// The server takes a fuzzed stream from several clients (random frames, random chunking,
// links that drop and come back with real or made-up tags, operator commands) and is still
// serving afterwards. Meant to run under AddressSanitizer and UBSan as well.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "Server.h"
#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

PacketFrame RandomFrame(Rng& rng, int seat, const std::string& name, uint16_t tag) {
    PacketFrame f{};
    switch (rng.Below(12)) {
        case 0:  // noise
            return Noise([&] { return rng.Next(); });
        case 1: {  // a known type with noise
            static const uint8_t kTypes[] = {0, 7, 16, 18, 19, 24, 29, 1, 6, 9, 255};
            f = Noise([&] { return rng.Next(); });
            return Retyped(f, kTypes[rng.Below(sizeof kTypes)]);
        }
        case 2:
        case 3:
        case 4:  // an action, sometimes with a wrong seat, code or amount
            return ActionFrame(rng.Percent(80) ? seat : int(rng.Below(5)), uint8_t(1u << rng.Below(5)),
                               int(rng.Below(256)));
        case 5: return ReadyFrame(seat);
        case 6: return rng.Percent(20) ? LeaveFrame(seat) : ReadyFrame(seat);
        case 7: {
            std::string text;
            for (int i = int(rng.Below(220)); i > 0; --i) text += char(1 + rng.Below(255));
            return ChatNoiseTail(ChatFrame(seat, uint8_t(rng.Below(256)), text), [&] { return rng.Next(); });
        }
        case 8: return protocol::KeepAlive{SeatBit(seat)}.Encode();
        case 9: return f;  // all zero
        case 10: return LoginFrame(name, "k");
        default: return ReconnectLoginFrame(name, "k", rng.Percent(50) ? tag : uint16_t(rng.Next()));
    }
}

struct FuzzClient {
    std::unique_ptr<LoopbackClient> link;
    std::string name;
    uint16_t tag = 0;
    size_t seen = 0;
};

class Fuzz : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Fuzz, ServerSurvivesRandomStreams) {
    EnsureApp();
    ServerOptions o;
    o.port = 0;
    o.bots = 2;  // two people per table, so tables end and refill
    o.seed = 4;
    o.thinkMs = 5;
    o.readyMs = 5;
    o.dealMs = 5;
    o.startSeconds = 0;
    o.turnSeconds = 1;
    // Virtual time, moved on by the stream itself (a quarter second every eight frames), so
    // that how many hands and reconnects it reaches does not depend on the machine's speed.
    VirtualScheduler sched;
    Logger log;
    int64_t lines = 0, reconnects = 0, hands = 0;
    log.SetSink([&](const std::string& line) {
        ++lines;
        reconnects += line.find("kind=reconnect") != std::string::npos;
        hands += line.find("event=hand_end") != std::string::npos;
    });
    Server server(o, sched, log);
    ASSERT_TRUE(server.Listen());

    Rng rng(GetParam());
    std::vector<FuzzClient> clients(6);
    auto reconnect = [&](FuzzClient& c, bool marked) {
        c.link = std::make_unique<LoopbackClient>(server.Port());
        c.link->WaitConnected(2000);
        c.seen = 0;
        const PacketFrame login = marked ? ReconnectLoginFrame(c.name, "k", c.tag) : LoginFrame(c.name, "k");
        if (rng.Percent(85)) c.link->Send(login, {int(rng.Below(272))});
    };
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i].name = "fuzz" + std::to_string(i);
        reconnect(clients[i], false);
    }

    int frames = 0;
    while (frames < 6000) {
        FuzzClient& c = clients[rng.Below(uint32_t(clients.size()))];
        // The tag as the client keeps it: from the last frame that carries one.
        for (; c.seen < c.link->received.size(); ++c.seen) {
            const PacketFrame& f = c.link->received[c.seen];
            if (TypeOf(f) != msg::ReconnectReply) c.tag = SessionTagOf(f);
        }
        const uint32_t roll = rng.Below(1000);
        if (roll < 15 || !c.link->Connected()) {
            c.link->Close();
            reconnect(c, rng.Percent(70));
            continue;
        }
        if (roll < 20) {
            // Part of a frame, then the link drops.
            PacketFrame f = RandomFrame(rng, 0, c.name, c.tag);
            c.link->SendBytes(QByteArray(reinterpret_cast<const char*>(f.data()), int(1 + rng.Below(271))));
            c.link->Close();
            reconnect(c, true);
            continue;
        }
        if (roll < 24) {
            static const char* const kCommands[] = {"tables",     "notice 1 维护", "notice 2 x",
                                                    "kick fuzz1", "kick nobody",   "notice",
                                                    "help",       "bogus 1 2",     "notice 99 a"};
            server.Command(QString::fromUtf8(kCommands[rng.Below(std::size(kCommands))]));
            continue;
        }
        const int seat = int(rng.Below(4));
        const PacketFrame f = RandomFrame(rng, seat, c.name, c.tag);
        std::vector<int> chunks;
        for (int left = 272; left > 0 && rng.Percent(60);) {
            const int n = 1 + int(rng.Below(uint32_t(left)));
            chunks.push_back(n);
            left -= n;
        }
        c.link->Send(f, chunks);
        ++frames;
        if (frames % 8 == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            sched.Advance(250);
        }
    }
    // What is still on its way is read, and the tables' clocks run on a little.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sched.Advance(5000);
    EXPECT_GT(lines, 1000);
    // The stream reached the deep paths too: hands played to the end, held seats taken back.
    EXPECT_GT(hands, 0);
    EXPECT_GT(reconnects, 0);

    // Still serving: once the held seats have lapsed, a well-behaved newcomer logs in, is
    // seated and described (waiting for a hand in progress to end, if it must).
    for (FuzzClient& c : clients) c.link->Close();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sched.Advance(80000);
    LoopbackClient fresh(server.Port());
    ASSERT_TRUE(fresh.WaitConnected());
    fresh.Send(LoginFrame("afterwards", "k"));
    auto described = [&] {
        for (const PacketFrame& f : fresh.received)
            if (TypeOf(f) == msg::UserInfo && As<protocol::UserInfo>(f).account == "afterwards") return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            sched.Advance(100);
            return described();
        },
        30000));
    const auto reply = std::find_if(fresh.received.begin(), fresh.received.end(),
                                    [](const PacketFrame& f) { return TypeOf(f) == msg::Login; });
    ASSERT_NE(reply, fresh.received.end());
    EXPECT_EQ(As<protocol::LoginReply>(*reply).result, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Fuzz, ::testing::Values(20240607u, 11u, 977u));

}  // namespace
}  // namespace sorvik::server
