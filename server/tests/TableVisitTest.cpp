// A whole table visit against the sorvik-server program: a scripted client logs in, sits
// with three bots, plays two hands to their results with every frame's layout checked,
// chats, and leaves; the operator's commands come on standard input.

#include <gtest/gtest.h>

#include <set>

#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

// True only for the four one-bit values, so a seat bit names exactly one of four seats; 0 and 6
// (two bits) both fail.
bool OneBit(uint8_t b) { return b == 1 || b == 2 || b == 4 || b == 8; }

// A card code keeps its top 16 bits clear, has a rank of 2 to 14 in bits 8–15 and a one-bit suit
// in bits 0–7. For example, 0x0E04 passes, and 0x0103 fails on both rank and suit.
bool IsCard(uint32_t code) {
    const int rank = int(code >> 8 & 0xFF), suit = int(code & 0xFF);
    return (code >> 16) == 0 && rank >= 2 && rank <= 14 && OneBit(uint8_t(suit));
}

// Drives one scripted client over a loopback link. It waits for frames, checks each one, answers
// its own turns, and keeps what later checks read: ready names, chats and the last hand's four
// results.
class Visitor {
public:
    explicit Visitor(int port) : link(port) {}

    // Frames must carry this session's tag; the reply to a reconnect is the one exception.
    void CheckTag(const PacketFrame& f) {
        // The first frame fixes the session tag. A zero tag fails and leaves the tag unset, so the
        // next frame fixes it instead.
        const uint16_t t = SessionTagOf(f);
        if (tag == 0) tag = t;
        EXPECT_NE(t, 0);
        EXPECT_EQ(t, tag) << "type " << int(TypeOf(f));
    }

    // The next frame of any type; all zero when none came.
    PacketFrame Next(int ms = 20000) {
        PacketFrame f{};
        // A timeout is only a non-fatal failure, so the test goes on and callers see a frame of
        // type 0.
        if (!link.Next(f, ms)) {
            ADD_FAILURE() << "no frame within " << ms << " ms";
            return PacketFrame{};
        }
        CheckTag(f);
        return f;
    }

    PacketFrame Expect(uint8_t type) {
        // Frames of other types go to Other. A type-0 frame from a timeout also ends the wait, so
        // a missing frame cannot loop forever.
        for (;;) {
            const PacketFrame f = Next();
            if (TypeOf(f) == type || TypeOf(f) == 0) return f;
            Other(f);
        }
    }

    // Frames that may come between the ones a step waits for.
    void Other(const PacketFrame& f) {
        switch (TypeOf(f)) {
            case msg::ReadyNotice:
                // Every ready notice must say ready. Its account goes into a set, so the same
                // player's notices in both hands count once.
                EXPECT_TRUE(As<protocol::ReadyNotice>(f).ready);
                readyNames.insert(As<protocol::ReadyNotice>(f).account.toStdString());
                return;
            case msg::Chat: chats.push_back(f); return;
            default: ADD_FAILURE() << "unexpected frame type " << int(TypeOf(f));
        }
    }

    // One hand, from the game start to the fourth result; plays on its own turns.
    void PlayHand() {
        const protocol::GameStart start = As<protocol::GameStart>(Expect(msg::GameStart));
        EXPECT_EQ(start.baseStake, 100);
        EXPECT_TRUE(OneBit(start.firstSeat));
        // in holds the seats still playing, and looked holds the seats that saw their cards. Both
        // shrink on a give-up and on a lost compare, and the stake showdown checks the size of in.
        std::set<int> in = {0, 1, 2, 3}, looked;
        bool iLooked = false;
        int turns = 0;
        for (;;) {
            const PacketFrame f = Next();
            // A timeout returns at once and leaves results as they were.
            if (TypeOf(f) == 0) return;
            if (TypeOf(f) == msg::GameResult) {
                // The first result replaces any earlier hand's, then three more are waited for,
                // four in all.
                results.assign(1, f);
                for (int i = 0; i < 3; ++i) results.push_back(Expect(msg::GameResult));
                return;
            }
            if (TypeOf(f) != msg::TurnUpdate) {
                Other(f);
                continue;
            }
            ++turns;
            const protocol::TurnUpdate t = As<protocol::TurnUpdate>(f);
            const int actor = SeatOfBit(t.actor);
            // ASSERT here returns only from PlayHand; the test checks HasFatalFailure after each
            // hand.
            ASSERT_GE(actor, 0);
            const uint8_t code = t.action;
            ASSERT_TRUE(code == 0 || code == kGiveUp || code == kLook || code == kStake || code == kCompare);
            // With no next seat nothing is offered. Otherwise the offer always includes give-up
            // and stake, and the stake lies in 10..100.
            if (t.next == 0) {
                EXPECT_EQ(t.offer, 0);
                EXPECT_EQ(t.stake, 0);
            } else {
                EXPECT_TRUE(OneBit(t.next));
                EXPECT_EQ(t.offer & (kGiveUp | kStake), kGiveUp | kStake);
                EXPECT_LE(t.stake, 100);
                EXPECT_GE(t.stake, 10);
            }
            // The cards this client may see, and only those.
            switch (code) {
                // Looking keeps the turn (next equals actor) and moves no units. Only this
                // client's own look reveals cards: three distinct valid ones in the first slot.
                case kLook:
                    EXPECT_EQ(t.next, t.actor);
                    EXPECT_EQ(t.units, 0);
                    looked.insert(actor);
                    if (actor == seat) {
                        iLooked = true;
                        std::set<uint32_t> mine;
                        for (const uint32_t c : t.shown[0].cards) {
                            EXPECT_TRUE(IsCard(c)) << std::hex << c;
                            mine.insert(c);
                        }
                        EXPECT_EQ(mine.size(), 3u);
                    } else {
                        EXPECT_TRUE(NoCardsShown(f));
                    }
                    break;
                case kCompare: {
                    // Slot 0 names the compare's winner and slot 1 its loser; the loser leaves
                    // both sets below.
                    const int w = SeatOfBit(t.shown[0].seat), l = SeatOfBit(t.shown[1].seat);
                    ASSERT_GE(w, 0);
                    ASSERT_GE(l, 0);
                    EXPECT_GT(t.units, 0);
                    // Compared cards are visible only to the two seats compared, or to every seat
                    // when the hand ends with the compare. Any other seat gets zero codes.
                    const bool shown = t.next == 0 || w == seat || l == seat;
                    for (int k : {0, 1})
                        for (const uint32_t c : t.shown[k].cards) {
                            if (shown)
                                EXPECT_TRUE(IsCard(c));
                            else
                                EXPECT_EQ(c, 0u);
                        }
                    in.erase(l);
                    looked.erase(l);
                    break;
                }
                case kStake:
                    EXPECT_GE(t.units, 10);
                    EXPECT_LE(t.units, 100);
                    // A stake with a hand in slot 0 is the showdown: there is no next seat, and
                    // one shown hand of valid cards for each seat still in.
                    if (t.shown[0].seat) {
                        EXPECT_EQ(t.next, 0);
                        int shown = 0;
                        for (const protocol::TurnUpdate::Shown& hand : t.shown)
                            if (hand.seat) {
                                ++shown;
                                for (const uint32_t c : hand.cards) EXPECT_TRUE(IsCard(c));
                            }
                        EXPECT_EQ(shown, int(in.size()));
                    } else {
                        EXPECT_TRUE(NoCardsShown(f));
                    }
                    break;
                case kGiveUp:
                    // Giving up moves no units, shows no cards and removes the actor from both
                    // sets.
                    EXPECT_EQ(t.units, 0);
                    EXPECT_TRUE(NoCardsShown(f));
                    in.erase(actor);
                    looked.erase(actor);
                    break;
                default: EXPECT_TRUE(NoCardsShown(f));
            }
            // Only frames whose next seat is this client's bit get an answer.
            if (t.next != SeatBit(seat)) continue;
            // Our turn: look first, then compare when offered, else follow.
            const uint8_t mask = t.offer;
            // Look once when allowed; iLooked stops a second look in the same hand.
            if ((mask & kLook) && !iLooked) {
                link.Send(ActionFrame(seat, kLook, 0));
            } else if (mask & kCompare) {
                EXPECT_TRUE(mask & kStake);
                int target = seat;  // with two left, the own seat as the client sends it
                // Sets are ordered, so the last looked seat other than ours wins. For example, in
                // {0,1,3} with looked {1,3} and seat 0, the target is 3.
                for (int s : looked)
                    if (s != seat && in.size() > 2) target = s;
                link.Send(ActionFrame(seat, kCompare, SeatBit(target)));
                ++compares;
            } else {
                link.Send(ActionFrame(seat, kStake, t.stake));
            }
        }
    }

    void CheckResults() {
        // A hand must have ended with exactly four results; CheckResultRows checks them against
        // the first result's winner.
        ASSERT_EQ(results.size(), 4u);
        const int winner = SeatOfBit(As<protocol::GameResult>(results[0]).winner);
        ASSERT_GE(winner, 0);
        CheckResultRows(results, winner);
    }

    LoopbackClient link;
    uint16_t tag = 0;
    int seat = -1;
    std::set<std::string> readyNames;
    std::vector<PacketFrame> chats, results;
    int compares = 0;
};

TEST(TableVisit, LoginFourSeatsTwoHandsChatAndLeave) {
    // Three bots fill the table, short think, ready and deal times keep the hands quick, the seed
    // is fixed, and the news URL must come back in the login reply.
    ServerProcess server({"--bots", "3", "--think-ms", "40", "--ready-ms", "300", "--deal-ms", "200", "--seed", "7",
                          "--news-url", "http://127.0.0.1/news"});
    ASSERT_TRUE(server.Started()) << server.Stderr().toStdString();
    Visitor v(server.Port());
    ASSERT_TRUE(v.link.WaitConnected());
    v.link.Send(LoginFrame("visitor", "key-not-logged"), {10, 50});

    const protocol::LoginReply reply = As<protocol::LoginReply>(v.Expect(msg::Login));
    EXPECT_EQ(reply.result, 1);
    EXPECT_EQ(reply.countdown, 10);
    EXPECT_EQ(reply.newsUrl, "http://127.0.0.1/news");

    std::set<uint8_t> described;
    std::set<QString> names;
    // The four profiles: the first describes this client and sets its seat. All four are addressed
    // to that seat, and together they cover seat bits 1, 2, 4 and 8 with four distinct accounts.
    for (int i = 0; i < 4; ++i) {
        const PacketFrame info = v.Expect(msg::UserInfo);
        ASSERT_FALSE(HasFatalFailure());
        const auto p = protocol::UserInfo::Decode(info);
        ASSERT_TRUE(p) << p.reason;
        if (i == 0) {
            EXPECT_EQ(p->described, p->receiver);  // our own profile first
            v.seat = SeatOfBit(p->receiver);
        }
        EXPECT_EQ(p->receiver, SeatBit(v.seat));
        EXPECT_TRUE(OneBit(p->described));
        described.insert(p->described);
        names.insert(p->account);
        EXPECT_FALSE(p->nick.isEmpty());
        EXPECT_FALSE(p->levelTitle.isEmpty());
        EXPECT_GT(p->coins, 0u);
    }
    EXPECT_EQ(described, (std::set<uint8_t>{1, 2, 4, 8}));
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(names.count("visitor"));
    ASSERT_GE(v.seat, 0);

    // The chat goes out before the ready. The server returns it to its sender, and it is the one
    // chat collected during the hand.
    v.link.Send(ChatFrame(v.seat, 0, "visitor: hello"));
    v.link.Send(ReadyFrame(v.seat));
    v.PlayHand();
    ASSERT_FALSE(HasFatalFailure());
    v.CheckResults();
    // Ready notices arrive among other frames and are gathered by Other while the hand is played.
    EXPECT_TRUE(v.readyNames.count("visitor"));
    EXPECT_EQ(v.readyNames.size(), 4u);
    ASSERT_EQ(v.chats.size(), 1u);
    EXPECT_EQ(As<protocol::Chat>(v.chats[0]).sender, SeatBit(v.seat));
    EXPECT_EQ(As<protocol::Chat>(v.chats[0]).text, "visitor: hello");

    // A ready, and the second hand.
    v.link.Send(ReadyFrame(v.seat));
    v.PlayHand();
    ASSERT_FALSE(HasFatalFailure());
    v.CheckResults();

    // An operator command on standard input; its answer is read on standard error.
    server.Write("tables\n");
    EXPECT_TRUE(server.WaitStderr("event=table table=1 state=between hands=2", 5000));

    // The leave frame: the server lets the link go.
    v.link.Send(LeaveFrame(v.seat));
    // The leave closes both the link and the table, and the login key must appear nowhere in the
    // log.
    EXPECT_TRUE(v.link.WaitClosed());
    EXPECT_TRUE(server.WaitStderr("why=leave", 5000));
    EXPECT_TRUE(server.WaitStderr("event=table_closed table=1", 5000));
    EXPECT_FALSE(server.Stderr().contains("key-not-logged"));

    server.Write("quit\n");
    EXPECT_TRUE(server.WaitFinished(5000));
    EXPECT_EQ(server.ExitCode(), 0);
}

// Closing standard input only logs an event: the server still accepts a new login afterwards.
TEST(TableVisit, EndOfStandardInputStopsNothing) {
    ServerProcess server({"--bots", "3"});
    ASSERT_TRUE(server.Started());
    server.Write("help\n");
    ASSERT_TRUE(server.WaitStderr("event=help", 5000));
    server.CloseInput();
    ASSERT_TRUE(server.WaitStderr("event=stdin_closed", 5000));
    LoopbackClient c(server.Port());
    ASSERT_TRUE(c.WaitConnected());
    c.Send(LoginFrame("later", "k"));
    PacketFrame reply;
    ASSERT_TRUE(c.Next(reply, 5000, msg::Login));
    EXPECT_EQ(As<protocol::LoginReply>(reply).result, 1);
}

}  // namespace
}  // namespace sorvik::server
