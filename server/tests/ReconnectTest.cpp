// A seat held through a lost link: the reconnecting client gets the reply, exactly the
// frames it missed, and the turn offer; the game itself does not notice the drop.

#include <gtest/gtest.h>

#include <algorithm>

#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

constexpr uint64_t kSeed = 21;

struct Visit {
    std::vector<PacketFrame> before;  // frames on the first link
    std::vector<PacketFrame> after;   // frames on the second link
    size_t burst = 0;                 // frames the reconnect itself sent on the second link
    bool offerExpected = false;       // the hand was running at the reconnect
    int current = -1;                 // the player to act at the reconnect
    int64_t lookAt = -1, endAt = -1;  // when alice looked, when hand 1 was settled
};

// Alice (seat 0) with three bots. She looks at her first offer, then never acts again
// (the server gives up for her), and gets ready after the settlement. Her link drops at
// `dropAt` and comes back at `backAt` (never when negative): with a reconnect, or with a fresh
// login of a client started again (`fresh`).
Visit Play(bool looks, int64_t dropAt, int64_t backAt, bool fresh = false) {
    TableRig rig(1, kSeed);
    RecordingSink second;
    second.clock = &rig.sched;
    Visit run;
    bool connected = true, looked = false;
    auto react = [&](const PacketFrame& f) {
        const auto turn = protocol::TurnUpdate::Decode(f);
        const auto result = protocol::GameResult::Decode(f);
        if (turn && turn->action == kLook && turn->actor == 1) run.lookAt = rig.sched.NowMs();
        if (result && result->seat == 8 && run.endAt < 0) run.endAt = rig.sched.NowMs();
        if (looks && !looked && turn && turn->next == 1) {
            looked = true;
            rig.sched.After(200, [&] {
                if (connected) rig.Send(0, ActionFrame(0, kLook, 0));
            });
        }
    };
    rig.SeatPerson("alice");
    rig.Sink(0).onFrame = react;
    second.onFrame = react;
    rig.Send(0, ReadyFrame(0));
    if (dropAt >= 0)
        rig.sched.After(dropAt - rig.sched.NowMs(), [&] {
            connected = false;
            rig.table->OnLinkLost(0, &rig.Sink(0));
        });
    if (backAt >= 0)
        rig.sched.After(backAt - rig.sched.NowMs(), [&] {
            const Hand* h = rig.table->CurrentHand();
            run.offerExpected = h && rig.table->HandBegun() && !h->Over();
            run.current = h ? h->Current() : -1;
            EXPECT_EQ(rig.table->HeldSeat("alice", 100), 0);
            EXPECT_EQ(rig.table->HeldSeatOf("alice"), 0);
            if (fresh)
                rig.table->TakeOver(0, &second, 200);
            else
                rig.table->Reconnect(0, &second);
            run.burst = second.frames.size();
            connected = true;
        });
    rig.sched.Advance(150000);
    run.before = rig.Sink(0).frames;
    run.after = second.frames;
    return run;
}

// The frames up to and including the fourth result of the first hand.
std::vector<PacketFrame> FirstHand(const std::vector<PacketFrame>& frames) {
    std::vector<PacketFrame> out;
    int results = 0;
    for (const PacketFrame& f : frames) {
        out.push_back(f);
        if (TypeOf(f) == msg::GameResult && ++results == 4) break;
    }
    return out;
}

TEST(Reconnect, ReplayHasEveryMissedFrameOnce) {
    const Visit reference = Play(true, -1, -1);
    const Visit quiet = Play(false, -1, -1);
    ASSERT_GT(reference.lookAt, 0);
    ASSERT_GT(reference.endAt, reference.lookAt);
    const int64_t start = 5000;  // the bots are ready and alice too: the hand starts
    struct Case {
        const char* name;
        bool looks;
        int64_t dropAt, backAt;
        const Visit* ref;
    };
    const Case cases[] = {
        {"back during her own turn", true, reference.lookAt + 100, reference.lookAt + 5000, &reference},
        {"back after the server gave up for her", true, reference.lookAt + 100, reference.lookAt + 31000, &reference},
        {"back after the hand was settled", true, reference.lookAt + 100, reference.endAt + 1000, &reference},
        {"dropped during the deal", false, start + 1000, start + 2500, &quiet},
        {"dropped during the deal, back later", false, start + 1000, quiet.endAt - 1, &quiet},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.backAt - c.dropAt, 70000) << c.name << ": inside the hold";
        const Visit run = Play(c.looks, c.dropAt, c.backAt);
        ASSERT_FALSE(run.after.empty()) << c.name;
        EXPECT_TRUE(As<protocol::ReconnectReply>(run.after[0]).accepted) << c.name;
        std::vector<PacketFrame> joined = run.before;
        size_t replayEnd = run.burst;
        if (run.offerExpected) {
            // The burst ends with a turn offer naming the player to act.
            const PacketFrame& offer = run.after[run.burst - 1];
            EXPECT_EQ(TypeOf(offer), msg::TurnUpdate) << c.name;
            EXPECT_EQ(As<protocol::TurnUpdate>(offer).action, protocol::TurnUpdate::Offer) << c.name;
            EXPECT_EQ(As<protocol::TurnUpdate>(offer).next, SeatBit(run.current)) << c.name;
            replayEnd = run.burst - 1;
        }
        joined.insert(joined.end(), run.after.begin() + 1, run.after.begin() + long(replayEnd));
        joined.insert(joined.end(), run.after.begin() + long(run.burst), run.after.end());
        const auto expected = FirstHand(c.ref->before);
        const auto got = FirstHand(joined);
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i]) << c.name << ": frame " << i << " type " << int(TypeOf(got[i]));
    }
}

TEST(Reconnect, AClientStartedAgainTakesTheHeldSeatAndIsShownTheHandFromItsStart) {
    const Visit reference = Play(true, -1, -1);
    const Visit quiet = Play(false, -1, -1);
    ASSERT_GT(reference.lookAt, 0);
    const int64_t start = 5000;
    struct Case {
        const char* name;
        bool looks;
        int64_t dropAt, backAt;
        const Visit* ref;
    };
    const Case cases[] = {
        {"back during her own turn", true, reference.lookAt + 100, reference.lookAt + 5000, &reference},
        {"back after the server gave up for her", true, reference.lookAt + 100, reference.lookAt + 31000, &reference},
        {"dropped during the deal", false, start + 1000, start + 2500, &quiet},
    };
    auto fromGameStart = [](const std::vector<PacketFrame>& frames) {
        auto it = std::find_if(frames.begin(), frames.end(),
                               [](const PacketFrame& f) { return TypeOf(f) == msg::GameStart; });
        return std::vector<PacketFrame>(it, frames.end());
    };
    for (const Case& c : cases) {
        const Visit run = Play(c.looks, c.dropAt, c.backAt, true);
        // The new client is described the table, its own seat first, as at a first login.
        ASSERT_GE(run.burst, run.offerExpected ? 7u : 6u) << c.name;
        // Its message lines end on its return.
        const PacketFrame& back = run.after[run.burst - 1];
        EXPECT_EQ(TypeOf(back), msg::Chat) << c.name;
        EXPECT_EQ(As<protocol::Chat>(back).text, QString::fromUtf8("您已回到牌桌")) << c.name;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(As<protocol::UserInfo>(run.after[i]).receiver, 1) << c.name;
        }
        EXPECT_EQ(As<protocol::UserInfo>(run.after[0]).described, 1) << c.name;
        EXPECT_EQ(TypeOf(run.after[4]), msg::GameStart) << c.name;
        // Then the hand from its start, the turn offer once turns have begun, and the rest of
        // the hand: together the hand exactly as a client that never dropped saw it.
        size_t replayEnd = run.burst - 1;
        if (run.offerExpected) {
            const PacketFrame& offer = run.after[run.burst - 2];
            EXPECT_EQ(TypeOf(offer), msg::TurnUpdate) << c.name;
            EXPECT_EQ(As<protocol::TurnUpdate>(offer).action, protocol::TurnUpdate::Offer) << c.name;
            EXPECT_EQ(As<protocol::TurnUpdate>(offer).next, SeatBit(run.current)) << c.name;
            replayEnd = run.burst - 2;
        }
        std::vector<PacketFrame> seen(run.after.begin() + 4, run.after.begin() + long(replayEnd));
        seen.insert(seen.end(), run.after.begin() + long(run.burst), run.after.end());
        const auto expected = fromGameStart(FirstHand(c.ref->before));
        const auto got = FirstHand(seen);
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i]) << c.name << ": frame " << i << " type " << int(TypeOf(got[i]));
    }
}

TEST(Reconnect, AClientStartedAgainBetweenHandsSeesTheSettledCoins) {
    const Visit reference = Play(true, -1, -1);
    ASSERT_GT(reference.endAt, 0);
    const Visit run = Play(true, reference.lookAt + 100, reference.endAt + 1000, true);
    ASSERT_GE(run.after.size(), 4u);
    const PacketFrame& own = run.after[0];
    EXPECT_EQ(TypeOf(own), msg::UserInfo);
    EXPECT_EQ(As<protocol::UserInfo>(own).described, 1);
    // The coins of her profile are those the first hand left her with.
    int64_t lost = 0;
    for (const PacketFrame& r : FirstHand(reference.before))
        if (const auto result = protocol::GameResult::Decode(r); result && result->seat == 1)
            lost = int64_t(result->final);
    EXPECT_GT(lost, 0);
    EXPECT_EQ(int64_t(As<protocol::UserInfo>(own).coins), 500000 - lost);
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(TypeOf(run.after[i]), msg::GameStart);
}

TEST(Reconnect, OnlyTheHeldSeatWithItsTagIsTaken) {
    TableRig rig(1, kSeed);
    rig.SeatPerson("alice");
    rig.Send(0, ReadyFrame(0));
    rig.sched.Advance(6000);
    ASSERT_EQ(rig.table->State(), TableState::Playing);
    EXPECT_EQ(rig.table->HeldSeat("alice", 100), -1);  // connected: nothing held
    rig.table->OnLinkLost(0, &rig.Sink(0));
    EXPECT_EQ(rig.table->HeldSeat("alice", 100), 0);
    EXPECT_EQ(rig.table->HeldSeat("alice", 101), -1);
    EXPECT_EQ(rig.table->HeldSeat("bob", 100), -1);
    rig.sched.Advance(70000);
    EXPECT_EQ(rig.table->HeldSeat("alice", 100), -1);  // the hold ran out
    EXPECT_TRUE(rig.LogHas("why=hold_expired"));
}

}  // namespace
}  // namespace sorvik::server
