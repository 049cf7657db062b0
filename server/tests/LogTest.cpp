// The server's log lines: a value can never start a field or a line of its own.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sorvik::server
