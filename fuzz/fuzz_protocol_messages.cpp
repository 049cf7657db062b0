// libFuzzer target: any 272 bytes through every message's Decode. What decodes is written back
// and read again: a text the code page cannot hold comes back in its written form (a byte that
// is no character as "?"), so from then on the message must stay the same through any number of
// writes and reads: every field is written where it is read.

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
    const auto written = M::Decode(m->Encode());
    if (!written) std::abort();
    const auto again = M::Decode(written->Encode());
    if (!again || !(*again == *written)) std::abort();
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
