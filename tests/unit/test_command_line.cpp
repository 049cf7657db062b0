/*
 * Tests for reading the launch line and for what is built or hidden from it. `ParseCommandLine`
 * takes a line of thirteen fields, each ended by "$", and gives the parsed facts or nothing.
 * `LineFields` from the harness makes a good line; each test changes only the fields it is about
 * and calls `Join`. `BuildLoginFrame` turns a name and key into the login frame.
 * `HideLoginKeyArgument` overwrites the key inside the program's raw argument array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientHarness.h"
#include "session/core/CommandLine.h"

using namespace sorvik;
using sorvik::test::LineFields;

// Only the port and proxy fields are set here. The user name, server host and location checked
// below come from the `LineFields` defaults. The proxy user and password are kept only as lengths:
// "pu" gives 2, and the six-character password gives 6.
TEST(CommandLine, ReadsThirteenFields) {
    LineFields f;
    f.port = "9000";
    f.proxyType = "5";
    f.proxyHost = "127.0.0.9";
    f.proxyPort = "1080";
    f.proxyUser = "pu";
    f.proxyPassword = "secret";
    const auto p = ParseCommandLine(f.Join());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->UserName, "alice");
    EXPECT_EQ(p->ServerHost, "127.0.0.7");
    EXPECT_EQ(p->ServerPort, 9000);
    EXPECT_EQ(p->LocationText, QString::fromUtf8("上海"));
    EXPECT_EQ(p->ProxyType, 5);
    EXPECT_EQ(p->ProxyPort, 1080);
    EXPECT_EQ(p->ProxyUserLength, 2);
    EXPECT_EQ(p->ProxyPasswordLength, 6);
    EXPECT_FALSE(p->CustomTitles);
}

TEST(CommandLine, RejectsLinesThatAreNotThirteenTerminatedFields) {
    const QString good = LineFields().Join();
    // `chop(1)` removes the 13th field's "$". Cutting after the last remaining "$" then leaves
    // exactly twelve complete fields.
    QString twelve = good;
    twelve.chop(1);  // the 13th field loses its "$"
    const struct {
        const char* what;
        QString line;
    } cases[] = {
        {"no final $", good.left(good.size() - 1)},
        {"12 fields", twelve.left(twelve.lastIndexOf('$') + 1)},
        {"text after the 13th $", good + "x"},
        {"14 fields", good + "x$"},
    };
    // Each malformed case must give no result. The last check shows that blanks around the whole
    // line are trimmed before the fields are counted.
    for (const auto& c : cases) EXPECT_FALSE(ParseCommandLine(c.line)) << c.what;
    // Leading and trailing blanks around the whole line do not count.
    EXPECT_TRUE(ParseCommandLine("  " + good + "  "));
}

TEST(CommandLine, NumericFields) {
    // A port is read as a number that must fit 16 signed bits, so 32767 passes and 32768 fails.
    // Empty text and trailing letters fail, while surrounding blanks are trimmed. Fractions round
    // half to even (2.5 gives 2, 3.5 gives 4), and a negative value is accepted.
    const struct {
        const char* port;
        bool ok;
        int value;
    } cases[] = {{"9000", true, 9000}, {"32767", true, 32767}, {"32768", false, 0}, {"", false, 0},  {"80x", false, 0},
                 {" 21 ", true, 21},   {"2.5", true, 2},       {"3.5", true, 4},    {"-1", true, -1}};
    for (const auto& c : cases) {
        LineFields f;
        f.port = c.port;
        const auto p = ParseCommandLine(f.Join());
        EXPECT_EQ(bool(p), c.ok) << c.port;
        if (p && c.ok) {
            EXPECT_EQ(p->ServerPort, c.value) << c.port;
        }
    }
}

// The flag counts as set when its numeric value is exactly one, so "01", "1.0" and " 1" all count.
// A flag that is not one, even unreadable text, still leaves the line valid, which the
// `ASSERT_TRUE` requires.
TEST(CommandLine, CustomTitlesOnlyForTheValueOne) {
    const struct {
        const char* flag;
        bool custom;
    } cases[] = {{"1", true},  {"01", true}, {"1.0", true},  {" 1", true},  {"0", false},
                 {"2", false}, {"", false},  {"yes", false}, {"1.5", false}};
    for (const auto& c : cases) {
        LineFields f;
        f.customTitles = c.flag;
        const auto p = ParseCommandLine(f.Join());
        ASSERT_TRUE(p) << c.flag;
        EXPECT_EQ(p->CustomTitles, c.custom) << c.flag;
    }
}

// The title pointer is filled as soon as field 12 is read, even when the line is then rejected for
// its missing final "$". A bad port in field 4 fails before field 12 is reached, so nothing is
// written.
TEST(CommandLine, TheLobbyTitleIsKnownOnceField12WasRead) {
    QString seen;
    const QString good = LineFields().Join();
    EXPECT_FALSE(ParseCommandLine(good.left(good.size() - 1), &seen));
    EXPECT_EQ(seen, QString::fromUtf8("Morvel山庄"));
    LineFields badPort;
    badPort.port = "";
    seen.clear();
    EXPECT_FALSE(ParseCommandLine(badPort.Join(), &seen));
    EXPECT_TRUE(seen.isEmpty());
}

// Limits of one byte per character: a name of 16 and a key of 240 fit. A 17th name byte, a 241st
// key byte, or any double-byte character fails.
TEST(LoginFrame, NameAndKeyOneBytePerCharacter) {
    const auto f = BuildLoginFrame("alice", "k3y");
    ASSERT_TRUE(f);
    const protocol::Login login = As<protocol::Login>(*f);
    EXPECT_EQ(login.name, "alice");
    EXPECT_EQ(login.key, protocol::Login::KeyField("k3y"));  // zeros after it
    EXPECT_FALSE(login.reconnect);
    EXPECT_TRUE(BuildLoginFrame(QString(16, 'n'), QString(240, 'k')));
    EXPECT_FALSE(BuildLoginFrame(QString::fromUtf8("张三"), "k"));  // double-byte name
    EXPECT_FALSE(BuildLoginFrame("a", QString(241, 'k')));          // key does not fit
    EXPECT_FALSE(BuildLoginFrame(QString(17, 'n'), "k"));           // name would run into the key
}

namespace {

// An argument array over writable buffers, as main receives it.
struct Arguments {
    // The pointers go into each string's own buffer, followed by a null, as in `argv`. `text` must
    // not be resized afterwards, because that would leave the pointers dangling.
    explicit Arguments(std::vector<std::string> args) : text(std::move(args)) {
        for (std::string& a : text) pointers.push_back(a.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(text.size()); }
    std::vector<std::string> text;
    std::vector<char*> pointers;
};

}  // namespace

// The key is the second "$"-ended field, counted across arguments as if they were joined by
// spaces. Each key character becomes one "*", even when the key is split over arguments. An empty
// key, a line with no "$", or a lone first field leave everything as it was. Argument 0 is skipped
// even when it holds a "$".
TEST(CommandLine, TheKeyIsOverwrittenInTheArgumentsAndNothingElse) {
    using Args = std::vector<std::string>;
    const struct {
        const char* what;
        Args before, after;
    } cases[] = {
        {"one argument",
         {"sorvik", "ann$5f0e2a9c$127.0.0.1$20000$上海$0$$0$$$0$Morvel山庄$$"},
         {"sorvik", "ann$********$127.0.0.1$20000$上海$0$$0$$$0$Morvel山庄$$"}},
        {"split on spaces",
         {"sorvik", "ann$k1", "k2$host$20000$a", "b$0$$0$$$0$L$$"},
         {"sorvik", "ann$**", "**$host$20000$a", "b$0$$0$$$0$L$$"}},
        {"the key an argument of its own",
         {"sorvik", "ann$", "k3y", "$host$20000$$0$$0$$$0$L$$"},
         {"sorvik", "ann$", "***", "$host$20000$$0$$0$$$0$L$$"}},
        {"the placeholder", {"sorvik", "ann$-$h$1$$0$$0$$$0$L$$"}, {"sorvik", "ann$*$h$1$$0$$0$$$0$L$$"}},
        {"an empty key", {"sorvik", "ann$$k$1$$0$$0$$$0$L$$"}, {"sorvik", "ann$$k$1$$0$$0$$$0$L$$"}},
        {"a key without its $", {"sorvik", "ann$k3y"}, {"sorvik", "ann$***"}},
        {"one field", {"sorvik", "ann$"}, {"sorvik", "ann$"}},
        {"no field", {"sorvik", "ann", "k3y"}, {"sorvik", "ann", "k3y"}},
        {"no argument", {"sorvik"}, {"sorvik"}},
        {"a $ in the program's path", {"/opt/a$b/sorvik", "ann$k$"}, {"/opt/a$b/sorvik", "ann$*$"}},
    };
    for (const auto& c : cases) {
        Arguments a(c.before);
        // The call writes through the pointers into `text`'s buffers, so comparing `text` checks
        // that the overwrite happened in place.
        HideLoginKeyArgument(a.argc(), a.pointers.data());
        EXPECT_EQ(a.text, c.after) << c.what;
    }
}
