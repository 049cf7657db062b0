// libFuzzer target: any bytes as the SOCKS5 proxy's replies, in any chunking, from the
// greeting to the first game frame, through the real ProxyHandshake of a fresh session layer.
// Byte 0 picks the chunk size (1..256), byte 1 the command line's proxy fields (bit 0: a user
// and a password, bit 1: the server as a name, not an address); the rest is what the proxy
// sends. The program ending the controlled way (the lobby restored, the process ended) is
// an accepted outcome; so is a refusal. Besides the sanitizers, three checks: the greeting
// goes out first, the login frame goes out exactly when the tunnel opens, and the first frame
// handed on is 272 bytes the proxy sent in a row.

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "SessionRig.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "proxy-handshake: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);  // kept for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t chunk = 1 + size_t(data[0]);
    const uint8_t fields = data[1];
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    auto s = std::make_unique<SessionRig>();
    s->params.ProxyType = 5;
    s->params.ProxyHost = QStringLiteral("127.0.0.1");
    s->params.ProxyPort = 1080;
    if (fields & 1) {
        s->params.ProxyUser = QStringLiteral("pu");
        s->params.ProxyPassword = QStringLiteral("pw");
    }
    s->params.ProxyUserLength = uint8_t(s->params.ProxyUser.size());
    s->params.ProxyPasswordLength = uint8_t(s->params.ProxyPassword.size());
    if (fields & 2) s->params.ServerHost = QStringLiteral("localhost");
    PacketFrame login{};
    login[3] = msg::Login;
    login[16] = 'a';
    s->connection.LoginFrame = login;

    bool framed = false;
    PacketFrame first{};
    for (int type = 0; type < 256; ++type)
        s->router.Register(msg::Type(type), [&](const PacketFrame& f) {
            if (!framed) first = f;
            framed = true;
        });

    const bool lived = [&] {
        try {
            s->proxy.ConnectViaProxy();
            for (size_t at = 0; at < length && !framed; at += chunk) {
                if (s->socket.State() != kSocketConnected) break;  // refused: the proxy's link is closed
                s->socket.Deliver(stream + at, std::min(chunk, length - at));
                s->loop.RunFor(0.05);
            }
            // Whole frames already received reach the router on the next ticks.
            for (int tick = 0; tick < 4 && !framed; ++tick) s->loop.RunFor(0.05);
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }();

    const std::string& sent = s->socket.raw;
    Check(sent.compare(0, 4, std::string("\x05\x02\x00\x02", 4)) == 0, "the greeting is not the first message");
    const std::string loginBytes(reinterpret_cast<const char*>(login.data()), login.size());
    const size_t loginAt = sent.find(loginBytes);
    if (lived) {
        Check(s->transport.RingReceive == (loginAt != std::string::npos),
              "the login frame went out without an open tunnel, or the tunnel opened without it");
    }
    if (framed) {
        Check(s->transport.RingReceive, "a frame was handed on before the tunnel opened");
        const uint8_t* end = stream + length;
        Check(std::search(stream, end, first.begin(), first.end()) != end,
              "the first frame is not 272 bytes the proxy sent in a row");
    }
    return 0;
}
