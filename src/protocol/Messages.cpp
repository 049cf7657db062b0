/*
 * Encodes and decodes each game message as a 272-byte frame. Every Decode first checks the type
 * byte, then reads each field at a fixed offset and reports a mismatch through Decoded<M>::Fail.
 * Every Encode starts from an all-zero frame holding only the type and writes the same offsets, so
 * a field left at its default goes out as zeros. Numbers are little-endian except the two base
 * stakes, which are big-endian. Login stands apart: its decode validates the name, its encode can
 * fail, and its key field runs from byte 32 to the frame's end, less two tag bytes.
 */
#include "protocol/Messages.h"

#include "protocol/Gbk.h"

namespace sorvik::protocol {
namespace {

PacketFrame Blank(msg::Type type) {
    // Value-initialised, so every byte but the type is zero, and any field not written stays zero
    // on the wire.
    PacketFrame f{};
    f[3] = type;
    return f;
}

template <class M>
bool IsOf(const PacketFrame& f) {
    // Only byte 3 is compared; no other byte is checked before the fields are read.
    return TypeOf(f) == M::kType;
}

// Card codes of three cards from `start`, four bytes each.
std::array<uint32_t, 3> ReadCards(const PacketFrame& f, int start) {
    std::array<uint32_t, 3> cards{};
    // Card d sits at start + 4d, little-endian: the entry at 48 has its cards at 52, 56 and 60.
    for (int d = 0; d < 3; ++d) cards[d] = uint32_t(ReadFrameNumber(f, start + 4 * d, 4));
    return cards;
}

void WriteCards(PacketFrame& f, int start, const std::array<uint32_t, 3>& cards) {
    for (int d = 0; d < 3; ++d) WriteFrameNumber(f, start + 4 * d, 4, cards[d]);
}

void WriteSingleBytes(PacketFrame& f, int start, int width, const QString& text) {
    // toLatin1 turns a character outside Latin-1 into '?', and WriteBytes cuts the result at width
    // bytes.
    WriteBytes(f, start, width, text.toLatin1().toStdString());
}

// TurnUpdate's four shown-card entries start at 16, 32, 48 and 64. Each has its seat byte first
// and three card codes starting four bytes after it.
constexpr int kShownAt = 16, kShownStride = 16;
// Login's name runs from 16 to 31 and its key from 32. Its own tag sits at 261..262, one byte
// later than the common tag that SessionTagOf reads.
constexpr int kLoginName = 16, kLoginKey = 32, kTagAt = 261;

}  // namespace

// GameStart --------------------------------------------------------------------------------

Decoded<GameStart> GameStart::Decode(const PacketFrame& f) {
    if (!IsOf<GameStart>(f)) return Decoded<GameStart>::Fail("not a game start");
    GameStart m;
    m.firstSeat = f[11];
    // Bytes 12..15 are big-endian and read as signed: FF FF FF FF gives -1.
    m.baseStake = static_cast<int32_t>(ReadBigEndian32(f, 12));
    return {m};
}

PacketFrame GameStart::Encode() const {
    PacketFrame f = Blank(kType);
    f[11] = firstSeat;
    WriteBigEndian32(f, 12, static_cast<uint32_t>(baseStake));
    return f;
}

// TurnUpdate -------------------------------------------------------------------------------

Decoded<TurnUpdate> TurnUpdate::Decode(const PacketFrame& f) {
    if (!IsOf<TurnUpdate>(f)) return Decoded<TurnUpdate>::Fail("not a turn update");
    TurnUpdate m;
    m.actor = f[6];
    m.action = f[9];
    m.offer = f[11];
    m.next = f[12];
    m.units = f[14];
    m.stake = f[15];
    for (int k = 0; k < 4; ++k) {
        const int at = kShownAt + kShownStride * k;
        m.shown[k].seat = f[at];
        m.shown[k].cards = ReadCards(f, at + 4);
    }
    return {m};
}

PacketFrame TurnUpdate::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = actor;
    f[9] = action;
    f[11] = offer;
    f[12] = next;
    f[14] = units;
    f[15] = stake;
    for (int k = 0; k < 4; ++k) {
        const int at = kShownAt + kShownStride * k;
        f[at] = shown[k].seat;
        WriteCards(f, at + 4, shown[k].cards);
    }
    return f;
}

// GameResult -------------------------------------------------------------------------------

Decoded<GameResult> GameResult::Decode(const PacketFrame& f) {
    if (!IsOf<GameResult>(f)) return Decoded<GameResult>::Fail("not a game result");
    GameResult m;
    m.seat = f[6];
    // The stake is big-endian at 8..11, while gross and final are eight-byte little-endian numbers
    // at 17..24 and 26..33.
    m.baseStake = ReadBigEndian32(f, 8);
    m.currency = f[15];
    m.won = f[16];
    m.gross = ReadFrameNumber(f, 17, 8);
    m.gained = f[25];
    m.final = ReadFrameNumber(f, 26, 8);
    m.winner = f[35];
    m.level = f[91];
    return {m};
}

PacketFrame GameResult::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = seat;
    WriteBigEndian32(f, 8, baseStake);
    f[15] = currency;
    f[16] = won;
    WriteFrameNumber(f, 17, 8, gross);
    f[25] = gained;
    WriteFrameNumber(f, 26, 8, final);
    f[35] = winner;
    f[91] = level;
    return f;
}

// TableEnd ---------------------------------------------------------------------------------

Decoded<TableEnd> TableEnd::Decode(const PacketFrame& f) {
    if (!IsOf<TableEnd>(f)) return Decoded<TableEnd>::Fail("not a table end");
    return {TableEnd{f[6], f[15]}};
}

PacketFrame TableEnd::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = remaining;
    f[15] = reason;
    return f;
}

// LoginReply -------------------------------------------------------------------------------

Decoded<LoginReply> LoginReply::Decode(const PacketFrame& f) {
    if (!IsOf<LoginReply>(f)) return Decoded<LoginReply>::Fail("not a login reply");
    LoginReply m;
    m.option9 = f[9];
    m.countdown = f[11];
    m.result = f[15];
    // Up to 100 single-byte characters at 16..115, ending at the first zero.
    m.newsUrl = ReadFrameText(f, 16, 100, TextKind::SingleByte);
    return {m};
}

PacketFrame LoginReply::Encode() const {
    PacketFrame f = Blank(kType);
    f[9] = option9;
    f[11] = countdown;
    f[15] = result;
    WriteSingleBytes(f, 16, 100, newsUrl);
    return f;
}

// ReconnectReply ---------------------------------------------------------------------------

Decoded<ReconnectReply> ReconnectReply::Decode(const PacketFrame& f) {
    if (!IsOf<ReconnectReply>(f)) return Decoded<ReconnectReply>::Fail("not a reconnect reply");
    // Only the value 1 means accepted; any other byte is a refusal.
    return {ReconnectReply{f[15] == 1}};
}

PacketFrame ReconnectReply::Encode() const {
    PacketFrame f = Blank(kType);
    f[15] = accepted ? 1 : 0;
    return f;
}

// UserInfo ---------------------------------------------------------------------------------

Decoded<UserInfo> UserInfo::Decode(const PacketFrame& f) {
    if (!IsOf<UserInfo>(f)) return Decoded<UserInfo>::Fail("not a user info");
    UserInfo m;
    m.receiver = f[6];
    // The nick mixes one- and two-byte characters. Location, level title and title are read two
    // bytes at a time and written with paired set, so only their double-byte characters survive.
    m.nick = ReadFrameText(f, 16, 32, TextKind::Mixed);
    m.face = ReadFrameText(f, 48, 16, TextKind::SingleByte);
    m.male = f[64] != 0;
    m.location = ReadFrameText(f, 72, 8, TextKind::Paired);
    m.points = ReadFrameNumber(f, 80, 8);
    m.credit = ReadFrameNumber(f, 88, 8);
    m.coins = ReadFrameNumber(f, 96, 8);
    m.extra1 = ReadFrameNumber(f, 104, 8);
    m.levelTitle = ReadFrameText(f, 112, 16, TextKind::Paired);
    m.extra2 = ReadFrameNumber(f, 128, 8);
    m.extra3 = ReadFrameNumber(f, 136, 8);
    m.extra4 = ReadFrameNumber(f, 144, 8);
    uint32_t* counters[4] = {&m.logins, &m.drops, &m.wins, &m.losses};
    for (int k = 0; k < 4; ++k) {
        const uint64_t v = ReadFrameNumber(f, 152 + 4 * k, 4);
        // A counter above 0x7FFFFFFF fails the whole message, so each counter kept also fits a
        // signed 32-bit int.
        if (v > 0x7FFFFFFFu) return Decoded<UserInfo>::Fail("profile counter out of range");
        *counters[k] = uint32_t(v);
    }
    m.account = ReadFrameText(f, 168, 16, TextKind::SingleByte);
    m.title = ReadFrameText(f, 184, 24, TextKind::Paired);
    m.ready = f[208] == 1;
    m.extra5 = ReadFrameText(f, 210, 8, TextKind::SingleByte);
    m.extra6 = ReadFrameText(f, 218, 8, TextKind::SingleByte);
    m.described = f[226];
    m.extra7 = ReadFrameNumber(f, 226, 8);
    return {m};
}

PacketFrame UserInfo::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = receiver;
    // A text field is written only as far as its characters fit; the rest of the field stays zero
    // from Blank, and that zero ends the text when it is read.
    WriteTextField(f, 16, 32, nick);
    WriteSingleBytes(f, 48, 16, face);
    f[64] = male ? 1 : 0;
    WriteTextField(f, 72, 8, location, true);
    WriteFrameNumber(f, 80, 8, points);
    WriteFrameNumber(f, 88, 8, credit);
    WriteFrameNumber(f, 96, 8, coins);
    WriteFrameNumber(f, 104, 8, extra1);
    WriteTextField(f, 112, 16, levelTitle, true);
    WriteFrameNumber(f, 128, 8, extra2);
    WriteFrameNumber(f, 136, 8, extra3);
    WriteFrameNumber(f, 144, 8, extra4);
    WriteFrameNumber(f, 152, 4, logins);
    WriteFrameNumber(f, 156, 4, drops);
    WriteFrameNumber(f, 160, 4, wins);
    WriteFrameNumber(f, 164, 4, losses);
    // Account, face and the extra texts go out as Latin-1 bytes, cut at their field's width.
    WriteSingleBytes(f, 168, 16, account);
    WriteTextField(f, 184, 24, title, true);
    f[208] = ready ? 1 : 0;
    WriteSingleBytes(f, 210, 8, extra5);
    WriteSingleBytes(f, 218, 8, extra6);
    WriteFrameNumber(f, 226, 8, extra7);
    f[226] = described;
    return f;
}

// UserQuit, ReadyNotice, TableNotice -------------------------------------------------------

Decoded<UserQuit> UserQuit::Decode(const PacketFrame& f) {
    if (!IsOf<UserQuit>(f)) return Decoded<UserQuit>::Fail("not a user quit");
    // The account is up to 16 single-byte characters at 16..31.
    return {UserQuit{ReadFrameText(f, 16, 16, TextKind::SingleByte)}};
}

PacketFrame UserQuit::Encode() const {
    PacketFrame f = Blank(kType);
    WriteSingleBytes(f, 16, 16, account);
    return f;
}

Decoded<ReadyNotice> ReadyNotice::Decode(const PacketFrame& f) {
    if (!IsOf<ReadyNotice>(f)) return Decoded<ReadyNotice>::Fail("not a ready notice");
    // Ready only when byte 15 is exactly 1.
    return {ReadyNotice{f[15] == 1, ReadFrameText(f, 16, 16, TextKind::SingleByte)}};
}

PacketFrame ReadyNotice::Encode() const {
    PacketFrame f = Blank(kType);
    f[15] = ready ? 1 : 0;
    WriteSingleBytes(f, 16, 16, account);
    return f;
}

Decoded<TableNotice> TableNotice::Decode(const PacketFrame& f) {
    if (!IsOf<TableNotice>(f)) return Decoded<TableNotice>::Fail("not a table notice");
    // Table notice and chat text share one layout: a 200-byte mixed field at 16..215.
    return {TableNotice{ReadFrameText(f, 16, 200, TextKind::Mixed)}};
}

PacketFrame TableNotice::Encode() const {
    PacketFrame f = Blank(kType);
    WriteTextField(f, 16, 200, text);
    return f;
}

// Chat -------------------------------------------------------------------------------------

Decoded<Chat> Chat::Decode(const PacketFrame& f) {
    if (!IsOf<Chat>(f)) return Decoded<Chat>::Fail("not a chat line");
    Chat m;
    m.sender = f[6];
    m.voice = f[9];
    m.addressee = f[11];
    m.phraseGroup = f[13];
    m.phrase = f[15];
    m.text = ReadFrameText(f, 16, 200, TextKind::Mixed);
    return {m};
}

PacketFrame Chat::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = sender;
    f[9] = voice;
    f[11] = addressee;
    f[13] = phraseGroup;
    f[15] = phrase;
    WriteTextField(f, 16, 200, text);
    return f;
}

void Chat::PutText(PacketFrame& f, const QString& text) {
    // Unlike Encode, this does not hold the text to 200 bytes: it may run to the frame's end,
    // across 260..262. Everything after the text is zeroed, so a session tag must be stamped after
    // this call to survive.
    const int end = WriteFrameText(f, 16, text);
    for (int i = end; i < kFrameSize; ++i) f[i] = 0;
}

// Client to server -------------------------------------------------------------------------

Decoded<PlayerAction> PlayerAction::Decode(const PacketFrame& f) {
    if (!IsOf<PlayerAction>(f)) return Decoded<PlayerAction>::Fail("not a player action");
    // Seat from byte 6, action from 9 and value from 15; ReadyOrLeave and KeepAlive use the same 6
    // and 15 slots.
    return {PlayerAction{f[6], f[9], f[15]}};
}

PacketFrame PlayerAction::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = seat;
    f[9] = action;
    f[15] = value;
    return f;
}

Decoded<ReadyOrLeave> ReadyOrLeave::Decode(const PacketFrame& f) {
    if (!IsOf<ReadyOrLeave>(f)) return Decoded<ReadyOrLeave>::Fail("not a ready or leave");
    return {ReadyOrLeave{f[6], f[15]}};
}

PacketFrame ReadyOrLeave::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = seat;
    f[15] = choice;
    return f;
}

Decoded<KeepAlive> KeepAlive::Decode(const PacketFrame& f) {
    if (!IsOf<KeepAlive>(f)) return Decoded<KeepAlive>::Fail("not a keep-alive");
    return {KeepAlive{f[6]}};
}

PacketFrame KeepAlive::Encode() const {
    PacketFrame f = Blank(kType);
    f[6] = seat;
    return f;
}

// Login ------------------------------------------------------------------------------------

QByteArray Login::KeyField(const QByteArray& key) {
    // Builds the key field in exactly the form Decode collects it, so a stored key can be compared
    // with a decoded one byte for byte. Key "abc" gives "abc" followed by zeros, 238 bytes in all
    // (32..271 less the two tag bytes).
    PacketFrame f{};
    for (int i = 0; i < key.size() && i < kKeyLimit; ++i) f[kLoginKey + i] = uint8_t(key[i]);
    QByteArray field;
    for (int i = kLoginKey; i < kFrameSize; ++i)
        if (i != kTagAt && i != kTagAt + 1) field.append(char(f[i]));
    return field;
}

Decoded<Login> Login::Decode(const PacketFrame& f) {
    if (!IsOf<Login>(f)) return Decoded<Login>::Fail("not_a_login");
    Login m;
    // Byte 4 equal to 28 marks a reconnect, as MarkReconnect writes it; the tag is read low byte
    // first.
    m.reconnect = f[4] == 28;
    m.tag = uint16_t(f[kTagAt] | f[kTagAt + 1] << 8);
    int len = 0;
    while (len < kNameLimit && f[kLoginName + len] != 0) ++len;
    // After the name's first zero, every byte up to 31 must also be zero, so nothing can hide
    // behind the terminator.
    for (int i = kLoginName + len; i < kLoginKey; ++i)
        if (f[i] != 0) return Decoded<Login>::Fail("name_garbled");
    if (len == 0) return Decoded<Login>::Fail("name_empty");
    for (int i = 0; i < len; ++i) {
        const uint8_t c = f[kLoginName + i];
        // Only printable ASCII without space, 0x21..0x7E, is accepted, so the Latin-1 conversion
        // below yields the same characters.
        if (c < 0x21 || c > 0x7E) return Decoded<Login>::Fail("name_not_printable");
    }
    m.name = QString::fromLatin1(reinterpret_cast<const char*>(&f[kLoginName]), len);
    // The key is every byte from 32 to the end except the tag bytes, trailing zeros included.
    for (int i = kLoginKey; i < kFrameSize; ++i)
        if (i != kTagAt && i != kTagAt + 1) m.key.append(char(f[i]));
    return {m};
}

std::optional<PacketFrame> Login::Encode() const {
    // Refuses rather than truncating. A name over kNameLimit characters, a character with no
    // single-byte GBK code, or a key longer than kKeyLimit each give nullopt.
    if (name.size() > kNameLimit) return std::nullopt;
    PacketFrame f = Blank(kType);
    f[2] = 0;
    for (int i = 0; i < name.size(); ++i) {
        if (!gbk::IsSingleByte(name[i])) return std::nullopt;
        f[kLoginName + i] = static_cast<uint8_t>(gbk::CodeOf(name[i]));
    }
    // The key as given, up to the first zero (a key field holds the key and zeros after it).
    const int keyLength = static_cast<int>(key.indexOf('\0') < 0 ? key.size() : key.indexOf('\0'));
    if (keyLength > kKeyLimit) return std::nullopt;
    for (int i = 0; i < keyLength; ++i) f[kLoginKey + i] = uint8_t(key[i]);
    if (reconnect) MarkReconnect(f, tag);
    return f;
}

void Login::MarkReconnect(PacketFrame& f, uint16_t tag) {
    // 28 in byte 4 is what Decode reads as a reconnect. The tag goes low byte first into 261..262,
    // the two bytes that KeyField and Decode leave out of the key.
    f[4] = 28;
    f[kTagAt] = uint8_t(tag & 0xFF);
    f[kTagAt + 1] = uint8_t(tag >> 8);
}

}  // namespace sorvik::protocol
