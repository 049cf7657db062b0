// The table's rules on plain data, without a window: the shown facts the rules read back, the
// message lines, the records and the statistics file.

#include <gtest/gtest.h>

#include "chat/core/MessageLines.h"
#include "game/core/Fault.h"
#include "game/core/TableDisplay.h"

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
