// What the server writes, byte for byte, against the frames written by hand.

#include <gtest/gtest.h>

#include "Frames.h"
#include "GoldenFrames.h"

namespace sorvik::server {
namespace {

TEST(GoldenFrames, TheServerWritesEachMessageAsItsLayoutSays) {
    const struct {
        const char* name;
        PacketFrame written;
        golden::Bytes expected;
    } cases[] = {
        {"login accepted", LoginReplyFrame(1, "http://127.0.0.1/news"), golden::kLoginAccepted},
        {"login refused", LoginReplyFrame(3, {}), golden::kLoginRefused},
        {"reconnect refused", ReconnectReplyFrame(false), golden::kReconnectRefused},
        {"game start", GameStartFrame(1, 100), golden::kGameStart},
        {"user quit", UserQuitFrame("a2"), golden::kUserQuitA2},
        {"ready", ReadyNoticeFrame("a1"), golden::kReadyA1},
        {"table end for coins", TableEndFrame(3, 0x0D), golden::kTableEndCoins},
        {"notice", TableNoticeFrame(QString::fromUtf8("服务器维护")), golden::kNotice},
        {"the table's own line", SystemLineFrame(QString::fromUtf8("等待")), golden::kTableLine},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < 272; ++i)
            EXPECT_EQ(int(c.written[i]), int(c.expected[i])) << c.name << ": byte " << i;
}

}  // namespace
}  // namespace sorvik::server
