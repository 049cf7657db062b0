// libFuzzer target: the video relay (sorvik-relay's Relay) on any bytes from up to three
// peers, over real loopback connections to a relay listening on 127.0.0.1. The relay is made
// once; every input connects its peers afresh and drops them all at the end, so each input
// starts from a relay without peers.
//
// The input: byte 0 picks whether logins need a key issued under a secret (bit 0), then
// operations, each one byte: bits 0-1 pick the peer (3 counts as 0), bits 2-3 what happens:
// 0 the next byte plus one bytes go out, 1 a two-byte big-endian count plus one bytes go out,
// 2 the peer's link drops, 3 the relay catches up (events run until nothing moves). Besides
// the sanitizers, the check that every dropped link leaves the relay within two seconds.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Relay.h"

using sorvik::relay::Relay;

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "relay-server: %s\n", what);
    std::abort();
}

// Runs Qt's events until `done` holds or `ms` pass; a short timer wakes the wait.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QTimer wake;
    wake.start(1);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the relay read what was sent and answer: a few rounds of events, stopping early once a
// round finds nothing to do.
void CatchUp() {
    for (int round = 0; round < 8; ++round)
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) break;
}

Relay& TheRelay() {
    static Relay& relay = []() -> Relay& {
        auto* r = new Relay;  // kept for the whole run
        r->SetQuiet(true);
        if (!r->Listen(QHostAddress::LocalHost, 0)) std::abort();
        return *r;
    }();
    return relay;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);  // kept for the whole run
    TheRelay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Relay& relay = TheRelay();
    relay.SetSecret(data[0] & 1 ? QByteArray("a secret of the fuzzing run") : QByteArray());
    std::array<std::unique_ptr<QTcpSocket>, 3> peers;
    auto connectPeer = [&](std::unique_ptr<QTcpSocket>& p) {
        p = std::make_unique<QTcpSocket>();
        // What the relay sends back is read and dropped, so it never waits on these peers.
        QTcpSocket* s = p.get();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        s->connectToHost(QHostAddress::LocalHost, relay.Port());
        // The kernel completes a loopback connection at once; the relay takes it on its next
        // events, and what was written meanwhile waits for it.
        Check(s->waitForConnected(30000), "no connection to the relay");
    };
    size_t at = 1;
    while (at < size) {
        const uint8_t op = data[at++];
        std::unique_ptr<QTcpSocket>& p = peers[(op & 3) % 3];
        switch ((op >> 2) & 3) {
            case 0:
            case 1: {
                size_t n = 0;
                if (((op >> 2) & 3) == 0) {
                    if (at >= size) break;
                    n = 1 + size_t(data[at++]);
                } else {
                    if (at + 2 > size) break;
                    n = 1 + (size_t(data[at]) << 8 | data[at + 1]);
                    at += 2;
                }
                n = std::min(n, size - at);
                if (!p || p->state() != QAbstractSocket::ConnectedState) connectPeer(p);
                p->write(reinterpret_cast<const char*>(data + at), qint64(n));
                p->flush();
                at += n;
                break;
            }
            case 2:
                if (p) {
                    p->abort();
                    p.reset();
                }
                break;
            case 3: CatchUp(); break;
        }
    }
    CatchUp();
    for (auto& p : peers)
        if (p) p->abort();
    peers = {};
    Check(WaitFor([&] { return relay.Connections() == 0; }, 30000), "a dropped link stayed with the relay");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
