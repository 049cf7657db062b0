// The wire format on its own: every message through Encode and Decode, the hand-written
// frames read field by field, and the frames Decode refuses. Links the protocol library only:
// no display, no application object.

#include <gtest/gtest.h>

#include <tuple>

#include "GoldenFrames.h"
#include "protocol/Gbk.h"
#include "protocol/Messages.h"

using namespace sorvik;
using namespace sorvik::protocol;

namespace {

// A message survives its own frame, and the frame carries its type.
template <class M>
void ExpectRoundTrip(const M& m, const char* name) {
    // The frame must carry the message's own type code, or TypeOf would send it to another
    // decoder.
    const PacketFrame f = m.Encode();
    EXPECT_EQ(TypeOf(f), M::kType) << name;
    // Decode returns an object that tests true on success and otherwise gives a reason. That
    // reason is printed so a failing field is named.
    const auto back = M::Decode(f);
    ASSERT_TRUE(back) << name << ": " << back.reason;
    EXPECT_TRUE(*back == m) << name;
}

// A hand-written frame decodes and encodes back to the same bytes.
template <class M>
M ReadGolden(const golden::Bytes& bytes) {
    // A failed decode returns a default M, so the caller's field checks fail instead of reading an
    // empty result.
    const auto m = M::Decode(bytes);
    EXPECT_TRUE(m) << m.reason;
    if (!m) return {};
    // Differences returns an empty string when the re-encoded frame matches the hand-written
    // bytes; anything else names the bytes that differ.
    EXPECT_EQ(golden::Differences(m->Encode(), bytes), "");
    return *m;
}

}  // namespace

TEST(Messages, EveryMessageSurvivesItsFrame) {
    TurnUpdate turn;
    turn.actor = 0x02;
    turn.action = TurnUpdate::Stake;
    turn.offer = 0x0F;
    turn.next = 0x04;
    turn.units = 40;
    turn.stake = 20;
    // Each of the four shown entries gets its own seat bit (1, 2, 4, 8) and three cards. The last
    // card is 0x7FFFFFFF, the highest value that passes the card checks.
    for (int k = 0; k < 4; ++k) turn.shown[k] = {uint8_t(1 << k), {0x0E08u + k, 0x0D04u, 0x7FFFFFFFu}};
    UserInfo info;
    info.receiver = 0x01;
    info.nick = QString::fromUtf8("小明Z");
    info.face = "w3";
    info.male = true;
    info.location = QString::fromUtf8("北京");
    info.points = 1000;
    info.credit = 100;
    info.coins = 123456789012ull;
    info.extra1 = 5;
    info.levelTitle = QString::fromUtf8("第二级");
    info.extra2 = 6;
    info.extra3 = 7;
    info.extra4 = 8;
    // 0x7FFFFFFF is the largest counter value Decode accepts; one more is refused further down.
    info.logins = 0x7FFFFFFF;
    info.drops = 2;
    info.wins = 300;
    info.losses = 5;
    info.account = "bot-1-2";
    info.title = QString::fromUtf8("新手");
    info.ready = true;
    info.extra5 = "abc";
    info.extra6 = "xyz";
    info.described = 0x02;
    info.extra7 = 0x1122334455667702ull;  // its low byte is the described seat's
    Chat line{0x02, 1, 0x04, 3, 7, QString::fromUtf8("你好 hello")};
    GameResult result{0x01, 100, 1, 1, 3000, 1, 2910, 0x01, 3};
    // Login::Encode can refuse its fields, so this message is checked by hand at the end rather
    // than through ExpectRoundTrip.
    Login login{"alice", Login::KeyField("k3y"), true, 0x1234};

    ExpectRoundTrip(GameStart{0x02, 100}, "game start");
    ExpectRoundTrip(turn, "turn update");
    ExpectRoundTrip(result, "game result");
    ExpectRoundTrip(TableEnd{0x0D, 3}, "table end");
    ExpectRoundTrip(LoginReply{9, 10, 1, "http://127.0.0.1/news"}, "login reply");
    ExpectRoundTrip(ReconnectReply{true}, "reconnect reply");
    ExpectRoundTrip(info, "user info");
    ExpectRoundTrip(UserQuit{"a2"}, "user quit");
    ExpectRoundTrip(ReadyNotice{true, "a1"}, "ready notice");
    ExpectRoundTrip(TableNotice{QString::fromUtf8("服务器维护")}, "table notice");
    ExpectRoundTrip(line, "chat");
    ExpectRoundTrip(PlayerAction{0x01, 8, 0x04}, "player action");
    ExpectRoundTrip(ReadyOrLeave{0x08, ReadyOrLeave::Ready}, "ready");
    ExpectRoundTrip(ReadyOrLeave{0x08, ReadyOrLeave::Leave}, "leave");
    ExpectRoundTrip(KeepAlive{0x04}, "keep-alive");
    const auto frame = login.Encode();
    // The encode is checked before it is dereferenced, so a refused login stops the test here.
    ASSERT_TRUE(frame);
    const auto back = Login::Decode(*frame);
    ASSERT_TRUE(back) << back.reason;
    EXPECT_TRUE(*back == login);
}

TEST(Messages, HandWrittenFramesReadFieldByField) {
    const auto start = ReadGolden<GameStart>(golden::kGameStart);
    // std::tie against a tuple compares several fields at once, and a mismatch prints both sides.
    EXPECT_EQ(std::tie(start.firstSeat, start.baseStake), std::tuple(uint8_t(0x02), int32_t(100)));

    const auto info = ReadGolden<UserInfo>(golden::kUserInfo);
    EXPECT_EQ(info.nick, QString::fromUtf8("小龙"));
    EXPECT_EQ(info.location, QString::fromUtf8("上海"));
    EXPECT_EQ(info.levelTitle, QString::fromUtf8("第二级"));
    EXPECT_EQ(info.coins, 59999u);
    EXPECT_EQ(std::tie(info.logins, info.drops, info.wins, info.losses), std::tuple(7u, 2u, 300u, 5u));
    EXPECT_EQ(info.account, "bot-1-2");
    EXPECT_TRUE(info.ready);
    EXPECT_EQ(std::tie(info.receiver, info.described), std::tuple(uint8_t(0x01), uint8_t(0x02)));

    const auto look = ReadGolden<TurnUpdate>(golden::kLookedByMe);
    EXPECT_EQ(look.action, TurnUpdate::Look);
    EXPECT_EQ(look.shown[0].cards, (std::array<uint32_t, 3>{0x0E08, 0x0D04, 0x0201}));
    const auto compare = ReadGolden<TurnUpdate>(golden::kCompareLostByMe);
    // The compare frame shows two seats: the first shown entry is seat 0x04 and the second is seat
    // 0x01, each with its own three cards.
    EXPECT_EQ(std::tie(compare.action, compare.units), std::tuple(uint8_t(TurnUpdate::Compare), uint8_t(40)));
    EXPECT_EQ(std::tie(compare.shown[0].seat, compare.shown[1].seat), std::tuple(uint8_t(0x04), uint8_t(0x01)));
    EXPECT_EQ(compare.shown[1].cards, (std::array<uint32_t, 3>{0x0201, 0x0304, 0x0508}));

    const auto won = ReadGolden<GameResult>(golden::kResults[0]);
    // In this won result the gross magnitude is 3000 and the final one is 2910, both with the
    // winner at seat 0x01.
    EXPECT_EQ(std::tie(won.baseStake, won.won, won.gross, won.gained, won.final, won.winner),
              std::tuple(100u, uint8_t(1), uint64_t(3000), uint8_t(1), uint64_t(2910), uint8_t(0x01)));
    EXPECT_EQ(ReadGolden<Chat>(golden::kChatFromSeat2).text, QString::fromUtf8("你好"));
    EXPECT_EQ(ReadGolden<TableNotice>(golden::kNotice).text, QString::fromUtf8("服务器维护"));
    EXPECT_EQ(ReadGolden<TableEnd>(golden::kTableEndCoins).remaining, 0x0D);
    EXPECT_EQ(ReadGolden<ReadyNotice>(golden::kReadyA1).account, "a1");
    EXPECT_EQ(ReadGolden<UserQuit>(golden::kUserQuitA2).account, "a2");
    EXPECT_EQ(ReadGolden<LoginReply>(golden::kLoginRefused).result, 3);
    const auto follow = ReadGolden<PlayerAction>(golden::kFollow20);
    EXPECT_EQ(std::tie(follow.seat, follow.action, follow.value), std::tuple(uint8_t(1), uint8_t(4), uint8_t(20)));
    // The golden login is only decoded here, because its key is built by KeyField and not compared
    // byte for byte.
    const auto login = Login::Decode(golden::kLogin);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->name, "alice");
    EXPECT_EQ(login->key, Login::KeyField("k3y"));
    EXPECT_FALSE(login->reconnect);
}

TEST(Messages, DecodeRefusesWhatIsNotTheMessage) {
    PacketFrame other{};
    // Byte 3 holds the message type, so a zeroed frame typed as chat is refused by every other
    // decoder.
    other[3] = msg::Chat;
    EXPECT_FALSE(GameStart::Decode(other));
    EXPECT_STREQ(TurnUpdate::Decode(other).reason, "not a turn update");
    // A profile counter beyond 2^31 - 1.
    PacketFrame info = UserInfo{}.Encode();
    // Byte 167 set to 0x80 is what pushes the counter past the limit.
    info[167] = 0x80;
    EXPECT_STREQ(UserInfo::Decode(info).reason, "profile counter out of range");

    const struct {
        const char* name;
        std::vector<std::pair<int, uint8_t>> bytes;
        const char* reason;
    } logins[] = {
        {"no name", {}, "name_empty"},
        {"a byte after the name's end", {{16, 'a'}, {18, 'x'}}, "name_garbled"},
        {"a space in the name", {{16, 'a'}, {17, ' '}, {18, 'b'}}, "name_not_printable"},
        {"a byte above ASCII", {{16, 0xB0}}, "name_not_printable"},
    };
    // Each case starts from a zeroed frame typed as a login, and the name field starts at byte 16.
    // A zero at 17 with 'x' at 18 is text after the name's end. A space, or a byte of 0xB0 or
    // above, is not printable.
    for (const auto& c : logins) {
        PacketFrame f{};
        f[3] = msg::Login;
        for (auto [at, value] : c.bytes) f[at] = value;
        EXPECT_STREQ(Login::Decode(f).reason, c.reason) << c.name;
    }
}

TEST(Messages, LoginFieldsAndTheReconnectMark) {
    // Names and keys of one byte per character only, within their fields.
    EXPECT_FALSE((Login{QString(17, 'a'), {}}.Encode()));
    // Characters outside one byte each are refused, not shortened.
    EXPECT_FALSE((Login{QString::fromUtf8("小明"), {}}.Encode()));
    // A 241-byte key is longer than the key field and is refused.
    EXPECT_FALSE((Login{"ann", QByteArray(241, 'k')}.Encode()));
    auto frame = Login{"ann", "secret"}.Encode();
    ASSERT_TRUE(frame);
    // The reconnect mark and its tag leave the key as it was.
    const QByteArray key = Login::Decode(*frame)->key;
    // MarkReconnect changes the encoded frame in place. Decode then reads the mark and the tag
    // without changing the key.
    Login::MarkReconnect(*frame, 0xBEEF);
    const auto marked = Login::Decode(*frame);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->reconnect);
    EXPECT_EQ(marked->tag, 0xBEEF);
    EXPECT_EQ(marked->key, key);
    EXPECT_EQ(marked->key, Login::KeyField("secret"));
    // The key field depends on the case of each letter.
    EXPECT_NE(marked->key, Login::KeyField("secreT"));
}

TEST(Frame, TextFieldsKeepTheirWidthAndCharacters) {
    // A double-byte character that would cross the field's end is left out whole.
    PacketFrame f{};
    // The field is bytes 16 to 20. Two characters take bytes 16 to 19, and the third would need 20
    // and 21, so it is left out and byte 20 stays zero.
    WriteTextField(f, 16, 5, QString::fromUtf8("小明明"));
    EXPECT_EQ(ReadFrameText(f, 16, 5, TextKind::Mixed), QString::fromUtf8("小明"));
    EXPECT_EQ(f[20], 0);
    // The euro sign's code is a single byte from 0x80 up, which a reader takes for a lead byte:
    // it is written as "?" and what follows it stays whole.
    PacketFrame euro{};
    WriteTextField(euro, 16, 32, QString::fromUtf8("€小明"));
    EXPECT_EQ(ReadFrameText(euro, 16, 32, TextKind::Mixed), QString::fromUtf8("?小明"));
    PacketFrame chat{};
    Chat::PutText(chat, QString::fromUtf8("a€b"));
    EXPECT_EQ(ReadFrameText(chat, 16, 200, TextKind::Mixed), "a?b");
    // Paired fields hold double-byte characters only.
    PacketFrame g{};
    // The 'a' is dropped because a paired field can only hold double-byte characters.
    WriteTextField(g, 72, 8, QString::fromUtf8("上a海"), true);
    EXPECT_EQ(ReadFrameText(g, 72, 8, TextKind::Paired), QString::fromUtf8("上海"));
    // The session tag, low byte first, and the seat bits.
    StampSessionTag(g, 0x1234);
    EXPECT_EQ(std::tie(g[260], g[261]), std::tuple(uint8_t(0x34), uint8_t(0x12)));
    EXPECT_EQ(SessionTagOf(g), 0x1234);
    // SeatBit and SeatOfBit undo each other for seats 0 to 3. Bytes that are zero or have more
    // than one bit set give -1.
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(SeatOfBit(SeatBit(seat)), seat);
    for (uint8_t byte : {0, 3, 5, 15}) EXPECT_EQ(SeatOfBit(byte), -1) << int(byte);
}
