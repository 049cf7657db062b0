// libFuzzer target: the reference server's frame handling on any bytes from up to four
// clients, on virtual time. Each input gets a fresh server; its connections are handed
// unconnected sockets (the server's replies go nowhere), and the bytes go straight to
// Server::Receive, so nothing here waits for a network.
//
// The input: byte 0 picks the options (bits 0-1: bots per table, 1 to 3; bit 2: logins need
// the key issued under a secret), then operations, each one byte: bits 0-1 pick the client,
// bits 2-3 what happens to it: 0 the next byte plus one bytes arrive, 1 the next 272 bytes
// arrive (a whole frame), 2 its link drops, 3 time passes (the next byte times 250 ms). A
// client the server closes is gone, as its socket would be; the next bytes for it come on a
// new connection. At the end every link drops and the tables run down. Besides the
// sanitizers, the check that once no hand is in flight the coins add up: every coin that came
// to a table left it, is still seated, or went as tax.

#include <QCoreApplication>
#include <QTcpSocket>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Server.h"

using namespace sorvik::server;

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "server-frames: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);  // kept for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ServerOptions options;
    options.bots = 1 + (data[0] & 3) % 3;
    if (data[0] & 4) options.secret = QByteArray("a secret of the fuzzing run");
    options.seed = 7;
    VirtualScheduler scheduler;
    Logger log;
    log.SetSink([](const std::string&) {});
    {
        Server server(options, scheduler, log);
        std::array<Connection*, 4> clients{};
        // A connection the server is closing is gone once its socket would report it.
        auto reap = [&] {
            for (Connection*& c : clients)
                if (c && c->phase == Connection::Phase::Closing) {
                    server.OnDisconnected(c);
                    c = nullptr;
                }
        };
        size_t at = 1;
        while (at < size) {
            const uint8_t op = data[at++];
            Connection*& c = clients[op & 3];
            switch ((op >> 2) & 3) {
                case 0:
                case 1: {
                    size_t n = sorvik::kFrameSize;
                    if (((op >> 2) & 3) == 0) {
                        if (at >= size) break;
                        n = 1 + size_t(data[at++]);
                    }
                    n = std::min(n, size - at);
                    if (!c) c = server.Accept(new QTcpSocket);
                    server.Receive(c, reinterpret_cast<const char*>(data + at), qint64(n));
                    at += n;
                    break;
                }
                case 2:
                    if (c) server.OnDisconnected(c);
                    c = nullptr;
                    break;
                case 3:
                    if (at < size) scheduler.Advance(250 * int64_t(data[at++]));
                    break;
            }
            reap();
        }
        for (Connection*& c : clients)
            if (c) server.OnDisconnected(c);
        // Held seats are given up and the hands finish on the server's clock.
        scheduler.Advance(300000);
        const RunSummary summary = server.Summary();
        if (summary.inFlight == 0) Check(summary.conserved, "the coins do not add up");
    }
    // The connections let go and what they queued for their sockets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    return 0;
}
