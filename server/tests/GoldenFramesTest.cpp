// What the server writes, byte for byte, against the frames written by hand.

#include <gtest/gtest.h>

#include "Frames.h"
#include "GoldenFrames.h"
#include "Support.h"

namespace sorvik::server {
namespace {

// A turn by `actor` that puts in `units` and passes to `next`, offering give up and follow at
// stake 20.
TurnEvent Turn(EventKind kind, int actor, int units, int next) {
    // Only these six fields are set, so every event built here shares the same nextMask and
    // nextStake and the golden frames can differ only in kind, actor, units and next.
    TurnEvent ev;
    ev.kind = kind;
    ev.actor = actor;
    ev.units = units;
    ev.next = next;
    ev.nextMask = 0x05;
    ev.nextStake = 20;
    return ev;
}

TEST(GoldenFrames, TheServerWritesEachMessageAsItsLayoutSays) {
    // Each case pairs a frame produced by the server's frame builders with bytes written by hand,
    // and the name labels whichever case fails.
    const struct {
        const char* name;
        PacketFrame written;
        golden::Bytes expected;
    } cases[] = {
        {"login accepted", LoginReplyFrame(1, "http://127.0.0.1/news"), golden::kLoginAccepted},
        {"login refused", LoginReplyFrame(3, {}), golden::kLoginRefused},
        {"reconnect refused", ReconnectReplyFrame(false), golden::kReconnectRefused},
        {"game start", GameStartFrame(1, 100), golden::kGameStart},
        {"user quit", UserQuitFrame("a2"), golden::kUserQuitA2},
        {"ready", ReadyNoticeFrame("a1"), golden::kReadyA1},
        {"table end for coins", TableEndFrame(3, 0x0D), golden::kTableEndCoins},
        {"notice", TableNoticeFrame(QString::fromUtf8("服务器维护")), golden::kNotice},
        {"the table's own line", SystemLineFrame(QString::fromUtf8("等待")), golden::kTableLine},
    };
    // Differences yields an empty text when the two frames agree byte for byte and a non-empty
    // description otherwise, printed together with the case name.
    for (const auto& c : cases) EXPECT_EQ(golden::Differences(c.written, c.expected), "") << c.name;
}

TEST(GoldenFrames, TheServerWritesProfilesTurnsAndResultsAsTheirLayoutsSay) {
    // Every profile field is given a value, so every part of the user information frame is
    // compared against the hand-written layout.
    Profile p;
    p.account = "bot-1-2";
    p.nick = QString::fromUtf8("小龙");
    p.face = "w3";
    p.male = false;
    p.location = QString::fromUtf8("上海");
    p.title = QString::fromUtf8("新手");
    p.points = 1000;  // level 2
    p.credit = 100;
    p.coins = 59999;
    p.logins = 7;
    p.drops = 2;
    p.wins = 300;
    p.losses = 5;

    // Seats left untouched keep empty hands; seat 0's cards are set before the look, and seat 2's
    // are added later for the compare cases.
    std::array<Hand3, 4> cards{};
    cards[0] = {ParseCard("As"), ParseCard("Kh"), ParseCard("2d")};
    // A look by seat 0 names seat 0 again as next, because looking keeps the turn.
    const TurnEvent look = Turn(EventKind::Look, 0, 0, 0);
    const TurnEvent stake = Turn(EventKind::Stake, 1, 20, 2);

    const TurnEvent giveUp = Turn(EventKind::GiveUp, 1, 0, 2);
    cards[2] = {ParseCard("As"), ParseCard("Kh"), ParseCard("Qd")};
    // The copy swaps only seat 0's hand, so the compare between seat 0 (2-3-5) and seat 2 (A-K-Q)
    // is lost by seat 0, matching winner 2 and loser 0.
    std::array<Hand3, 4> compareCards = cards;
    compareCards[0] = {ParseCard("2d"), ParseCard("3h"), ParseCard("5s")};
    TurnEvent compare = Turn(EventKind::Compare, 0, 40, 1);
    compare.winner = 2;
    compare.loser = 0;
    // A zeroed client frame built by hand, so the relay is tested on the same decoding path a real
    // chat message takes.
    PacketFrame chatIn{};
    chatIn[3] = msg::Chat;
    chatIn[6] = 0x02;
    chatIn[200] = 7;  // nothing after the text's end goes on
    // The text occupies bytes 16 to 19; byte 20 stays zero and ends it, which is why the 7 at byte
    // 200 must not appear in the relayed frame.
    chatIn[16] = 0xC4;
    chatIn[17] = 0xE3;
    chatIn[18] = 0xBA;
    chatIn[19] = 0xC3;

    // In the winner's figures, 2910 + 90 = 3000.
    SeatResult won{true, 3000, 2910, 90}, lost{false, 1000, 1000, 0};
    const struct {
        const char* name;
        PacketFrame written;
        golden::Bytes expected;
    } cases[] = {
        {"user information", UserInfoFrame(p, 1, 0, true), golden::kUserInfo},
        {"a look, to the looker", TurnUpdateFor(look, cards, 0), golden::kLookedByMe},
        {"a stake", TurnUpdateFor(stake, cards, 0), golden::kStakeBySeat2},
        {"a give-up", TurnUpdateFor(giveUp, cards, 0), golden::kGiveUpBySeat2},
        {"a compare, to the loser", TurnUpdateFor(compare, compareCards, 0), golden::kCompareLostByMe},
        {"a compare, to a player outside it", TurnUpdateFor(compare, compareCards, 3), golden::kCompareSeenByOthers},
        {"chat to everyone", ChatRelayFrame(1, *protocol::Chat::Decode(chatIn)), golden::kChatFromSeat2},
        {"result of seat 0", GameResultFrame(0, won, 0, 100, 3), golden::kResults[0]},
        {"result of seat 1", GameResultFrame(1, lost, 0, 100, 1), golden::kResults[1]},
        {"result of seat 2", GameResultFrame(2, lost, 0, 100, 1), golden::kResults[2]},
        {"result of seat 3", GameResultFrame(3, lost, 0, 100, 1), golden::kResults[3]},
    };
    for (const auto& c : cases) EXPECT_EQ(golden::Differences(c.written, c.expected), "") << c.name;
}

TEST(GoldenFrames, TheServerReadsTheClientsLoginAndReady) {
    // The client's login is taken from the golden bytes rather than built by the server's own
    // code, so the parser is checked against the documented layout.
    PacketFrame login;
    std::copy(golden::kLogin.begin(), golden::kLogin.end(), login.begin());
    const LoginRequest ok = ParseLogin(login, std::string("k3y"));
    EXPECT_TRUE(ok.valid) << ok.problem;
    EXPECT_EQ(ok.name, "alice");
    EXPECT_FALSE(ok.reconnectMark);
    // Changing one character of the key makes the same bytes invalid, so the key takes part in
    // checking the login.
    EXPECT_FALSE(ParseLogin(login, std::string("k3")).valid);

    // The ready bytes go through the rig's full receive path, and the table's own ready state is
    // the result checked.
    test::TableRig rig(2);
    const int a = rig.SeatPerson("alice");
    ASSERT_EQ(a, 0);
    PacketFrame ready;
    std::copy(golden::kReady.begin(), golden::kReady.end(), ready.begin());
    rig.Send(a, ready);
    EXPECT_TRUE(rig.table->Ready(a));
}

}  // namespace
}  // namespace sorvik::server
