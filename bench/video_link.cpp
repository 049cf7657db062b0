// The video between four players through sorvik-relay, measured: bytes per frame on the wire,
// each peer's stream in KB/s, and the delay from a frame's capture to its arrival as a bitmap at
// the peer (where the table draws it), first on loopback, then with every player behind a link
// shaped by a proxy of this program's own (RATE bit/s each way, DELAY ms added each way).
//
// Usage: sorvik-video-link RELAY_PATH [SECONDS] [RATE_BITS] [DELAY_MS] [NOISE]
//        sorvik-video-link --proxy LISTEN_PORT TARGET_PORT RATE_BITS DELAY_MS   (the proxy alone)
//
// Each player's camera makes a 160 × 120 picture five times a second with the frame's number
// drawn into it as sixteen black or white blocks, which survive JPEG; the receiver reads the
// number back and looks up when that frame was captured (one process, one clock).

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <map>
#include <memory>
#include <vector>

#include "platform/QtEventLoop.h"
#include "platform/RelayPeerTransport.h"
#include "video/JpegFrameCodec.h"
#include "video/QtCameraCapture.h"
#include "video/TestCamera.h"

using namespace sorvik;

namespace {

// ---- The shaping proxy ----

// One direction of one link: bytes leave no faster than the rate, each no sooner than the
// delay after it arrived. Like a router's queue, it holds a little and then stops reading, so
// the sender's TCP feels the limit instead of the queue growing.
struct Pipe {
    QTcpSocket* from = nullptr;
    QTcpSocket* to = nullptr;
    std::deque<std::pair<qint64, QByteArray>> queue;  // (due in ms, bytes)
    qint64 queued = 0;
    double credit = 0;  // bytes that may leave now
};

class ShapingProxy : public QObject {
public:
    ShapingProxy(quint16 targetPort, double bytesPerSecond, int delayMs)
        : targetPort_(targetPort), rate_(bytesPerSecond), delayMs_(delayMs) {
        connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
        tick_.setTimerType(Qt::PreciseTimer);
        connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
        clock_.start();
        tick_.start(2);
    }
    bool Listen(quint16 port) { return server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), port); }
    quint16 Port() const { return server_.serverPort(); }

    static constexpr qint64 kQueueLimit = 12 * 1024;  // about 0.1 s at 1 Mbit/s

private:
    void Accept() {
        while (QTcpSocket* in = server_.nextPendingConnection()) {
            auto* out = new QTcpSocket(this);
            out->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), targetPort_);
            for (QTcpSocket* s : {in, out}) {
                s->setReadBufferSize(4096);
                s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8192);
                s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 8192);
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            }
            for (auto [from, to] : {std::pair{in, out}, std::pair{out, in}}) {
                auto pipe = std::make_unique<Pipe>();
                pipe->from = from;
                pipe->to = to;
                pipes_.push_back(std::move(pipe));
            }
            for (QTcpSocket* s : {in, out}) {
                connect(s, &QTcpSocket::readyRead, this, [this] { Tick(); });
                connect(s, &QTcpSocket::disconnected, this, [in, out] {
                    in->disconnectFromHost();
                    out->disconnectFromHost();
                });
            }
        }
    }
    void Tick() {
        const qint64 now = clock_.elapsed();
        const double elapsed = (now - last_) / 1000.0;
        last_ = now;
        for (auto& p : pipes_) {
            // Read while the queue has room.
            if (p->from->state() == QAbstractSocket::ConnectedState && p->queued < kQueueLimit) {
                const QByteArray bytes = p->from->read(kQueueLimit - p->queued);
                if (!bytes.isEmpty()) {
                    p->queue.emplace_back(now + delayMs_, bytes);
                    p->queued += bytes.size();
                }
            }
            p->credit = std::min(p->credit + elapsed * rate_, 1500.0);  // a burst of one packet
            if (p->to->state() != QAbstractSocket::ConnectedState) continue;
            while (!p->queue.empty() && p->queue.front().first <= now && p->credit >= 1) {
                QByteArray& head = p->queue.front().second;
                const qint64 n = std::min<qint64>(head.size(), static_cast<qint64>(p->credit));
                p->to->write(head.left(n));
                p->credit -= n;
                p->queued -= n;
                head.remove(0, n);
                if (head.isEmpty()) p->queue.pop_front();
            }
        }
    }

    QTcpServer server_;
    quint16 targetPort_;
    double rate_;
    int delayMs_;
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<std::unique_ptr<Pipe>> pipes_;
};

// ---- The players ----

constexpr int kBlocks = 16;
int kNoise = 8;  // levels of noise each way; 0 for the clean drawn picture
std::mt19937 rng(7);

QByteArray NumberedFrame(const TestCamera& camera, unsigned n) {
    QImage image;
    image.loadFromData(camera.Frame(n), "BMP");
    image = image.convertToFormat(QImage::Format_RGB888);
    // A camera's picture is never clean: sensor noise of a few levels on every pixel, which
    // is what makes a real frame larger than the drawn one.
    std::uniform_int_distribution<int> noise(-kNoise, kNoise);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = static_cast<uchar>(std::clamp(line[x] + noise(rng), 0, 255));
    }
    QPainter painter(&image);
    for (int b = 0; b < kBlocks; ++b) painter.fillRect(b * 10, 0, 10, 10, (n >> b) & 1 ? Qt::white : Qt::black);
    painter.end();
    return BitmapFrame(image);
}

int ReadNumber(const QByteArray& bitmap) {
    QImage image;
    if (!image.loadFromData(bitmap, "BMP") || image.width() < kBlocks * 10) return -1;
    int n = 0;
    for (int b = 0; b < kBlocks; ++b)
        if (qGray(image.pixel(b * 10 + 5, 5)) > 128) n |= 1 << b;
    return n;
}

struct Player {
    QString name;
    std::unique_ptr<JpegFrameCodec> codec;
    std::unique_ptr<RelayPeerTransport> link;
    std::unique_ptr<TestCamera> camera;
    std::map<unsigned, double> capturedAt;  // frame number -> seconds
    std::map<unsigned, int> wireSize;       // frame number -> bytes of its JPEG
    unsigned next = 0;
    int limitedCount[4] = {};
};

struct Figures {
    std::vector<double> delays;                   // seconds
    std::map<std::pair<int, int>, qint64> bytes;  // (receiver, sender) -> bytes of JPEG received
    std::vector<int> frameSizes;
    quint64 offered = 0, replaced = 0;
    int received = 0;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Four players stream to each other through the relay at 127.0.0.1:port for `seconds`.
Figures Run(QtEventLoop& loop, quint16 port, int seconds, double warmUp) {
    std::vector<std::unique_ptr<Player>> players;
    Figures f;
    const QStringList names = {"amy", "bo", "cy", "di"};
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<Player>();
        p->name = names[i];
        p->codec = std::make_unique<JpegFrameCodec>();
        p->link = std::make_unique<RelayPeerTransport>(loop, *p->codec);
        p->camera = std::make_unique<TestCamera>(loop);
        p->camera->Label = p->name;
        p->link->RelayHost = QStringLiteral("127.0.0.1");
        p->link->RelayPort = port;
        p->link->SetSlotCount(3);
        players.push_back(std::move(p));
    }
    const double start = loop.Now();
    for (int i = 0; i < 4; ++i) {
        Player& me = *players[i];
        me.link->onDataReceived = [&, i](int slot, const QByteArray& bitmap) {
            const QString from = players[i]->link->SlotUser(slot);
            int s = 0;
            while (s < 4 && players[s]->name != from) ++s;
            const int n = ReadNumber(bitmap);
            if (s == 4 || n < 0) return;
            const auto at = players[s]->capturedAt.find(static_cast<unsigned>(n));
            if (at == players[s]->capturedAt.end() || at->second < start + warmUp) return;
            f.delays.push_back(loop.Now() - at->second);
            ++f.received;
            f.bytes[{i, s}] += players[s]->wireSize[static_cast<unsigned>(n)];
        };
        me.link->Login(me.name);
        int slot = 1;
        for (int j = 0; j < 4; ++j)
            if (j != i) me.link->RequestVideo(slot++, players[j]->name);
        me.camera->onFrameCaptured = [&, i](const QByteArray&) {
            Player& p = *players[i];
            const unsigned n = p.next++ & 0xFFFF;
            const QByteArray frame = NumberedFrame(*p.camera, n);
            p.capturedAt[n] = loop.Now();
            p.wireSize[n] = static_cast<int>(p.codec->Encode(frame).size());  // kept: the link reuses it
            if (loop.Now() >= start + warmUp) f.frameSizes.push_back(p.wireSize[n]);
            // As the table sends: every frame at full rate; to a limited peer its first three,
            // then one in every 21.
            for (int s = 1; s <= 3; ++s) {
                const int state = p.link->SlotState(s);
                int& c = p.limitedCount[s];
                if (state == 15) {
                    p.link->SendData(frame, s);
                } else if (state >= 10) {
                    if (c <= 2 || c > 22) p.link->SendData(frame, s);
                    c = c > 22 ? 3 : c + 1;
                }
            }
        };
        me.camera->StartCapture();
    }
    loop.WaitSeconds(seconds + warmUp);
    for (auto& p : players) {
        p->camera->StopCapture();
        f.offered += p->link->FramesOffered();
        f.replaced += p->link->FramesReplaced();
        p->link->Logout();
    }
    return f;
}

void Report(const char* title, const Figures& f, int seconds) {
    std::vector<double> sizes(f.frameSizes.begin(), f.frameSizes.end());
    double mean = 0;
    for (double s : sizes) mean += s;
    mean = sizes.empty() ? 0 : mean / static_cast<double>(sizes.size());
    std::printf("%s\n", title);
    std::printf("  bytes per frame on the wire: mean %.0f, max %.0f (%zu frames)\n", mean,
                sizes.empty() ? 0.0 : *std::max_element(sizes.begin(), sizes.end()), sizes.size());
    double lo = 1e9, hi = 0, sum = 0;
    for (const auto& [pair, bytes] : f.bytes) {
        const double kbs = static_cast<double>(bytes) / 1024.0 / seconds;
        lo = std::min(lo, kbs);
        hi = std::max(hi, kbs);
        sum += kbs;
    }
    std::printf("  a peer's stream: %.1f KB/s mean over %zu streams (%.1f .. %.1f)\n",
                f.bytes.empty() ? 0.0 : sum / static_cast<double>(f.bytes.size()), f.bytes.size(),
                f.bytes.empty() ? 0.0 : lo, hi);
    std::printf("  capture to arrival: median %.0f ms, 90th percentile %.0f ms, max %.0f ms (%d frames arrived)\n",
                1000 * Percentile(f.delays, 0.5), 1000 * Percentile(f.delays, 0.9), 1000 * Percentile(f.delays, 1.0),
                f.received);
    std::printf("  sender: %llu frames handed to the links, %llu replaced by a newer one while waiting\n",
                static_cast<unsigned long long>(f.offered), static_cast<unsigned long long>(f.replaced));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the test camera draws text
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args[1] == QLatin1String("--proxy")) {
        ShapingProxy proxy(static_cast<quint16>(args[3].toInt()), args[4].toDouble() / 8, args[5].toInt());
        if (!proxy.Listen(static_cast<quint16>(args[2].toInt()))) return 1;
        std::printf("listening %d\n", proxy.Port());
        std::fflush(stdout);
        return app.exec();
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s RELAY_PATH [SECONDS] [RATE_BITS] [DELAY_MS]\n", argv[0]);
        return 2;
    }
    const int seconds = args.size() > 2 ? args[2].toInt() : 60;
    const QString rate = args.size() > 3 ? args[3] : QStringLiteral("1000000");
    const QString delay = args.size() > 4 ? args[4] : QStringLiteral("50");
    if (args.size() > 5) kNoise = args[5].toInt();
    std::printf("frames: the test camera's picture with +-%d levels of noise on every pixel\n", kNoise);
    QtEventLoop loop;

    // The relay on a free port.
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    const quint16 relayPort = probe.serverPort();
    probe.close();
    QProcess relay;
    relay.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    relay.start(args[1], {"--listen", "127.0.0.1", "--port", QString::number(relayPort)});
    QString log;
    if (!loop.WaitUntil(
            [&] {
                log += QString::fromUtf8(relay.readAllStandardError());
                return log.contains(QLatin1String("event=listening"));
            },
            10)) {
        std::fprintf(stderr, "the relay did not start\n");
        return 1;
    }
    relay.setStandardErrorFile(QProcess::nullDevice());

    Report("loopback, four players, each streaming to three:", Run(loop, relayPort, seconds, 3), seconds);

    QProcess proxy;
    proxy.start(QCoreApplication::applicationFilePath(), {"--proxy", "0", QString::number(relayPort), rate, delay});
    QByteArray said;
    if (!loop.WaitUntil(
            [&] {
                said += proxy.readAllStandardOutput();
                return said.contains('\n');
            },
            10)) {
        std::fprintf(stderr, "the proxy did not start\n");
        return 1;
    }
    const quint16 proxyPort = static_cast<quint16>(said.split(' ').value(1).trimmed().toInt());
    const QByteArray title =
        QStringLiteral("each player behind %1 bit/s each way with %2 ms added each way:").arg(rate, delay).toUtf8();
    Report(title.constData(), Run(loop, proxyPort, seconds, 5), seconds);
    proxy.kill();
    relay.kill();
    proxy.waitForFinished(2000);
    relay.waitForFinished(2000);
    return 0;
}
