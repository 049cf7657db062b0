// libFuzzer target: any bytes from the server, in any chunking, reach a logged-in client.
// The input's first byte picks the chunk size; the rest is the stream. A controlled end of
// the program (the lobby restored, the process ended) is an accepted outcome; anything else
// the sanitizers flag is a finding.

#include <QApplication>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include "ClientHarness.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

std::unique_ptr<ClientHarness> LoggedIn() {
    auto h = std::make_unique<ClientHarness>();
    h->Start();
    h->LogIn();
    // Seat the local player so the hand handlers have a table to work on.
    h->client->DispatchFrame(UserInfoFrame(1, Player{1, "me", "Me"}));
    return h;
}

// What the fakes recorded is never read here: dropped, so a client that lives through many
// inputs does not carry every byte it ever sent.
void ForgetRecords(ClientHarness& h) {
    h.socket.raw.clear();
    h.socket.sendTimes.clear();
    h.socket.closeTimes.clear();
    h.lobby.posted.clear();
    h.desktop.boxes.clear();
    h.sound.played.clear();
    h.peers.logins.clear();
    h.peers.requests.clear();
    h.peers.closes.clear();
    h.peers.sent.clear();
}

// The client runs on virtual time, so Qt's own event loop never runs here: without this, the
// window system's events (every window shown or hidden queues some, about 0.5 KB) and
// deferred deletions would pile up for the whole run. Handling them paints the table, so it
// is done every 64 inputs, not after each.
void FlushQtEvents() {
    static unsigned inputs = 0;
    if (++inputs % 64 != 0) return;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With SORVIK_FUZZ_HEAP_EVERY=N, a line every N inputs: the live heap (what the client and the
// target hold), the sanitizer allocator's heap (live, quarantined and cached) and the resident
// set, so that a long run shows which of them grows.
void ReportHeap() {
    static const int every = qEnvironmentVariableIntValue("SORVIK_FUZZ_HEAP_EVERY");
    static unsigned long inputs = 0;
    if (every <= 0 || ++inputs % every != 0) return;
    long residentPages = 0;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) residentPages = statm.readAll().split(' ').value(1).toLong();
    std::fprintf(stderr, "heap: inputs=%lu live_kb=%zu allocator_kb=%zu rss_kb=%ld widgets=%lld\n", inputs,
                 __sanitizer_get_current_allocated_bytes() / 1024, __sanitizer_get_heap_size() / 1024,
                 residentPages * (sysconf(_SC_PAGESIZE) / 1024),
                 static_cast<long long>(QApplication::allWidgets().size()));
    // With SORVIK_FUZZ_HEAP_PROFILE=1 also where the live heap was allocated (the biggest
    // places, up to 40, that make up 90 % of it).
    static const bool profile = qEnvironmentVariableIntValue("SORVIK_FUZZ_HEAP_PROFILE") == 1;
    if (profile) __sanitizer_print_memory_profile(90, 40);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A bug in a frame's handling aborts with the frame, a finding; the program's deliberate
    // ends for bad input stay what the target lives through.
    qputenv("SORVIK_STRICT_FAULTS", "1");
    // Kept for the whole run and never destroyed: the process ends inside libFuzzer.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static std::unique_ptr<ClientHarness>& h = *new std::unique_ptr<ClientHarness>(LoggedIn());
    const size_t chunk = 1 + data[0] % 300;
    bool ended = !h->Call([&] {
        for (size_t at = 1; at < size; at += chunk) {
            h->socket.Deliver(data + at, std::min(chunk, size - at));
            h->loop.RunFor(0.1);
        }
        h->loop.RunFor(2);
    });
    if (ended) h = LoggedIn();  // the program ended the controlled way: start a fresh one
    ForgetRecords(*h);
    FlushQtEvents();
    ReportHeap();
    return 0;
}
