/*
 * Tests for the client's transport buffers. Outbound frames go through SendFrame into a send ring
 * and come back out through TakeOutboundFrame in the order they were queued. Inbound bytes go
 * through AppendInbound and are cut into fixed-size frames by TakeInboundFrame. The tests check
 * each bound: the chat text budget, the frame limit, ring overflow, the smaller handshake buffer
 * used when RingReceive is off, and the two ways to clear the buffers.
 */
#include <gtest/gtest.h>

#include "Wire.h"
#include "session/core/Transport.h"

using namespace sorvik;

TEST(SendRing, ChatTextIsCutAndTheRestZeroed) {
    Transport t;
    // Filling the frame with 0xEE shows that bytes past the text are cleared by SendFrame rather
    // than left over from the frame it was given.
    PacketFrame chat = Retyped(Noise([] { return 0xEE; }), msg::Chat);
    // 150 characters, double-byte first: 100 of them fit.
    t.PendingChatText = QString(50, QChar(0x4E2D)) + QString(100, 'a');
    // SendFrame puts the pending text into the chat frame and uses up that text. The 50
    // double-byte characters take 100 bytes, which leaves room for 50 of the ASCII ones, 150 bytes
    // in all.
    ASSERT_TRUE(t.SendFrame(chat));
    EXPECT_TRUE(t.PendingChatText.isEmpty());
    PacketFrame out;
    ASSERT_TRUE(t.TakeOutboundFrame(out));
    // 50 double-byte characters (lead byte first, or they read garbled) and 50 ASCII of the 100.
    EXPECT_EQ(As<protocol::Chat>(out).text, QString(50, QChar(0x4E2D)) + QString(50, 'a'));
    EXPECT_TRUE(ChatTailZero(out, 150));

    // The same Transport is used with a shorter text: after 3 bytes the field must be zero, not
    // left over from the 150-byte text before it.
    t.PendingChatText = QStringLiteral("abc");
    PacketFrame abc = protocol::Chat{}.Encode();
    ASSERT_TRUE(t.SendFrame(abc));
    ASSERT_TRUE(t.TakeOutboundFrame(out));
    EXPECT_EQ(As<protocol::Chat>(out).text, "abc");
    EXPECT_TRUE(ChatTailZero(out, 3));
}

TEST(SendRing, EmptyChatQueuesNothingAndLeavesTheSlot) {
    Transport t;
    PacketFrame empty = protocol::Chat{}.Encode();
    // A chat frame with no text and no pending text is refused, and nothing is queued or armed.
    EXPECT_FALSE(t.SendFrame(empty));
    EXPECT_EQ(t.SendRing.Pending(), 0);
    EXPECT_FALSE(t.Slots.SendSlot.Armed);
}

TEST(SendRing, HoldsAtMost127FramesAndRefusesMore) {
    Transport t;
    for (int i = 0; i < kMaxPendingFrames; ++i) {
        PacketFrame alive = protocol::KeepAlive{static_cast<uint8_t>(i)}.Encode();
        ASSERT_TRUE(t.SendFrame(alive)) << i;
    }
    PacketFrame extra = protocol::PlayerAction{}.Encode();
    // Once the ring holds kMaxPendingFrames frames, the next one is refused instead of overwriting
    // the oldest.
    EXPECT_FALSE(t.SendFrame(extra));
    PacketFrame out;
    for (int i = 0; i < kMaxPendingFrames; ++i) {
        ASSERT_TRUE(t.TakeOutboundFrame(out));
        ASSERT_EQ(As<protocol::KeepAlive>(out).seat, i);  // nothing was overwritten, order kept
    }
    EXPECT_FALSE(t.TakeOutboundFrame(out));
}

TEST(ReceiveRing, CutsTheStreamEvery272Bytes) {
    Transport t;
    std::vector<uint8_t> block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(t.AppendInbound(block.data(), block.size()), AppendResult::Stored);
    EXPECT_TRUE(t.Slots.ReceiveSlot.Armed);
    // 300 bytes make one whole 272-byte frame. Its last byte is 271 % 256 = 15, and 28 bytes stay
    // pending, which is too few for a second frame.
    ASSERT_TRUE(t.TakeInboundFrame());
    EXPECT_EQ(t.InboundFrame[271], 271 % 256);
    EXPECT_EQ(t.ReceiveRing.Pending(), 28);
    EXPECT_FALSE(t.TakeInboundFrame());
    std::vector<uint8_t> rest(244, 0x5A);
    t.AppendInbound(rest.data(), rest.size());
    // The 28 carried-over bytes plus 244 new ones make exactly 272, so one frame is taken and the
    // ring is left empty.
    ASSERT_TRUE(t.TakeInboundFrame());
    EXPECT_EQ(t.InboundFrame[0], 272 % 256);  // the 28 carried-over bytes come first
    EXPECT_EQ(t.InboundFrame[28], 0x5A);
    EXPECT_EQ(t.ReceiveRing.Pending(), 0);
}

TEST(ReceiveRing, OverflowsWhenTheWriterCatchesTheReader) {
    Transport t;
    std::vector<uint8_t> bytes(kRingSize - 1, 1);
    ASSERT_EQ(t.AppendInbound(bytes.data(), bytes.size()), AppendResult::Stored);
    EXPECT_EQ(t.ReceiveRing.Pending(), 34815);
    const uint8_t one = 2;
    // The ring took kRingSize - 1 bytes, and the single byte after them overflows.
    EXPECT_EQ(t.AppendInbound(&one, 1), AppendResult::Overflow);

    Transport h;  // the handshake buffer the same way, at 1024
    h.RingReceive = false;
    std::vector<uint8_t> hs(kHandshakeSize - 1, 1);
    // With RingReceive off, bytes go to the handshake buffer. It holds kHandshakeSize - 1 bytes
    // and never arms the receive slot.
    EXPECT_EQ(h.AppendInbound(hs.data(), hs.size()), AppendResult::Stored);
    EXPECT_FALSE(h.Slots.ReceiveSlot.Armed);
    EXPECT_EQ(h.AppendInbound(&one, 1), AppendResult::Overflow);
}

TEST(Rings, ResetAndPartialDrop) {
    Transport t;
    std::vector<uint8_t> bytes(2 * kFrameSize + 100, 7);
    t.AppendInbound(bytes.data(), bytes.size());
    PacketFrame f = protocol::KeepAlive{}.Encode();
    t.SendFrame(f);
    // Of 2 * 272 + 100 bytes, only the trailing 100 that do not make a whole frame are dropped.
    t.DropPartialInbound();
    EXPECT_EQ(t.ReceiveRing.Pending(), 2 * kFrameSize);  // whole frames stay
    // ResetRings empties both directions, including the queued keep-alive.
    t.ResetRings();
    EXPECT_EQ(t.ReceiveRing.Pending(), 0);
    EXPECT_EQ(t.SendRing.Pending(), 0);
}
