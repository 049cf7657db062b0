// The server's log lines: a value can never start a field or a line of its own, and a flood of
// one kind of line is summed up.

#include <gtest/gtest.h>

#include <vector>

#include "Log.h"

namespace sorvik::server {
namespace {

TEST(LogLine, AValueCannotStartAFieldOrALineOfItsOwn) {
    const struct {
        const char* value;
        const char* logged;
    } cases[] = {
        {"ann", "ann"},
        {"ann why=ok event=login", "\"ann why=ok event=login\""},
        {"a\"b", "\"a\\\"b\""},
        {"x\ny", "\"x\\x0ay\""},
        {"x\xe2\x80\xa8y", "\"x\\u2028y\""},
        {"x\xe2\x80\xa9y", "\"x\\u2029y\""},
        {"x\xc2\x85y", "\"x\\u0085y\""},
        {"\xe5\xa5\xbd\xe5\x8f\x8b-1", "\"\xe5\xa5\xbd\xe5\x8f\x8b-1\""},
        {"\xe2\x80", "\"\xe2\x80\""},  // cut short: nothing to read past the end
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Logger::Quote(c.value), c.logged) << c.value;
}

// 1,000 connects in a burst: 50 lines, then one summary when the window ends; the next
// window writes again.
TEST(LogLine, AFloodOfOneKindIsSummedUp) {
    Logger log;
    std::vector<std::string> lines;
    log.SetSink([&](const std::string& l) { lines.push_back(l); });
    FloodSummary connects(10000, 50);
    std::vector<int64_t> flushAt;
    int written = 0;
    for (int i = 0; i < 1000; ++i)
        if (connects.Take(2000 + i, [&](int64_t end) { flushAt.push_back(end); })) ++written;
    EXPECT_EQ(written, 50);
    ASSERT_EQ(flushAt, std::vector<int64_t>{12000});
    WriteSummary(log, "connect", connects, 12000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("event=summary of=connect held_back=950 window_ms=10000"), std::string::npos) << lines[0];
    WriteSummary(log, "connect", connects, 12001);  // nothing held back since: no line
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(connects.Take(12002, [](int64_t) {}));
}

}  // namespace
}  // namespace sorvik::server
