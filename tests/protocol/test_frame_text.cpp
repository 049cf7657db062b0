// The GBK codec and the frame's field readers against the code page as iconv has it.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "protocol/Frame.h"
#include "protocol/Gbk.h"

using namespace sorvik;

namespace {

std::string ViaIconv(const QString& text) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    QByteArray in = text.toUtf8();
    char* src = in.data();
    size_t left = static_cast<size_t>(in.size());
    std::string out(64, '\0');
    char* dst = out.data();
    size_t room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

}  // namespace

TEST(GbkCodec, AgreesWithIconvAndReplacesWhatGbkLacks) {
    for (const char* s : {"中", "金币不够，退出游戏！", "Morvel山庄", "abc"}) {
        const QString text = QString::fromUtf8(s);
        EXPECT_EQ(gbk::Encode(text), ViaIconv(text)) << s;
        EXPECT_EQ(gbk::Decode(gbk::Encode(text)), text) << s;
    }
    EXPECT_EQ(gbk::CodeOf(QChar(0x4E2D)), 0xD6D0);  // 中
    // Characters the code page lacks become its default character.
    EXPECT_EQ(gbk::Encode(QString::fromUtf8("a\u0E01b")), "a?b");
    EXPECT_EQ(gbk::Encode(QString::fromUtf8("\U0001F600")), "??");
    EXPECT_FALSE(gbk::IsSingleByte(QChar(0x4E2D)));
    EXPECT_TRUE(gbk::IsSingleByte(QChar('z')));
    // A bad sequence does not stop decoding.
    EXPECT_EQ(gbk::Decode(std::string("\xFF"
                                      "A",
                                      2)),
              QString(QChar(0xFFFD)) + "A");
}

TEST(FrameText, ThreeInboundKinds) {
    PacketFrame f{};
    const std::string zhong = "\xD6\xD0";
    // Mixed: ASCII bytes and double-byte characters, a lead byte at the field's end alone.
    std::copy(zhong.begin(), zhong.end(), f.begin() + 16);
    f[18] = 'x';
    f[19] = 0xD6;  // last byte of a 4-byte field
    EXPECT_EQ(ReadFrameText(f, 16, 3, TextKind::Mixed), QString::fromUtf8("中x"));
    EXPECT_EQ(ReadFrameText(f, 16, 4, TextKind::Mixed).left(2), QString::fromUtf8("中x"));
    EXPECT_EQ(ReadFrameText(f, 16, 4, TextKind::Mixed).size(), 3);
    // Paired: read two bytes at a time; a zero lead ends the text.
    PacketFrame p{};
    const std::string shanghai = "\xC9\xCF\xBA\xA3";  // 上海
    std::copy(shanghai.begin(), shanghai.end(), p.begin() + 72);
    EXPECT_EQ(ReadFrameText(p, 72, 8, TextKind::Paired), QString::fromUtf8("上海"));
    // Single-byte: stops at the first zero.
    PacketFrame s{};
    s[168] = 'b';
    s[169] = 'o';
    s[170] = 0;
    s[171] = 't';
    EXPECT_EQ(ReadFrameText(s, 168, 16, TextKind::SingleByte), "bo");
}

TEST(FrameNumber, LittleEndian) {
    PacketFrame f{};
    f[80] = 0x10;
    f[81] = 0x27;  // 10000
    f[87] = 0x01;
    EXPECT_EQ(ReadFrameNumber(f, 80, 4), 10000u);
    EXPECT_EQ(ReadFrameNumber(f, 80, 8), 0x0100000000002710ull);
}
