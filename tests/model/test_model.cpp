// The table's rules on plain data, without a window: the shown facts the rules read back, the
// message lines, the records and the statistics file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "chat/core/ChatLines.h"
#include "chat/core/MessageLines.h"
#include "game/core/Fault.h"
#include "game/core/HandRules.h"
#include "game/core/TableDisplay.h"
#include "results/core/Records.h"
#include "results/core/SettlementRules.h"

using namespace sorvik;

TEST(TableDisplay, StakeCaptionsAsNumbers) {
    TableDisplay d;
    const struct {
        const char* caption;
        int number;
    } cases[] = {{"", 0}, {"abc", 0}, {"10", 10}, {"-40", -40}, {"12x", 0}, {"32767", 32767}};
    for (const auto& c : cases) {
        d.StakeCaption[2] = c.caption;
        EXPECT_EQ(d.StakeNumber(2), c.number) << c.caption;
    }
    d.StakeCaption[1] = "32760";
    EXPECT_EQ(d.StakeAfterAdding(1, 7), 32767);
    EXPECT_THROW(d.StakeAfterAdding(1, 8), DispatchFault);
    d.StakeCaption[1] = "-32768";
    EXPECT_THROW(d.StakeAfterAdding(1, -1), DispatchFault);
    d.CoinCaption = QString::fromUtf8("52300金币");
    EXPECT_EQ(d.Coins(), 52300);
    d.CoinCaption.clear();
    EXPECT_EQ(d.Coins(), 0);
}

TEST(MessageLines, ANewLinePushesTheOlderOneUp) {
    MessageLines m;
    const struct {
        const char* add;
        QStringList first, second;
    } steps[] = {
        {"a", {"a"}, {}},
        {"b", {"a"}, {"b"}},
        {"c", {"b"}, {"c"}},
        {"d", {"c"}, {"d"}},
    };
    for (const auto& s : steps) {
        m.AddMessageLine(s.add);
        EXPECT_EQ(m.Lines(0), s.first) << s.add;
        EXPECT_EQ(m.Lines(1), s.second) << s.add;
    }
    // A system message adds to its list; a chat line after it moves only list 1's line.
    m.Clear(1);
    m.Add(0, "x");
    EXPECT_EQ(m.Lines(0), (QStringList{"c", "x"}));
    m.AddMessageLine("e");
    EXPECT_EQ(m.Lines(0), (QStringList{"c", "x"}));
    EXPECT_EQ(m.Lines(1), QStringList{"e"});
}

TEST(StatisticsFile, AGameBillComesBackAsItWasSaved) {
    QTemporaryDir dir;
    const StatisticsFile file(dir.path() + "/info.mv");
    Bill saved;
    saved.State[0] = QStringList{QString::fromUtf8("房间条数：100金币"), "", QString::fromUtf8("总分：40金币")};
    saved.State[5] = QStringList{QString::fromUtf8("总分： -10金币")};
    file.Save(2, saved);
    Bill read;
    read.State[7] = QStringList{"kept?"};
    file.Load(2, read);
    saved.State[0][1] = " ";  // an empty line reads back as one space
    for (int i = 0; i < 8; ++i) EXPECT_EQ(read.State[i], saved.State[i]) << i;
    Bill none;
    none.State[0] = QStringList{"as it was"};
    file.Load(0, none);  // game 0: nothing is read
    file.Load(3, none);  // a game not in the file: nothing changes
    EXPECT_EQ(none.State[0], QStringList{"as it was"});
    file.Remove();
    EXPECT_FALSE(QFile::exists(file.Path()));
}

TEST(StatisticsFile, ReadingStopsAtAListWithoutACountAndDistrustsOddCounts) {
    QTemporaryDir dir;
    QFile raw(dir.path() + "/info.mv");
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(
        "[juNum:1]\r\n"
        "count( 0 )=2\r\ncount( 0 )( 0 )=a\r\n"
        "count( 1 )=1e20\r\n"
        "count( 2 )=3\r\ncount( 2 )( 2 )=c\r\n");
    raw.close();
    Bill b;
    for (auto& list : b.State) list = QStringList{"old"};
    StatisticsFile(raw.fileName()).Load(1, b);
    EXPECT_EQ(b.State[0], (QStringList{"a", " "}));  // a missing line reads as a space
    EXPECT_EQ(b.State[1], QStringList{});            // a count no bill has reads as 0
    EXPECT_EQ(b.State[2], (QStringList{" ", " ", "c"}));
    for (int i = 3; i < 8; ++i) EXPECT_EQ(b.State[i], QStringList{"old"}) << i;  // no count: kept
}

TEST(HandRules, ButtonsATurnOffers) {
    const struct {
        uint8_t mask;
        int stake, factor;
        std::vector<int> offered;
    } cases[] = {
        {0x01, 10, 1, {0}},
        {0x02, 10, 1, {1}},
        {0x04, 10, 1, {2, 4, 6, 7, 8}},    // 10 under a cap of 50: +20 and +10 fit
        {0x04, 0, 1, {2, 4, 5, 6, 7, 8}},  // +50 fits exactly
        {0x04, 40, 1, {2, 4, 7, 8}},
        {0x04, 45, 1, {2, 4}},              // nothing fits, the highest bet still does
        {0x04, 50, 1, {2}},                 // at the cap: follow only
        {0x04, 50, 2, {2, 4, 5, 6, 7, 8}},  // looked: the cap doubles
        {0x0F, 40, 1, {0, 1, 2, 4, 7, 8, 3}},
        {0x00, 10, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedButtons(c.mask, c.stake, c.factor), c.offered) << int(c.mask) << " " << c.stake;
}

TEST(HandRules, RaisesAPendingRaiseCloses) {
    const struct {
        int stake, pending, factor;
        std::vector<int> closed;
    } cases[] = {
        {0, 0, 1, {}},          {0, 10, 1, {5}},        {10, 20, 1, {5}}, {10, 30, 1, {5, 6}},
        {10, 35, 1, {5, 6, 7}}, {10, 40, 1, {5, 6, 7}}, {10, 40, 2, {}},  {10, 60, 2, {5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisesClosed(c.stake, c.pending, c.factor), c.closed) << c.stake << "+" << c.pending;
}

TEST(HandRules, ButtonPictureEntries) {
    const struct {
        int k;
        ButtonLook look;
        int active;
        bool raise;
        int entry;
    } cases[] = {
        {0, ButtonLook::Offered, 4, false, 0},   {0, ButtonLook::Disabled, 4, false, 1},
        {0, ButtonLook::Hover, 4, false, 2},     {8, ButtonLook::Hover, 4, false, 26},
        {3, ButtonLook::Offered, 4, false, 9},   {3, ButtonLook::Disabled, 3, false, 10},
        {3, ButtonLook::Hover, 4, false, 11},    {3, ButtonLook::Offered, 2, false, 27},
        {3, ButtonLook::Disabled, 2, false, 28}, {3, ButtonLook::Hover, 2, false, 29},
        {2, ButtonLook::Offered, 4, true, 30},   {2, ButtonLook::Hover, 4, true, 32},
        {2, ButtonLook::Disabled, 4, true, 7},   {2, ButtonLook::Offered, 4, false, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionButtonEntry(c.k, c.look, c.active, c.raise), c.entry) << c.k << " " << int(c.look);
}

TEST(HandRules, CoinWarningAgainstTheBaseStake) {
    // Base stake 100, 250 units staked: what is left against 100 and 300 base stakes.
    const struct {
        double coins;
        CoinWarning warning;
    } cases[] = {
        {0, CoinWarning::None},      // coins not known
        {60000, CoinWarning::None},  // 35000 left
        {55000, CoinWarning::None},  // 30000 left: exactly 300 base stakes
        {54999, CoinWarning::RunningLow}, {45000, CoinWarning::RunningLow},
        {35000, CoinWarning::RunningLow},  // 10000 left: exactly 100 base stakes
        {34999, CoinWarning::Exhausted},
    };
    for (const auto& c : cases) EXPECT_EQ(CoinWarningFor(c.coins, 250, 100), c.warning) << c.coins;
}

TEST(HandRules, CompareTarget) {
    using Flags = std::array<bool, 4>;
    // Three or four in the hand and other than exactly one who looked: markers.
    CompareChoiceRule r = CompareTargetFor(4, Flags{false, true, true, false}, Flags{false, true, true, false});
    EXPECT_TRUE(r.markers);
    EXPECT_EQ(r.marked, (std::array<bool, 3>{true, true, false}));
    r = CompareTargetFor(3, Flags{}, Flags{});
    EXPECT_TRUE(r.markers);
    // Exactly one who looked, or two in the hand: at once, against the last who looked.
    r = CompareTargetFor(4, Flags{false, false, false, true}, Flags{false, false, false, true});
    EXPECT_FALSE(r.markers);
    EXPECT_EQ(r.target, 3);
    r = CompareTargetFor(2, Flags{false, true, true, false}, Flags{false, true, true, false});
    EXPECT_FALSE(r.markers);
    EXPECT_EQ(r.target, 2);
    EXPECT_EQ(CompareTargetFor(2, Flags{}, Flags{}).target, 0);
}

TEST(HandRules, AvatarOfAFaceCode) {
    const struct {
        const char* face;
        int index;
    } cases[] = {{"m1", 0}, {"m10", 9}, {"m11", 0}, {"w1", 10}, {"w7", 16}, {"", 0}, {"m", 0}, {"wxyz", 10}};
    for (const auto& c : cases) EXPECT_EQ(AvatarIndex(c.face), c.index) << c.face;
    for (const char* bad : {"m0", "mx", "m-1", "w1a"}) EXPECT_THROW(AvatarIndex(bad), DispatchFault) << bad;
}

TEST(SettlementRules, WhatAResultRowDoesToAPlayer) {
    SeatProfile local;
    local.Coins = 1000;
    local.Points = 50;
    SettleWin(local, true, 194);
    EXPECT_EQ(local.Coins, 1194);
    EXPECT_EQ(local.Points, 244);
    SettleLoss(local, true, 2000);  // no negative coins; points below 0 become 1
    EXPECT_EQ(local.Coins, 0);
    EXPECT_EQ(local.Points, 1);
    SeatProfile other;
    other.Coins = 777;  // another player's coins are not kept here
    SettleWin(other, false, 10);
    SettleLoss(other, false, 5);
    EXPECT_EQ(other.Coins, 777);
    EXPECT_EQ(other.Points, 5);
    other.Wins = INT32_MAX;
    CountGame(other, true);
    CountGame(other, false);
    EXPECT_EQ(other.Wins, INT32_MAX);
    EXPECT_EQ(other.Losses, 1);
    int32_t net = 2147483600;
    AddNet(net, 100);  // would leave 32 bits: stays
    EXPECT_EQ(net, 2147483600);
    AddNet(net, -600);
    EXPECT_EQ(net, 2147483000);
    EXPECT_EQ(LevelTitle(1), QString::fromUtf8("第一级"));
    EXPECT_EQ(LevelTitle(40), QString::fromUtf8("第四十级"));
    EXPECT_TRUE(LevelTitle(0).isEmpty());
    EXPECT_TRUE(LevelTitle(41).isEmpty());
}

TEST(ChatLines, WhatThePlayerSends) {
    const QString me = QString::fromUtf8("小明");
    ChatState publicChat;
    ChatState toLan;
    toLan.PrivatePrefix = PrivatePrefixFor(QString::fromUtf8("兰兰"));
    toLan.PrivateTarget = 2;
    ChatState toNobody = toLan;
    toNobody.PrivateTarget = 0;  // the addressee has no seat
    EXPECT_EQ(toLan.PrivatePrefix, QString::fromUtf8("你对兰兰说 ："));
    const struct {
        const char* what;
        const ChatState& chat;
        QString typed;
        std::optional<QString> text;
        uint8_t addressee;
    } cases[] = {
        {"public", publicChat, "hi", QString::fromUtf8("小明说道： hi"), 0},
        {"empty", publicChat, "", std::nullopt, 0},
        {"private", toLan, toLan.PrivatePrefix + "hi", QString("hi"), 2},
        {"to no seat", toNobody, toNobody.PrivatePrefix + "hi", QString::fromUtf8("小明对兰兰说 ：hi"), 0},
        {"only the prefix", toLan, "  " + toLan.PrivatePrefix + " ", std::nullopt, 0},
        {"prefix taken out", toLan, "hi", QString::fromUtf8("小明说道： hi"), 0},
    };
    for (const auto& c : cases) {
        const auto out = ComposeTypedLine(c.typed, me, c.chat);
        ASSERT_EQ(out.has_value(), c.text.has_value()) << c.what;
        if (!out) continue;
        EXPECT_EQ(out->text, *c.text) << c.what;
        EXPECT_EQ(out->addressee, c.addressee) << c.what;
    }
    // A phrase goes private only while the box holds the prefix.
    EXPECT_EQ(ComposePhrase("ok", me, toLan, toLan.PrivatePrefix).text, "ok");
    EXPECT_EQ(ComposePhrase("ok", me, toLan, toLan.PrivatePrefix).addressee, 2);
    EXPECT_EQ(ComposePhrase("ok", me, toLan, "").text, QString::fromUtf8("小明说道： ok"));
    EXPECT_EQ(ComposePhrase("ok", me, toNobody, toNobody.PrivatePrefix).text, QString::fromUtf8("小明对兰兰说 ：ok"));
}

TEST(ChatLines, WhatTheTableShowsAndPlays) {
    const struct {
        const char *text, *sender, *addressee;  // no addressee: public
        const char* me;
        const char* shown;
    } lines[] = {
        {"小明说道： 好", "小明", nullptr, "小明", "你说道： 好"},
        {"兰兰说道： 好", "兰兰", nullptr, "小明", "兰兰说道： 好"},
        {"好", "兰兰", "小明", "小明", "兰兰对你说道： 好"},
        {"好", "小明", "兰兰", "小明", "你对兰兰说道： 好"},
        // Only the speaker and the addressee are names; the typed text stays as typed.
        {"ann说道： hi bob from ann", "ann", nullptr, "ann", "你说道： hi bob from ann"},
        {"ann对bob说 ：ann here", "ann", nullptr, "ann", "你对bob说 ：ann here"},
        {"bob说道： hi ann", "bob", nullptr, "ann", "bob说道： hi ann"},
        {"bob对ann说 ：ann?", "bob", nullptr, "ann", "bob对你说 ：ann?"},
        {"bob对annie说 ：ann?", "bob", nullptr, "ann", "bob对annie说 ：ann?"},
        {"ann说道： hi", "bob", nullptr, "ann", "ann说道： hi"},      // another's line, not mine
        {"hi ann", "annie", "ann", "ann", "annie对你说道： hi ann"},  // a sender whose name holds mine
        {"hi ann", "ann", "annie", "ann", "你对annie说道： hi ann"},  // an addressee whose name holds mine
        {"ann", "bob", "annie", "ann", "bob对annie说道： ann"},       // neither end is me
    };
    for (const auto& c : lines) {
        const QString me = QString::fromUtf8(c.me), sender = QString::fromUtf8(c.sender);
        const QString addressee = c.addressee ? QString::fromUtf8(c.addressee) : QString();
        const bool fromMe = !me.isEmpty() && sender == me, toMe = !me.isEmpty() && addressee == me;
        EXPECT_EQ(RelayedLine(QString::fromUtf8(c.text), sender, addressee, c.addressee != nullptr, me, fromMe, toMe),
                  QString::fromUtf8(c.shown))
            << c.text << " / " << c.sender;
    }
    EXPECT_EQ(VoicePhraseFile("0", "1", 1, 'a', 3), QString("v0110a3.wav"));
    EXPECT_EQ(VoicePhraseFile("0", "1", 1, 0, 3), std::nullopt);
    EXPECT_EQ(VoicePhraseFile("/..", "x", 0, 'a', 1), std::nullopt);  // names from the network stay names
    EXPECT_EQ(VoicePhraseFile("\\", "", 0, 'a', 1), std::nullopt);
}
