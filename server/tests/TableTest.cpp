// A table on virtual time: seating, readiness, the frames of a hand and their layout, the
// answers to bad actions, the turn limit, chat, and the ways a table ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Support.h"
#include "protocol/Gbk.h"

namespace sorvik::server {
namespace {

using namespace test;

// The signed coin change for one result row: final counts as a gain when gained is 1 and as a loss
// otherwise. A loser with a final of 1000 gives -1000.
int64_t Signed(const PacketFrame& f) {
    const protocol::GameResult r = As<protocol::GameResult>(f);
    return r.gained == 1 ? int64_t(r.final) : -int64_t(r.final);
}

TEST(TableSeating, ProfilesAsTheClientDecodesThem) {
    TableRig rig(2);
    // TableRig(2) leaves seats 0 and 1 to people, so the first person gets seat 0.
    const int a = rig.SeatPerson("alice");
    ASSERT_EQ(a, 0);
    // Alice is described first, then the two bots; everything names her own seat in byte 6.
    // Alone at a table that needs another person, she is told so on her message lines.
    const auto& first = rig.Sink(a).frames;
    // Before Bob comes, Alice has exactly four frames: the first describes her, and the fourth is
    // the table's chat line.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(As<protocol::UserInfo>(first[0]).described, SeatBit(a));
    const protocol::Chat waiting = As<protocol::Chat>(first[3]);
    EXPECT_EQ(waiting.sender, 0);  // a line from the table itself, no sender seat
    EXPECT_EQ(waiting.text, QString::fromUtf8("等待其他玩家入座（还差1人）"));
    // Bob fills the second seat for people, which takes the table from waiting to Between.
    const int b = rig.SeatPerson("bob");
    ASSERT_EQ(b, 1);
    // Each person now holds four profiles, one per seat.
    ASSERT_EQ(OfType(rig.Sink(a).frames, msg::UserInfo).size(), 4u);  // bob's profile reached alice
    ASSERT_EQ(OfType(rig.Sink(b).frames, msg::UserInfo).size(), 4u);
    EXPECT_EQ(As<protocol::UserInfo>(rig.Sink(b).frames[0]).described, SeatBit(b));
    EXPECT_EQ(rig.table->State(), TableState::Between);
    // The table is full now, and both read so after the line that said it was waiting.
    for (int s : {a, b}) {
        const PacketFrame& last = rig.Sink(s).frames.back();
        EXPECT_EQ(As<protocol::Chat>(last).text, QString::fromUtf8("玩家已到齐，牌局即将开始"));
    }

    // Every profile a person receives is checked against that seat's Profile on the table.
    // Together the described seats must be the bits 1, 2, 4 and 8, once each, with four different
    // accounts.
    for (int receiver : {a, b}) {
        std::set<uint8_t> described;
        std::set<QString> accounts;
        for (const PacketFrame& f : OfType(rig.Sink(receiver).frames, msg::UserInfo)) {
            const auto p = protocol::UserInfo::Decode(f);
            ASSERT_TRUE(p) << p.reason;
            EXPECT_EQ(p->receiver, SeatBit(receiver));
            described.insert(p->described);
            const Profile* truth = rig.table->SeatProfile(SeatOfBit(p->described));
            ASSERT_NE(truth, nullptr);
            EXPECT_EQ(p->nick, truth->nick);
            EXPECT_EQ(p->account.toStdString(), truth->account);
            accounts.insert(p->account);
            // m1..m10 or w1..w10, and the sex to match.
            const std::string face = p->face.toStdString();
            ASSERT_GE(face.size(), 2u);
            EXPECT_TRUE(face[0] == 'm' || face[0] == 'w') << face;
            // stoi reads the digits after the letter. A face of a single letter would already have
            // failed the size check above.
            const int n = std::stoi(face.substr(1));
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 10);
            EXPECT_EQ(p->male, face[0] == 'm');
            // The paired fields hold double-byte characters only.
            for (const QString& paired : {p->location, p->levelTitle, p->title})
                for (QChar ch : paired) EXPECT_FALSE(gbk::IsSingleByte(ch)) << paired.toStdString();
            EXPECT_FALSE(p->location.isEmpty());
            EXPECT_FALSE(p->title.isEmpty());
            // The level title is derived from the profile's points, so it changes whenever the
            // points do.
            EXPECT_EQ(p->levelTitle, LevelTitle(LevelForPoints(truth->points)));
            EXPECT_EQ(int64_t(p->coins), truth->coins);
            EXPECT_EQ(p->credit, 100u);
            EXPECT_FALSE(p->ready);
        }
        EXPECT_EQ(described, (std::set<uint8_t>{1, 2, 4, 8}));
        EXPECT_EQ(accounts.size(), 4u);
    }
}

TEST(TableSeating, APersonTakesABotsSeatBetweenHandsAndWaitsOutAHand) {
    // With one person and maxBots 3, the table opens with three bots and may keep three at most.
    TableRig rig(1, 9, {}, {}, 3);  // alice with three bots
    const int a = rig.SeatPerson("alice");
    EXPECT_EQ(rig.table->State(), TableState::Between);
    EXPECT_EQ(rig.table->People(), 1);
    // Bob comes before the first hand: a bot gives its seat up at once.
    const int b = rig.SeatPerson("bob");
    ASSERT_GT(b, 0);
    const PacketFrame* quit = LastOfType(rig.Sink(a).frames, msg::UserQuit);
    ASSERT_NE(quit, nullptr);
    // The bot that quit has the account "bot-1-" followed by its seat plus one: seat 1 gives
    // bot-1-2.
    EXPECT_EQ(As<protocol::UserQuit>(*quit).account, "bot-1-" + QString::number(b + 1));
    const PacketFrame* info = LastOfType(rig.Sink(a).frames, msg::UserInfo);
    EXPECT_EQ(As<protocol::UserInfo>(*info).account, "bob");
    EXPECT_EQ(As<protocol::UserInfo>(*info).described, SeatBit(b));
    // Three bots, minus the one that gave its seat up.
    EXPECT_EQ(rig.table->Bots(), 2);
    EXPECT_EQ(OfType(rig.Sink(b).frames, msg::UserInfo).size(), 4u);

    // Carol comes during a hand: she is told she will sit when it ends, and sits then.
    rig.Send(a, ReadyFrame(a));
    rig.Send(b, ReadyFrame(b));
    // Both people ready, and with the bots' own readiness a hand starts within a minute of virtual
    // time.
    ASSERT_TRUE(AdvanceUntil(
        rig.sched, [&] { return rig.table->State() == TableState::Playing; }, 60000));
    // During play Carol gets no seat: SeatPerson returns -1 and her sink becomes rig.waiting, yet
    // People() already counts her.
    EXPECT_EQ(rig.SeatPerson("carol"), -1);
    RecordingSink& carol = *rig.waiting;
    ASSERT_EQ(carol.frames.size(), 1u);
    EXPECT_EQ(As<protocol::Chat>(carol.frames[0]).text, QString::fromUtf8("本局结束后为您入座，请稍候"));
    EXPECT_EQ(rig.table->People(), 3);
    // The host's SeatAssigned call marks Carol sitting down. Up to ten virtual minutes are allowed
    // for the hand to finish.
    ASSERT_TRUE(AdvanceUntil(
        rig.sched, [&] { return !rig.host.assigned.empty(); }, 600000));
    EXPECT_EQ(rig.host.assigned[0].first, &carol);
    const int c = rig.host.assigned[0].second;
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Alice saw the hand settled, then the bot go and carol come.
    const auto& seen = rig.Sink(a).frames;
    // Both searches run backwards, so with reverse iterators carolInfo < lastResult means Carol's
    // profile lies nearer the end, after the last result.
    const auto lastResult =
        std::find_if(seen.rbegin(), seen.rend(), [](const PacketFrame& f) { return TypeOf(f) == msg::GameResult; });
    const auto carolInfo = std::find_if(seen.rbegin(), seen.rend(), [](const PacketFrame& f) {
        return TypeOf(f) == msg::UserInfo && As<protocol::UserInfo>(f).account == "carol";
    });
    ASSERT_NE(carolInfo, seen.rend());
    EXPECT_LT(carolInfo, lastResult);  // later in arrival order
    EXPECT_EQ(OfType(carol.frames, msg::UserInfo).size(), 4u);
    // Carol sits after the settlement, so no result of the hand she waited out reaches her.
    EXPECT_EQ(OfType(carol.frames, msg::GameResult).size(), 0u);
    EXPECT_EQ(rig.table->Bots(), 1);
    EXPECT_EQ(rig.table->State(), TableState::Between);
    EXPECT_TRUE(rig.table->HasRoom());
    // Dave takes the last bot's seat; his seat number is not checked here.
    rig.SeatPerson("dave");
    EXPECT_FALSE(rig.table->HasRoom());  // four people: no room for a fifth
}

// In the first case Alice readies after the bots, and the hand starts at 5000 ms. In the second
// she never does, and the countdown starts it at 15000 ms.
TEST(TableStart, ReadyFramesOrTheCountdownStartTheHand) {
    struct Case {
        bool personReady;
        int64_t startAt;
    };
    for (const Case& c : {Case{true, 5000}, Case{false, 15000}}) {
        TableRig rig(1);
        const int a = rig.SeatPerson("alice");
        // One ms short of the bots' ready delay, no ready notice has arrived.
        rig.sched.Advance(4999);
        EXPECT_TRUE(OfType(rig.Sink(a).frames, msg::ReadyNotice).empty());
        rig.sched.Advance(1);  // the bots get ready after their ready delay
        const auto notices = OfType(rig.Sink(a).frames, msg::ReadyNotice);
        ASSERT_EQ(notices.size(), 3u);
        for (const PacketFrame& n : notices) {
            EXPECT_TRUE(As<protocol::ReadyNotice>(n).ready);
            EXPECT_EQ(As<protocol::ReadyNotice>(n).account.left(4), "bot-");
        }
        EXPECT_TRUE(OfType(rig.Sink(a).frames, msg::GameStart).empty());
        if (c.personReady) {
            rig.Send(a, ReadyFrame(a));  // the last one ready starts the hand at once
            const auto mine = OfType(rig.Sink(a).frames, msg::ReadyNotice);
            ASSERT_EQ(mine.size(), 4u);
            EXPECT_EQ(As<protocol::ReadyNotice>(mine.back()).account, "alice");
        } else {
            // 5000 ms have passed already, so 15000 - 5000 - 1 = 9999 more ms leave the clock one
            // ms short of the countdown.
            rig.sched.Advance(c.startAt - 5000 - 1);
            EXPECT_TRUE(OfType(rig.Sink(a).frames, msg::GameStart).empty());
            rig.sched.Advance(1);
        }
        const auto starts = OfType(rig.Sink(a).frames, msg::GameStart);
        ASSERT_EQ(starts.size(), 1u) << "start at " << c.startAt;
        const protocol::GameStart g = As<protocol::GameStart>(starts[0]);
        EXPECT_EQ(g.baseStake, 100);
        const int first = SeatOfBit(g.firstSeat);
        ASSERT_GE(first, 0);
        // The first turn offer comes after the client's deal.
        rig.sched.Advance(3999);
        EXPECT_TRUE(OfType(rig.Sink(a).frames, msg::TurnUpdate).empty());
        rig.sched.Advance(1);
        const auto turns = OfType(rig.Sink(a).frames, msg::TurnUpdate);
        ASSERT_EQ(turns.size(), 1u);
        const protocol::TurnUpdate offer = As<protocol::TurnUpdate>(turns[0]);
        EXPECT_EQ(offer.action, protocol::TurnUpdate::Offer);
        EXPECT_EQ(offer.next, SeatBit(first));
        // The first turn offers give up, look and stake, but no compare, at a stake of 10, and
        // shows no cards.
        EXPECT_EQ(offer.offer, kGiveUp | kLook | kStake);
        EXPECT_EQ(offer.stake, 10);
        EXPECT_TRUE(NoCardsShown(turns[0]));
    }
}

// Alice (seat 0) and Bob (seat 1) with two bots, played up to Alice's first turn.
struct TurnRig : TableRig {
    // Seats Alice and Bob and readies both. Bob stakes the offered amount 100 ms after each turn
    // offered to him, until the turn reaches Alice. reached records whether that happened within
    // 60 s, and offer keeps that turn update. bobFollows is then switched off, so each test
    // decides what Bob does.
    explicit TurnRig(uint64_t seed = 3) : TableRig(2, seed) {
        SeatPerson("alice");
        SeatPerson("bob");
        Send(0, ReadyFrame(0));
        Send(1, ReadyFrame(1));
        // Bob follows whenever it is his turn, so that the hand reaches Alice.
        Sink(1).onFrame = [this](const PacketFrame& f) {
            if (TypeOf(f) != msg::TurnUpdate || !bobFollows) return;
            const protocol::TurnUpdate turn = As<protocol::TurnUpdate>(f);
            if (turn.next == SeatBit(1))
                sched.After(100, [this, stake = turn.stake] { Send(1, ActionFrame(1, kStake, stake)); });
        };
        reached = AdvanceUntil(
            sched, [this] { return TurnOffered(Sink(0).frames, 0); }, 60000);
        offer = *LastOfType(Sink(0).frames, msg::TurnUpdate);
        bobFollows = false;
    }
    // The number of frames that seat's sink has received so far.
    size_t Count(int seat) const { return sinks[seat]->frames.size(); }
    bool bobFollows = true;
    bool reached = false;
    PacketFrame offer{};
};

TEST(TableTurns, LookFrameCarriesCardsToTheLookerOnly) {
    // Looking keeps the turn with the looker. Each person gets exactly one frame. Alice's frame
    // carries her three card codes in shown[0] and nothing in the other entries, and Bob's frame
    // carries no cards at all.
    TurnRig rig;
    ASSERT_TRUE(rig.reached);
    const size_t a0 = rig.Count(0), b0 = rig.Count(1);
    rig.Send(0, ActionFrame(0, kLook, 0));
    ASSERT_EQ(rig.Count(0), a0 + 1);
    ASSERT_EQ(rig.Count(1), b0 + 1);
    const PacketFrame& mine = rig.Sink(0).frames.back();
    const PacketFrame& theirs = rig.Sink(1).frames.back();
    const int level = rig.table->CurrentHand()->Level();
    for (const PacketFrame* f : {&mine, &theirs}) {
        EXPECT_EQ(TypeOf((*f)), msg::TurnUpdate);
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).action, kLook);
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).actor, SeatBit(0));
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).next, SeatBit(0));  // the turn stays with the looker
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).offer & kLook, 0);
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).offer & (kGiveUp | kStake), kGiveUp | kStake);
        // After a look the stake is twice the level, capped at 100: level 7 gives 14, and level 60
        // gives 100.
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).stake, std::min(2 * level, 100));
        EXPECT_EQ(As<protocol::TurnUpdate>(*f).units, 0);
    }
    const Hand3& cards = rig.table->CurrentHand()->Cards(0);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(As<protocol::TurnUpdate>(mine).shown[0].cards[d], cards[d].Code());
    EXPECT_TRUE(NoCardsShown(theirs));
    EXPECT_TRUE(NoCardsShown(mine, 1));
}

TEST(TableTurns, BadActionsAreAnsweredDeterministically) {
    enum Answer { Nothing, Reoffer, Taken };
    struct Case {
        const char* name;
        int from;
        std::function<PacketFrame(const PacketFrame& offer)> frame;
        Answer answer;
        int units;  // byte 14 of the taken action; -1: the offered stake; -2: the cap
        const char* logged;
    };
    // Each case runs on a fresh TurnRig with the same seed, so Alice gets the same offer in every
    // case.
    const Case cases[] = {
        {"out of turn", 1, [](const PacketFrame&) { return ActionFrame(1, kStake, 10); }, Nothing, 0,
         "why=not_your_turn"},
        {"over the cap", 0, [](const PacketFrame&) { return ActionFrame(0, kStake, 200); }, Taken, -2, "event=held"},
        {"under the stake", 0, [](const PacketFrame&) { return ActionFrame(0, kStake, 0); }, Taken, -1, "event=held"},
        {"compare not offered", 0, [](const PacketFrame&) { return ActionFrame(0, kCompare, 2); }, Reoffer, 0,
         "why=compare_not_allowed"},
        {"unknown code", 0, [](const PacketFrame&) { return ActionFrame(0, 3, 0); }, Reoffer, 0, "why=unknown_action"},
        {"wrong seat byte", 0, [](const PacketFrame&) { return ActionFrame(1, kStake, 10); }, Reoffer, 0,
         "why=seat_byte"},
    };
    for (const Case& c : cases) {
        TurnRig rig;
        ASSERT_TRUE(rig.reached) << c.name;
        // Compare must not be on offer yet, or the compare case would not be a refusal.
        ASSERT_EQ(As<protocol::TurnUpdate>(rig.offer).offer & kCompare, 0)
            << "the seed must reach alice before anyone looked";
        const size_t a0 = rig.Count(0);
        rig.Send(c.from, c.frame(rig.offer));
        EXPECT_TRUE(rig.LogHas(c.logged)) << c.name;
        // Nothing: Alice gets no frame. Reoffer: one turn update with action 0 that repeats the
        // same offer and stake. Taken: the stake is adjusted and the turn moves on to someone
        // else.
        switch (c.answer) {
            case Nothing: EXPECT_EQ(rig.Count(0), a0) << c.name; break;
            case Reoffer: {
                ASSERT_EQ(rig.Count(0), a0 + 1) << c.name;
                const PacketFrame& f = rig.Sink(0).frames.back();
                EXPECT_EQ(As<protocol::TurnUpdate>(f).action, 0) << c.name;
                EXPECT_EQ(As<protocol::TurnUpdate>(f).next, SeatBit(0)) << c.name;
                EXPECT_EQ(As<protocol::TurnUpdate>(f).offer, As<protocol::TurnUpdate>(rig.offer).offer) << c.name;
                EXPECT_EQ(As<protocol::TurnUpdate>(f).stake, As<protocol::TurnUpdate>(rig.offer).stake) << c.name;
                break;
            }
            case Taken: {
                ASSERT_EQ(rig.Count(0), a0 + 1) << c.name;
                const PacketFrame& f = rig.Sink(0).frames.back();
                EXPECT_EQ(As<protocol::TurnUpdate>(f).action, kStake) << c.name;
                EXPECT_EQ(As<protocol::TurnUpdate>(f).actor, SeatBit(0)) << c.name;
                // A stake under the offer is taken at the offered stake, and one over the cap is
                // taken at 50.
                EXPECT_EQ(As<protocol::TurnUpdate>(f).units,
                          c.units == -1 ? As<protocol::TurnUpdate>(rig.offer).stake : 50)
                    << c.name;
                EXPECT_NE(As<protocol::TurnUpdate>(f).next, SeatBit(0)) << c.name;
                break;
            }
        }
        // Whatever the answer, the hand goes on: it is settled within the turn limits.
        EXPECT_TRUE(AdvanceUntil(
            rig.sched, [&] { return OfType(rig.Sink(0).frames, msg::GameResult).size() == 4; }, 600000))
            << c.name;
    }
}

TEST(TableTurns, RefusedActionsReofferTheTurnAtAPace) {
    // Twenty refused actions at once bring only five re-offers to each person. After a second of
    // virtual time, one more gets through.
    TurnRig rig;
    ASSERT_TRUE(rig.reached);
    const size_t a0 = rig.Count(0), b0 = rig.Count(1);
    for (int i = 0; i < 20; ++i) rig.Send(0, ActionFrame(0, 3, 0));  // an unknown action, over and over
    EXPECT_EQ(rig.Count(0), a0 + 5);
    EXPECT_EQ(rig.Count(1), b0 + 5);  // everyone gets the offer again
    rig.sched.Advance(1000);
    rig.Send(0, ActionFrame(0, 3, 0));
    EXPECT_EQ(rig.Count(1), b0 + 6);
    // Twenty of them were logged, the rest only counted.
    EXPECT_TRUE(rig.LogHas("event=ignored_suppressed table=1 seat=0 after=20"));
    // Still the hand goes on.
    EXPECT_TRUE(AdvanceUntil(
        rig.sched, [&] { return OfType(rig.Sink(0).frames, msg::GameResult).size() == 4; }, 600000));
}

TEST(TableTurns, TurnLimitGivesUpForTheAbsentPlayer) {
    // offeredAt is the time the sink's clock recorded for the last frame, which is the offer
    // itself.
    TurnRig rig;
    ASSERT_TRUE(rig.reached);
    const size_t a0 = rig.Count(0);
    const int64_t offeredAt = rig.Sink(0).times.back();
    // NowMs may already be past offeredAt, so the advance is measured from now to one ms before 30
    // s after the offer.
    rig.sched.Advance(offeredAt + 30000 - 1 - rig.sched.NowMs());
    EXPECT_EQ(rig.Count(0), a0);
    rig.sched.Advance(1);
    // That one ms brings the forced give up, and the turn goes to someone else.
    ASSERT_EQ(rig.Count(0), a0 + 1);
    const PacketFrame& f = rig.Sink(0).frames.back();
    EXPECT_EQ(As<protocol::TurnUpdate>(f).action, kGiveUp);
    EXPECT_EQ(As<protocol::TurnUpdate>(f).actor, SeatBit(0));
    EXPECT_NE(As<protocol::TurnUpdate>(f).next, SeatBit(0));
    EXPECT_TRUE(rig.LogHas("event=turn_limit"));
}

TEST(TableHand, SettlementFramesAndAccounts) {
    // Alice gives up 500 ms after each turn offered to her, so with seed 11 someone else wins.
    TableRig rig(1, 11);
    const int a = rig.SeatPerson("alice");
    const int64_t before = rig.table->SeatProfile(a)->coins;
    std::array<int64_t, 4> coinsBefore{};
    // Each seat's coins before the hand, to compare with the signed change in its result row.
    for (int s = 0; s < 4; ++s) coinsBefore[s] = rig.table->SeatProfile(s)->coins;
    // Alice gives up at her first turn.
    rig.Sink(a).onFrame = [&](const PacketFrame& f) {
        if (TypeOf(f) == msg::TurnUpdate && As<protocol::TurnUpdate>(f).next == SeatBit(a))
            rig.sched.After(500, [&] { rig.Send(a, ActionFrame(a, kGiveUp, 0)); });
    };
    rig.Send(a, ReadyFrame(a));
    ASSERT_TRUE(AdvanceUntil(
        rig.sched, [&] { return OfType(rig.Sink(a).frames, msg::GameResult).size() == 4; }, 300000));
    const auto& frames = rig.Sink(a).frames;
    const auto results = OfType(frames, msg::GameResult);
    // The turn update before the results names nobody.
    const PacketFrame* last = LastOfType(frames, msg::TurnUpdate);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(As<protocol::TurnUpdate>(*last).next, 0);
    EXPECT_EQ(As<protocol::TurnUpdate>(*last).offer, 0);
    // The last four frames are the results, so the last turn update's index plus one equals size -
    // 4.
    EXPECT_EQ(frames.size() - 4, size_t(last - frames.data()) + 1);  // results come right after it

    const int winner = SeatOfBit(As<protocol::GameResult>(results[0]).winner);
    ASSERT_GE(winner, 0);
    EXPECT_NE(winner, a);
    const int64_t tax = CheckResultRows(results, winner);
    for (int s = 0; s < 4; ++s) {
        const PacketFrame& r = results[s];
        if (s != winner) {
            const int64_t gross = int64_t(As<protocol::GameResult>(r).gross);
            // A loser's gross comes in multiples of 100.
            EXPECT_EQ(gross % 100, 0);
            EXPECT_GE(gross, 1000);  // at least the ante
        }
        const Profile* p = rig.table->SeatProfile(s);
        EXPECT_EQ(p->coins, coinsBefore[s] + Signed(r));
        EXPECT_EQ(As<protocol::GameResult>(r).level, LevelForPoints(p->points));
    }
    // Alice gave up at her first turn, so she lost exactly the 1000 ante.
    EXPECT_EQ(rig.table->SeatProfile(a)->coins, before - 1000);  // gave up with the ante in
    // The table's tax account equals the tax worked out from the rows, and the host was told of
    // one settled hand.
    EXPECT_EQ(rig.table->Accounts().tax, tax);
    EXPECT_EQ(rig.host.settled, 1);
}

TEST(TableChat, RelayedToEveryPersonWithTheSenderSeat) {
    // Bob's line to Alice reaches both people, with Bob's seat as the sender.
    TableRig rig(2);
    const int a = rig.SeatPerson("alice");
    const int b = rig.SeatPerson("bob");
    // The text is sent as raw bytes through ChatFrame. The relayed text is compared in full, so
    // anything left over in the field would fail the check.
    rig.Send(b, ChatFrame(b, SeatBit(a), "bob\xcb\xb5\xb5\xc0: hi"));
    for (int s : {a, b}) {
        const PacketFrame* c = LastOfType(rig.Sink(s).frames, msg::Chat);
        ASSERT_NE(c, nullptr);
        const protocol::Chat line = As<protocol::Chat>(*c);
        EXPECT_EQ(line.sender, SeatBit(b));
        EXPECT_EQ(line.addressee, SeatBit(a));
        EXPECT_EQ(line.voice, 0);
        EXPECT_EQ(line.text, QString::fromUtf8("bob说道: hi"));  // and nothing after it
    }
    const size_t before = rig.Sink(a).frames.size();
    // An empty line is dropped, and Alice gets no frame.
    rig.Send(b, ChatFrame(b, 0, ""));
    EXPECT_EQ(rig.Sink(a).frames.size(), before);
}

TEST(TableChat, PacedPerPlayerAndAHeldSeatKeepsTheNewestLines) {
    TableRig rig(2);
    const int a = rig.SeatPerson("alice");
    const int b = rig.SeatPerson("bob");
    auto chats = [&](const RecordingSink& sink) {
        std::vector<PacketFrame> said;  // lines from players, not the table's own
        for (const PacketFrame& f : OfType(sink.frames, msg::Chat))
            if (As<protocol::Chat>(f).sender != 0) said.push_back(f);
        return said;
    };
    // Twenty lines at once: the table refuses the rest after the burst and logs them as too fast.
    for (int i = 0; i < 20; ++i) rig.Send(b, ChatFrame(b, 0, "burst"));
    EXPECT_EQ(chats(rig.Sink(a)).size(), 5u);  // a burst, then the client's own pace
    EXPECT_TRUE(rig.LogHas("what=chat why=too_fast"));
    // 800 ms later, one more line gets through.
    rig.sched.Advance(800);
    rig.Send(b, ChatFrame(b, 0, "paced"));
    EXPECT_EQ(chats(rig.Sink(a)).size(), 6u);

    // Alice's link drops during a hand; Bob talks on at his pace.
    rig.Send(a, ReadyFrame(a));
    rig.Send(b, ReadyFrame(b));
    ASSERT_TRUE(AdvanceUntil(
        rig.sched, [&] { return rig.table->State() == TableState::Playing; }, 60000));
    // Alice's seat is held while her link is down. Bob's forty lines, 800 ms apart, all fit his
    // pace.
    rig.table->OnLinkLost(a, &rig.Sink(a));
    for (int i = 0; i < 40; ++i) {
        rig.Send(b, ChatFrame(b, 0, "line " + std::to_string(i)));
        rig.sched.Advance(800);
    }
    ASSERT_TRUE(rig.table->Held(a));
    RecordingSink back;
    rig.table->Reconnect(a, &back);
    const std::vector<PacketFrame> replayed = chats(back);
    ASSERT_EQ(replayed.size(), 16u);
    EXPECT_TRUE(As<protocol::Chat>(replayed.back()).text.endsWith("line 39"));
    EXPECT_TRUE(As<protocol::Chat>(replayed.front()).text.endsWith("line 24"));
}

// The person at `seat` gets ready, and gives up 0.3 s after each turn offered to it.
void ReadyAndGiveUpWhenOffered(TableRig& rig, int seat) {
    // The lambda holds rig by reference, so the rig must outlive the sink's callback. The give up
    // goes out 300 ms later through the scheduler, not from inside the callback.
    rig.Sink(seat).onFrame = [&rig, seat](const PacketFrame& f) {
        if (TypeOf(f) == msg::TurnUpdate && As<protocol::TurnUpdate>(f).next == SeatBit(seat))
            rig.sched.After(300, [&rig, seat] { rig.Send(seat, ActionFrame(seat, kGiveUp, 0)); });
    };
    rig.Send(seat, ReadyFrame(seat));
}

TEST(TableLeaving, ThePeopleWhoStayPlayOnWithABotOrWaitForAPerson) {
    enum How { LeaveBetween, LinkBetween, LeaveDuringHand, LinkExpiresDuringHand };
    struct Case {
        const char* name;
        How how;
        int maxBots;  // 3: a bot may take the seat; 2: the table has its two already
    };
    // With two people, maxBots 3 lets a third bot come on top of the two the table opens with;
    // maxBots 2 lets none come.
    const Case cases[] = {
        {"leave frame between hands, a bot sits down", LeaveBetween, 3},
        {"link closed between hands, a bot sits down", LinkBetween, 3},
        {"leave frame during a hand, a bot sits down after it", LeaveDuringHand, 3},
        {"hold runs out during a hand, a bot sits down after it", LinkExpiresDuringHand, 3},
        {"leave frame between hands, no bot to spare", LeaveBetween, 2},
        {"hold runs out during a hand, no bot to spare", LinkExpiresDuringHand, 2},
    };
    for (const Case& c : cases) {
        TableRig rig(2, 5, {}, {}, c.maxBots);
        const int a = rig.SeatPerson("alice");
        const int b = rig.SeatPerson("bob");
        // Both people give up whenever offered the turn, so each hand is settled by the bots.
        for (int s : {a, b}) ReadyAndGiveUpWhenOffered(rig, s);
        auto settled = [&] { return OfType(rig.Sink(b).frames, msg::GameResult).size() >= 4; };
        if (c.how == LeaveDuringHand || c.how == LinkExpiresDuringHand) {
            ASSERT_TRUE(AdvanceUntil(
                rig.sched, [&] { return rig.table->HandBegun(); }, 60000))
                << c.name;
            // Alice's sink stops answering offers, so the table must settle her hand without her.
            rig.Sink(a).onFrame = nullptr;
            if (c.how == LeaveDuringHand) {
                rig.table->Leave(a, "leave");
            } else {
                // A lost link during a hand puts a table line to Bob. The 70 s that follow must be
                // enough for Alice's hold to run out.
                rig.table->OnLinkLost(a, &rig.Sink(a));
                const PacketFrame* line = LastOfType(rig.Sink(b).frames, msg::Chat);
                ASSERT_NE(line, nullptr) << c.name;
                EXPECT_EQ(As<protocol::Chat>(*line).sender, 0) << c.name;
                EXPECT_TRUE(As<protocol::Chat>(*line).text.contains(QString::fromUtf8("掉线"))) << c.name;
                rig.sched.Advance(70000);
            }
            // Alice's hand is settled as given up before she is gone from the table.
            ASSERT_TRUE(AdvanceUntil(rig.sched, settled, 300000)) << c.name;
        } else {
            ASSERT_TRUE(AdvanceUntil(rig.sched, settled, 300000)) << c.name;
            // Between hands, leaving or a lost link happens after the first settlement.
            if (c.how == LeaveBetween) rig.table->Leave(a, "leave");
            if (c.how == LinkBetween) rig.table->OnLinkLost(a, &rig.Sink(a));
        }
        const auto& seen = rig.Sink(b).frames;
        const auto quit = std::find_if(seen.begin(), seen.end(), [](const PacketFrame& f) {
            return TypeOf(f) == msg::UserQuit && As<protocol::UserQuit>(f).account == "alice";
        });
        ASSERT_NE(quit, seen.end()) << c.name;
        // The first result Bob saw comes before Alice's quit.
        EXPECT_LT(
            std::find_if(seen.begin(), seen.end(), [](const PacketFrame& f) { return TypeOf(f) == msg::GameResult; }),
            quit)
            << c.name;
        // Bob never gets a ReadyOrLeave frame, and the host sees no table end.
        EXPECT_EQ(LastOfType(seen, msg::ReadyOrLeave), nullptr) << c.name;  // no table end
        EXPECT_TRUE(rig.host.ended.empty()) << c.name;
        EXPECT_EQ(rig.table->SeatOf("bob"), b) << c.name;
        if (c.maxBots == 3) {
            // A bot takes Alice's seat, described to Bob after her quit, and the table plays on.
            const PacketFrame* info = LastOfType(seen, msg::UserInfo);
            // Both pointers point into the same vector, so the bot's profile arrived after Alice's
            // quit.
            ASSERT_GT(info, &*quit) << c.name;
            EXPECT_EQ(As<protocol::UserInfo>(*info).described, SeatBit(a)) << c.name;
            EXPECT_EQ(As<protocol::UserInfo>(*info).account.left(4), "bot-") << c.name;
            EXPECT_EQ(rig.table->Bots(), 3) << c.name;
            // Another four results show that the table plays on with three bots.
            const size_t results = OfType(seen, msg::GameResult).size();
            EXPECT_TRUE(AdvanceUntil(
                rig.sched, [&] { return OfType(rig.Sink(b).frames, msg::GameResult).size() == results + 4; }, 300000))
                << c.name;
        } else {
            // Bob waits for a person, and is told so.
            EXPECT_EQ(rig.table->State(), TableState::Waiting) << c.name;
            EXPECT_TRUE(rig.table->HasRoom()) << c.name;
            const PacketFrame* line = LastOfType(seen, msg::Chat);
            ASSERT_NE(line, nullptr) << c.name;
            EXPECT_TRUE(As<protocol::Chat>(*line).text.startsWith(QString::fromUtf8("等待其他玩家入座"))) << c.name;
            // Two more minutes of virtual time start no hand while Bob is the only person.
            rig.sched.Advance(120000);
            EXPECT_EQ(rig.table->CurrentHand(), nullptr) << c.name;
        }
        // In no case was a seat released to the host.
        EXPECT_TRUE(rig.host.released.empty()) << c.name;
    }
}

TEST(TableEnds, APersonShortOfCoinsEndsTheTable) {
    TableRig rig(2, 5);
    // Alice starts with just ReserveCoins(rules), so losing any coins leaves her short.
    const int a = rig.SeatPerson("alice", ReserveCoins(rig.rules));
    const int b = rig.SeatPerson("bob");
    for (int s : {a, b}) ReadyAndGiveUpWhenOffered(rig, s);
    // Whoever lost coins in the first hand: alice started with just enough.
    ASSERT_TRUE(AdvanceUntil(
        rig.sched, [&] { return LastOfType(rig.Sink(b).frames, msg::ReadyOrLeave) != nullptr; }, 600000));
    // The table end carries reason 3 and the seats that remain, which is every bit except Alice's:
    // for seat 0, 0x0F & ~1 = 0x0E.
    const PacketFrame* end = LastOfType(rig.Sink(b).frames, msg::TableEnd);
    EXPECT_EQ(As<protocol::TableEnd>(*end).reason, 3);
    EXPECT_EQ(As<protocol::TableEnd>(*end).remaining, 0x0F & ~SeatBit(a));
    EXPECT_EQ(rig.table->State(), TableState::Closed);
    EXPECT_EQ(rig.host.ended, std::vector<int>{1});
    // Both people's sinks go back to the host, Alice's first.
    EXPECT_EQ(rig.host.released, (std::vector<FrameSink*>{&rig.Sink(a), &rig.Sink(b)}));
}

TEST(TableEnds, LeavingATableNotYetFullTellsTheOthers) {
    // Three seats are for people, so with two seated Alice's leaving keeps the table waiting with
    // room. Carol then gets Alice's old seat.
    TableRig rig(3);
    const int a = rig.SeatPerson("alice");
    const int b = rig.SeatPerson("bob");
    rig.table->Leave(a, "leave");
    const auto quits = OfType(rig.Sink(b).frames, msg::UserQuit);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(As<protocol::UserQuit>(quits[0]).account, "alice");
    EXPECT_EQ(rig.table->State(), TableState::Waiting);
    EXPECT_TRUE(rig.table->HasRoom());
    // A new person takes the free seat and is described to Bob.
    const int c = rig.SeatPerson("carol");
    EXPECT_EQ(c, a);
    const PacketFrame* info = LastOfType(rig.Sink(b).frames, msg::UserInfo);
    EXPECT_EQ(As<protocol::UserInfo>(*info).account, "carol");
    // Bob never sees a quit of his own.
    for (const PacketFrame& q : OfType(rig.Sink(b).frames, msg::UserQuit))
        EXPECT_NE(As<protocol::UserQuit>(q).account, "bob");
}

TEST(TableEnds, OperatorNoticeClosesTheTable) {
    // A notice reaches each person and closes the table, which releases both people's sinks to the
    // host.
    TableRig rig(2);
    const int a = rig.SeatPerson("alice");
    const int b = rig.SeatPerson("bob");
    rig.table->Notice(QString::fromUtf8("服务器维护，请稍后再来"));
    for (int s : {a, b}) {
        const PacketFrame* n = LastOfType(rig.Sink(s).frames, msg::TableNotice);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(As<protocol::TableNotice>(*n).text, QString::fromUtf8("服务器维护，请稍后再来"));
    }
    EXPECT_EQ(rig.table->State(), TableState::Closed);
    EXPECT_EQ(rig.host.released.size(), 2u);
}

}  // namespace
}  // namespace sorvik::server
