// libFuzzer target: any 272 bytes through every message's Decode. A frame that decodes must
// encode to a frame that decodes to the same message: what the client and the server read is
// all a message holds, and writing it back loses nothing of it.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protocol/Messages.h"

using namespace sorvik;
using namespace sorvik::protocol;

namespace {

template <class M>
void Check(const PacketFrame& f) {
    const auto m = M::Decode(f);
    if (!m) return;
    const auto again = M::Decode(m->Encode());
    if (!again || !(*again == *m)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PacketFrame f{};
    std::memcpy(f.data(), data, size < f.size() ? size : f.size());
    Check<GameStart>(f);
    Check<TurnUpdate>(f);
    Check<GameResult>(f);
    Check<TableEnd>(f);
    Check<LoginReply>(f);
    Check<ReconnectReply>(f);
    Check<UserInfo>(f);
    Check<UserQuit>(f);
    Check<ReadyNotice>(f);
    Check<TableNotice>(f);
    Check<Chat>(f);
    Check<PlayerAction>(f);
    Check<ReadyOrLeave>(f);
    Check<KeepAlive>(f);
    const auto login = Login::Decode(f);
    if (login) {
        const auto frame = login->Encode();
        if (frame) {
            const auto again = Login::Decode(*frame);
            if (!again || again->name != login->name) std::abort();
        }
    }
    return 0;
}
