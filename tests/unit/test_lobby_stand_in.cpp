// The lobby stand-in's command line, checked against the client's own reader, and the
// message names its log is matched by.

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "../../lobby/ClientCommandLine.h"
#include "../../lobby/LobbyMessages.h"
#include "session/core/CommandLine.h"

namespace sorvik::lobby {
namespace {

// Converts to std::string so gtest prints both texts readably when a comparison fails.
std::string S(const QString& text) { return text.toStdString(); }

// Baseline fields: no proxy (type 0, port 0), no custom titles, and the lobby title from
// DefaultLobbyTitle().
ClientFields Defaults() {
    ClientFields f;
    f.userName = "player1";
    f.loginKey = "key";
    f.serverHost = "127.0.0.1";
    f.serverPort = "20000";
    f.locationText = QStringLiteral("上海");
    f.proxyType = "0";
    f.proxyPort = "0";
    f.lobbyTitle = DefaultLobbyTitle();
    return f;
}

// Adds a type 5 proxy with host, port, user and password, plus custom titles. The password holds a
// space, which is written into the line unchanged.
ClientFields Proxied() {
    ClientFields f = Defaults();
    f.proxyType = "5";
    f.proxyHost = "10.0.0.2";
    f.proxyPort = "1080";
    f.proxyUser = "alice";
    f.proxyPassword = "pa ss";
    f.customTitles = true;
    f.lobbyTitle = "Lobby 2";
    f.tableCaption = QStringLiteral("桌 7");
    return f;
}

// Each case checks three things: the exact line, the masked line, and that ParseCommandLine gives
// back every field. In the line each of the thirteen fields is followed by "$", and empty ones
// keep theirs. The masked line shows the login key and proxy password as "***". Ports and the
// proxy type come back as ints.
TEST(LobbyCommandLine, ReadsBackAsTheClientReadsIt) {
    struct Case {
        const char* name;
        ClientFields fields;
        const char* line;
        const char* masked;
    };
    const Case cases[] = {
        {"defaults", Defaults(), "player1$key$127.0.0.1$20000$上海$0$$0$$$0$Morvel山庄$$",
         "player1$***$127.0.0.1$20000$上海$0$$0$$$0$Morvel山庄$$"},
        {"proxy and custom titles", Proxied(),
         "player1$key$127.0.0.1$20000$上海$5$10.0.0.2$1080$alice$pa ss$1$Lobby 2$桌 7$",
         "player1$***$127.0.0.1$20000$上海$5$10.0.0.2$1080$alice$***$1$Lobby 2$桌 7$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = BuildClientCommandLine(c.fields);
        EXPECT_EQ(S(line), c.line);
        EXPECT_EQ(S(MaskedClientCommandLine(c.fields)), c.masked);

        const auto read = ParseCommandLine(line);
        ASSERT_TRUE(read.has_value());
        const ClientFields& f = c.fields;
        EXPECT_EQ(S(read->UserName), S(f.userName));
        EXPECT_EQ(S(read->LoginKey), S(f.loginKey));
        EXPECT_EQ(S(read->ServerHost), S(f.serverHost));
        // Numeric fields are compared as ints, so the expected text goes through toInt first.
        EXPECT_EQ(read->ServerPort, f.serverPort.toInt());
        EXPECT_EQ(S(read->LocationText), S(f.locationText));
        EXPECT_EQ(read->ProxyType, f.proxyType.toInt());
        EXPECT_EQ(S(read->ProxyHost), S(f.proxyHost));
        EXPECT_EQ(read->ProxyPort, f.proxyPort.toInt());
        EXPECT_EQ(S(read->ProxyUser), S(f.proxyUser));
        EXPECT_EQ(S(read->ProxyPassword), S(f.proxyPassword));
        EXPECT_EQ(read->CustomTitles, f.customTitles);
        EXPECT_EQ(S(read->LobbyTitle), S(f.lobbyTitle));
        EXPECT_EQ(S(read->TableCaption), S(f.tableCaption));
    }
}

// Without custom titles, the lobby window gets the default title and the client window a fixed
// one, whatever lobbyTitle and tableCaption say. With custom titles both come from those fields.
TEST(LobbyCommandLine, TitlesMatchWhatTheClientUses) {
    struct Case {
        bool custom;
        const char* lobbyTitle;
        const char* caption;
        const char* lobbyWindow;
        const char* clientWindow;
    };
    const Case cases[] = {
        {false, "Elsewhere", "T1", "Morvel山庄", "Sorvik"},
        {true, "Elsewhere", "T1", "Elsewhere", "T1"},
    };
    for (const Case& c : cases) {
        ClientFields f = Defaults();
        f.customTitles = c.custom;
        f.lobbyTitle = QString::fromUtf8(c.lobbyTitle);
        f.tableCaption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(c.custom);
        EXPECT_EQ(S(LobbyWindowTitle(f)), c.lobbyWindow);
        EXPECT_EQ(S(ClientWindowTitle(f)), c.clientWindow);
        // The client finds the lobby by field 12 only with custom titles, else by the fixed one.
        const auto read = ParseCommandLine(BuildClientCommandLine(f));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(S(read->CustomTitles ? read->LobbyTitle : DefaultLobbyTitle()), c.lobbyWindow);
    }
}

TEST(LobbyCommandLine, FieldHoldingTheTerminatorIsNamed) {
    // FieldWithTerminator returns the 1-based number of the field holding a "$", or 0 when none
    // does.
    EXPECT_EQ(FieldWithTerminator(Proxied()), 0);
    using F = ClientFields;
    // Pointers to the text members in field order: entry i is field i + 1, and the null entry
    // stands for field 11, the flag.
    QString F::*const text[] = {&F::userName,  &F::loginKey,   &F::serverHost,  &F::serverPort, &F::locationText,
                                &F::proxyType, &F::proxyHost,  &F::proxyPort,   &F::proxyUser,  &F::proxyPassword,
                                nullptr,       &F::lobbyTitle, &F::tableCaption};
    for (int i = 0; i < kFieldCount; ++i) {
        if (!text[i]) continue;  // field 11 is a flag
        ClientFields f = Proxied();
        // Only one field at a time gets a "$", so the returned number must be exactly that
        // field's.
        f.*text[i] = "a$b";
        EXPECT_EQ(FieldWithTerminator(f), i + 1) << FieldNames()[i];
    }
}

// DescribeReceived names what the client sends, and DescribeOrder names the lobby's order for the
// same number. 0x0112 messages are named by wParam, and unlisted wParams are shown in hex. Only
// received descriptions add "unknown message" or a nonzero wParam and lParam.
TEST(LobbyMessageNames, ReadBothDirections) {
    struct Case {
        uint32_t message, wParam, lParam;
        const char* received;
        const char* order;
    };
    const Case cases[] = {
        {22, 0, 0, "22 waiting for a connection (or login refused)", "22 reconnect now"},
        {771, 0, 0, "771 connected / login accepted", "771 status query with implied exit"},
        {1024, 0, 0, "1024 not playing, client leaving", "1024 exit now"},
        {1125, 0, 0, "1125 a hand is being played", "1125 status query"},
        {1126, 0, 0, "1126 connected, login not answered yet", "1126"},
        {1127, 0, 0, "1127 a hand has started", "1127"},
        {0x0112, 0xF120, 0, "system command restore", "system command restore"},
        {0x0112, 0xF020, 0, "system command minimise", "system command minimise"},
        {0x0112, 0xF030, 0, "system command 0xF030", "system command 0xF030"},
        {999, 0, 0, "999 unknown message", "999"},
        {771, 1, 2, "771 connected / login accepted (wParam 1, lParam 2)", "771 status query with implied exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(S(DescribeReceived(c.message, c.wParam, c.lParam)), c.received);
        EXPECT_EQ(S(DescribeOrder(c.message, c.wParam)), c.order);
    }
}

TEST(LobbyMessageNames, WhatTheClientPostsMeansWhatCameBefore) {
    // The client posts 22 while it waits for its link and when a login is refused, and 771 on
    // connecting and again when the login is accepted: the lobby's log follows the sequence.
    const struct {
        const char* name;
        std::vector<uint32_t> posted;
        std::vector<const char*> logged;
    } cases[] = {
        {"accepted",
         {22, 771, 771, 771},
         {"22 waiting for a connection", "771 connected, login sent", "771 login accepted", "771 at the table"}},
        {"refused", {22, 771, 22}, {"22 waiting for a connection", "771 connected, login sent", "22 login refused"}},
        {"refused, then seated again",
         {22, 771, 22, 22, 771, 771},
         {"22 waiting for a connection", "771 connected, login sent", "22 login refused", "22 waiting for a connection",
          "771 connected, login sent", "771 login accepted"}},
    };
    for (const auto& c : cases) {
        // stage carries what has been seen so far from call to call, so the same number reads
        // differently as the sequence goes on. It restarts at 0 for each case.
        int stage = 0;
        for (size_t i = 0; i < c.posted.size(); ++i)
            EXPECT_EQ(S(DescribeReceived(c.posted[i], 0, 0, &stage)), c.logged[i]) << c.name << ", message " << i;
    }
}

}  // namespace
}  // namespace sorvik::lobby
