// No person receives a card it is not entitled to: many hands with two people acting at
// random (bad frames included) and two bots, every frame checked as it arrives against
// the cards the table dealt.

#include <gtest/gtest.h>

#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

// Counters for each case the check meets. One instance is shared across every seed, so the test's
// final checks can require that each branch of `Check` ran at least once.
struct Seen {
    int ownLooks = 0, othersLooks = 0;
    // `finalCompares` counts compares with `next == 0`, which end the hand and are shown to every
    // recipient. `comparesShown` counts mid-hand compares delivered to one of the two compared
    // seats. `comparesHidden` counts those delivered to a bystander.
    int comparesShown = 0, comparesHidden = 0, finalCompares = 0;
    // Counts stake updates that name seats in their first shown entry, meaning the remaining hands
    // were opened.
    int opens = 0;
};

// Holds references to the table and the counters without owning them; both must outlive the check.
// The dealt cards are read from the table's current hand at the moment each frame is delivered.
class PrivacyCheck {
public:
    PrivacyCheck(const Table& table, Seen& seen) : table_(table), seen_(seen) {}

    // `recipient` is the seat index of the person receiving `f`. The test calls this for each
    // frame before that person's random reaction, so nothing is missed.
    void Check(const PacketFrame& f, int recipient) {
        // Nothing of a hand's cards travels in the other frames of a hand, nor in a turn
        // update's bytes outside its fields.
        EXPECT_TRUE(TypeOf(f) != msg::GameStart || SaysOnlyItsFields<protocol::GameStart>(f));
        EXPECT_TRUE(TypeOf(f) != msg::ReadyNotice || SaysOnlyItsFields<protocol::ReadyNotice>(f));
        EXPECT_TRUE(TypeOf(f) != msg::GameResult || SaysOnlyItsFields<protocol::GameResult>(f));
        // Only turn updates are allowed to carry cards, so every other frame type stops after the
        // field checks.
        if (TypeOf(f) != msg::TurnUpdate) return;
        EXPECT_TRUE(SaysOnlyItsFields<protocol::TurnUpdate>(f));
        const protocol::TurnUpdate t = As<protocol::TurnUpdate>(f);
        // If there is no current hand, `ASSERT_NE` returns from `Check` and skips all the card
        // comparisons below.
        const Hand* h = table_.CurrentHand();
        ASSERT_NE(h, nullptr);
        const int actor = SeatOfBit(t.actor);
        switch (t.action) {
            // A look reveals the cards to the looker only, in the first entry, with entries 1 to 3
            // empty. Every other recipient gets all four entries empty.
            case kLook:
                if (recipient == actor) {
                    ++seen_.ownLooks;
                    ExpectCards(t.shown[0], h->Cards(actor));
                    EXPECT_TRUE(NoneShown(t, 1));
                } else {
                    ++seen_.othersLooks;
                    EXPECT_TRUE(NoneShown(t, 0));
                }
                return;
            case kCompare: {
                // The first two entries name the compared seats for every recipient, bystanders
                // included. Only the cards are withheld from bystanders.
                const int w = SeatOfBit(t.shown[0].seat), l = SeatOfBit(t.shown[1].seat);
                ASSERT_GE(w, 0);
                ASSERT_GE(l, 0);
                EXPECT_TRUE(w == actor || l == actor);
                // With no one left to act, the compare settled the hand, so both hands go to
                // everyone. Otherwise only the two compared players see both hands.
                const bool ends = t.next == 0;
                if (ends || recipient == w || recipient == l) {
                    ends ? ++seen_.finalCompares : ++seen_.comparesShown;
                    ExpectCards(t.shown[0], h->Cards(w));
                    ExpectCards(t.shown[1], h->Cards(l));
                } else {
                    ++seen_.comparesHidden;
                    // Checked on the raw frame: entries 0 and 1 keep their seats but carry no card
                    // codes.
                    EXPECT_TRUE(NoCardsShown(f, 0, 1));
                }
                // Entries 2 and 3 stay empty in every compare.
                EXPECT_TRUE(NoneShown(t, 2));
                return;
            }
            case kStake:
                // A stake that names seats opened the hand; the low `potLimit` set in the test
                // makes this frequent.
                if (t.shown[0].seat != 0) {
                    ++seen_.opens;
                    EXPECT_EQ(t.next, 0);
                    int shown = 0;
                    // Each named entry must be a still-active seat with its dealt cards, and each
                    // unnamed entry must be all zero. The count must equal `ActiveCount`, so no
                    // active hand is left out and no folded hand is shown.
                    for (const protocol::TurnUpdate::Shown& hand : t.shown) {
                        if (hand.seat == 0) {
                            EXPECT_EQ(hand, protocol::TurnUpdate::Shown{});
                            continue;
                        }
                        const int s = SeatOfBit(hand.seat);
                        ASSERT_GE(s, 0);
                        EXPECT_TRUE(h->Active(s)) << "an opened hand must still be in";
                        ExpectCards(hand, h->Cards(s));
                        ++shown;
                    }
                    EXPECT_EQ(shown, h->ActiveCount());
                    return;
                }
                // A plain stake, with nothing shown, is checked by the default case.
                [[fallthrough]];
            default: EXPECT_TRUE(NoneShown(t, 0)) << "code " << int(t.action);
        }
    }

private:
    // The shown entries from `from` on are empty: no seat, no card.
    static bool NoneShown(const protocol::TurnUpdate& t, int from) {
        // Four entries, one per seat; `from == 0` checks them all.
        for (int k = from; k < 4; ++k)
            if (t.shown[k] != protocol::TurnUpdate::Shown{}) return false;
        return true;
    }
    // Compares the three codes position by position, so the dealt order must be kept as well as
    // the set of cards.
    static void ExpectCards(const protocol::TurnUpdate::Shown& shown, const Hand3& cards) {
        for (int d = 0; d < 3; ++d) EXPECT_EQ(shown.cards[d], cards[d].Code());
    }
    const Table& table_;
    Seen& seen_;
};

// Acts on its own turns: mostly what the mask allows, sometimes nonsense; gets ready
// after each settlement; now and then acts out of turn.
void PlayAtRandom(TableRig& rig, int seat, Rng& rng) {
    // Replaces the sink's handler. `rig` and `rng` are captured by reference and must outlive the
    // scheduled sends.
    rig.Sink(seat).onFrame = [&rig, seat, &rng](const PacketFrame& f) {
        if (TypeOf(f) == msg::GameResult && As<protocol::GameResult>(f).seat == 8) {
            rig.sched.After(200 + rng.Below(3000), [&rig, seat] { rig.Send(seat, ReadyFrame(seat)); });
            return;
        }
        if (TypeOf(f) != msg::TurnUpdate) return;
        const protocol::TurnUpdate turn = As<protocol::TurnUpdate>(f);
        if (turn.next != SeatBit(seat)) {
            if (rng.Percent(3))
                rig.sched.After(rng.Below(500), [&rig, seat] { rig.Send(seat, ActionFrame(seat, kStake, 10)); });
            return;
        }
        // Each choice below is taken only if the mask offers it; otherwise the roll falls on to
        // the next band. For example, roll 20 with no look offered becomes a compare if compare is
        // offered, else a stake.
        const uint8_t mask = turn.offer;
        const int stake = turn.stake;
        PacketFrame a;
        const uint32_t roll = rng.Below(100);
        if (roll < 8) {
            a = ActionFrame(seat, uint8_t(rng.Below(256)), int(rng.Below(256)));
        } else if (roll < 18) {
            a = ActionFrame(seat, kGiveUp, 0);
        } else if (roll < 45 && (mask & kLook)) {
            a = ActionFrame(seat, kLook, 0);
        } else if (roll < 70 && (mask & kCompare)) {
            // The target is one of four seat bits, possibly the sender's own or an empty seat.
            a = ActionFrame(seat, kCompare, int(1u << rng.Below(4)));
        } else {
            a = ActionFrame(seat, kStake, stake + 10 * int(rng.Below(6)));
        }
        // `a` is captured by value, so the delayed send carries this frame.
        rig.sched.After(100 + rng.Below(2000), [&rig, seat, a] { rig.Send(seat, a); });
    };
}

TEST(CardPrivacy, NoPersonReceivesCardsItIsNotEntitledTo) {
    Seen seen;
    int hands = 0;
    // Six seeds of at least 60 settled hands each give the 360 hands required below.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Rules rules;
        // `seed % 4` for seeds 1 to 6 gives limits 200, 250, 300, 150, 200, 250.
        rules.potLimit = 150 + 50 * int(seed % 4);  // low enough to open hands often
        TableOptions options;
        options.thinkMs = 300;
        options.botCoins = int64_t(1) << 40;
        TableRig rig(2, seed, options, rules);
        Rng rng(seed * 977);
        PrivacyCheck check(*rig.table, seen);
        rig.SeatPerson("alice", int64_t(1) << 40);
        rig.SeatPerson("bob", int64_t(1) << 40);
        for (int s : {0, 1}) {
            PlayAtRandom(rig, s, rng);
            auto play = rig.Sink(s).onFrame;
            // The check runs before `play`, so each frame is verified before the player reacts to
            // it. `play` is copied into the new handler.
            rig.Sink(s).onFrame = [&check, s, play](const PacketFrame& f) {
                check.Check(f, s);
                play(f);
            };
        }
        // Bots rich enough to play on: a table that ended would stop the run early.
        ASSERT_TRUE(AdvanceUntil(
            rig.sched, [&] { return rig.host.settled >= 60; }, int64_t(4) * 3600 * 1000, 500))
            << "seed " << seed << " settled " << rig.host.settled << " state " << TableStateName(rig.table->State());
        hands += rig.host.settled;
    }
    EXPECT_GE(hands, 360);
    // Every case of the rule was met.
    EXPECT_GT(seen.ownLooks, 0);
    EXPECT_GT(seen.othersLooks, 0);
    EXPECT_GT(seen.comparesShown, 0);
    EXPECT_GT(seen.comparesHidden, 0);
    EXPECT_GT(seen.finalCompares, 0);
    EXPECT_GT(seen.opens, 0);
}

}  // namespace
}  // namespace sorvik::server
