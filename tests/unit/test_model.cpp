// The table's rules on plain data, without a window: the shown facts the rules read back, the
// message lines, the records and the statistics file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "chat/core/MessageLines.h"
#include "game/core/Fault.h"
#include "game/core/TableDisplay.h"
#include "results/core/Records.h"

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
    raw.write("[juNum:1]\r\n"
              "count( 0 )=2\r\ncount( 0 )( 0 )=a\r\n"
              "count( 1 )=1e20\r\n"
              "count( 2 )=3\r\ncount( 2 )( 2 )=c\r\n");
    raw.close();
    Bill b;
    for (auto& list : b.State) list = QStringList{"old"};
    StatisticsFile(raw.fileName()).Load(1, b);
    EXPECT_EQ(b.State[0], (QStringList{"a", " "}));       // a missing line reads as a space
    EXPECT_EQ(b.State[1], QStringList{});                  // a count no bill has reads as 0
    EXPECT_EQ(b.State[2], (QStringList{" ", " ", "c"}));
    for (int i = 3; i < 8; ++i) EXPECT_EQ(b.State[i], QStringList{"old"}) << i;  // no count: kept
}
