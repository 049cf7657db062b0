// Fast mode, bot-only tables, the program itself: every hand settled, coins conserved
// apart from the tax, memory flat.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

long long Field(const QString& summary, const char* name) {
    const QRegularExpression re(QString(" %1=([0-9.]+)").arg(name));
    const QRegularExpressionMatch m = re.match(summary);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST(Soak, FastBotTablesSettleEveryHandAndConserveCoins) {
    struct Case {
        const char* name;
        QStringList args;
        bool oneTable;
    };
    const Case cases[] = {
        // One table for the whole run: the bots never run short.
        {"one table", {"--coins", "100000000000", "--seed", "3"}, true},
        // Ordinary coins: tables end for coins and new ones take their place.
        {"tables ending for coins", {"--seed", "5", "--tables", "2"}, false},
    };
    for (const Case& c : cases) {
        QStringList args = {"--bots", "4", "--fast", "--hands", "2000"};
        args += c.args;
        ServerProcess server(args);
        ASSERT_TRUE(server.Started()) << c.name;
        ASSERT_TRUE(server.WaitFinished(120000)) << c.name;
        EXPECT_EQ(server.ExitCode(), 0) << c.name;
        const QString out = server.Stdout();
        ASSERT_TRUE(out.startsWith("summary ")) << c.name << ": " << out.toStdString();
        EXPECT_EQ(Field(out, "hands"), 2000) << c.name;
        EXPECT_EQ(Field(out, "settled") + Field(out, "in_flight"), Field(out, "started")) << c.name;
        EXPECT_EQ(Field(out, "abandoned"), 0) << c.name;
        EXPECT_EQ(Field(out, "conserved"), 1) << c.name;
        EXPECT_EQ(Field(out, "coins_in"), Field(out, "coins_out") + Field(out, "coins_seated") + Field(out, "tax"))
            << c.name;
        EXPECT_GT(Field(out, "tax"), 0) << c.name;
        if (c.oneTable) {
            EXPECT_EQ(Field(out, "tables"), 1) << c.name;
            EXPECT_EQ(Field(out, "tables_ended_for_coins"), 0) << c.name;
        } else {
            EXPECT_GT(Field(out, "tables_ended_for_coins"), 0) << c.name;
        }
#ifndef SORVIK_SANITIZED
        // Memory flat: what the first hand needed is what 2000 hands need. (AddressSanitizer
        // keeps freed memory in quarantine, so its builds cannot show this.)
        EXPECT_LE(Field(out, "rss_end_kb"), Field(out, "rss_first_hand_kb") + 1024) << c.name;
#endif
        // Every settled hand left its line, and no turn went unanswered.
        const QString err = server.Stderr();
        EXPECT_GE(err.count("event=hand_end"), 2000) << c.name;
        EXPECT_FALSE(err.contains("event=turn_limit")) << c.name;
        EXPECT_FALSE(err.contains("event=bot_refused")) << c.name;
    }
}

}  // namespace
}  // namespace sorvik::server
