/*
 * Builds the frames a client would send, checks frames a table sends back, and drives two kinds of
 * test rig: a Table on a VirtualScheduler with one RecordingSink per seat, and a real server
 * process reached over loopback sockets. Frame helpers encode a protocol struct first and then
 * overwrite fixed byte ranges with raw strings, so a test decides the exact bytes on the wire. The
 * loopback side runs on one Qt event loop: EnsureApp creates the application, and WaitFor pumps
 * events until a predicate holds. LoopbackClient and ServerProcess both wait through WaitFor,
 * which is how socket data and process output get collected while a test waits.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

namespace sorvik::server::test {

// The argument is narrowed to one byte, so 200 goes through as 200 but 300 would wrap to 44; a
// test can only send stakes from 0 to 255.
PacketFrame ActionFrame(int seat, uint8_t code, int arg) {
    return protocol::PlayerAction{SeatBit(seat), code, uint8_t(arg)}.Encode();
}

PacketFrame ReadyFrame(int seat) {
    return protocol::ReadyOrLeave{SeatBit(seat), protocol::ReadyOrLeave::Ready}.Encode();
}

PacketFrame LeaveFrame(int seat) {
    return protocol::ReadyOrLeave{SeatBit(seat), protocol::ReadyOrLeave::Leave}.Encode();
}

namespace {
// Byte offsets and widths that WriteBytes overwrites after encoding. The login's name field ends
// where its key starts (16 + 16 = 32).
constexpr int kTextAt = 16, kTextWidth = 200;                               // a chat line's text
constexpr int kNameAt = 16, kNameWidth = 16, kKeyAt = 32, kKeyWidth = 240;  // a login's
}  // namespace

// The chat is encoded with empty text, and the text bytes are then written straight into the
// frame, so they reach the wire exactly as the test gives them.
PacketFrame ChatFrame(int seat, uint8_t addressee, const std::string& text) {
    protocol::Chat chat;
    chat.sender = SeatBit(seat);
    chat.addressee = addressee;
    PacketFrame f = chat.Encode();
    WriteBytes(f, kTextAt, kTextWidth, text);
    return f;
}

// A bare Login frame with the name and key written raw and no reconnect mark.
PacketFrame LoginFrame(const std::string& name, const std::string& key) {
    PacketFrame f = BareFrame(msg::Login);
    WriteBytes(f, kNameAt, kNameWidth, name);
    WriteBytes(f, kKeyAt, kKeyWidth, key);
    return f;
}

// MarkReconnect runs after the key is written, so the key bytes cannot overwrite what it stores in
// the frame.
PacketFrame ReconnectLoginFrame(const std::string& name, const std::string& key, uint16_t tag) {
    PacketFrame f = LoginFrame(name, key);
    protocol::Login::MarkReconnect(f, tag);
    return f;
}

// Starts from a marked frame so the tag stays in the key field, then clears only byte 4; the
// server gets an ordinary login that still carries a tag.
PacketFrame UnmarkedLoginWithTag(const std::string& name, const std::string& key, uint16_t tag) {
    PacketFrame f = ReconnectLoginFrame(name, key, tag);
    f[4] = 0;  // the reconnect mark
    return f;
}

// The range is inclusive: from 1 to 3 checks seats 1, 2 and 3. An entry counts as showing no card
// only when all three of its card words are zero.
bool NoCardsShown(const PacketFrame& f, int from, int to) {
    const protocol::TurnUpdate turn = As<protocol::TurnUpdate>(f);
    for (int k = from; k <= to; ++k)
        if (turn.shown[k].cards != std::array<uint32_t, 3>{}) return false;
    return true;
}

std::vector<PacketFrame> OfType(const std::vector<PacketFrame>& frames, uint8_t type) {
    std::vector<PacketFrame> out;
    for (const PacketFrame& f : frames)
        if (TypeOf(f) == type) out.push_back(f);
    return out;
}

// At most four rows are read even if fewer arrived; the size check has already failed in that
// case. Example: a winner's gross of 1050 gives a tax of 1050 * 3 / 100 = 31 (rounded down) and a
// final of 1019. The losers' finals are subtracted from the sum, so sum == -tax means they add up
// to exactly the winner's gross.
int64_t CheckResultRows(const std::vector<PacketFrame>& rows, int winner) {
    EXPECT_EQ(rows.size(), 4u);
    int64_t sum = 0, tax = 0;
    for (int s = 0; s < 4 && s < static_cast<int>(rows.size()); ++s) {
        const protocol::GameResult r = As<protocol::GameResult>(rows[s]);
        EXPECT_EQ(r.seat, SeatBit(s));
        EXPECT_EQ(r.baseStake, 100u);
        EXPECT_EQ(r.currency, 1);
        EXPECT_GE(r.level, 1);
        EXPECT_LE(r.level, 40);
        const int64_t gross = int64_t(r.gross);
        const int64_t final = int64_t(r.final);
        if (s == winner) {
            EXPECT_EQ(r.won, 1);
            EXPECT_EQ(r.gained, 1);
            EXPECT_EQ(final, gross - gross * 3 / 100);
            tax = gross - final;
            sum += final;
        } else {
            EXPECT_EQ(r.won, 0);
            EXPECT_EQ(r.gained, 0);
            EXPECT_EQ(final, gross);
            sum -= final;
        }
    }
    EXPECT_EQ(sum, -tax);
    return tax;
}

// The log sink is set before the table is built, so lines written while it opens are captured too.
// A recording sink is made for every seat, so Sink(seat) works before anyone sits; SeatPerson
// swaps out the one at the seat it gets. A maxBots of -1 becomes 4 - humans.
TableRig::TableRig(int humans, uint64_t seed, TableOptions options, Rules tableRules, int maxBots) : rules(tableRules) {
    log.SetSink([this](const std::string& line) { logLines.push_back(line); });
    options.bots = 4 - humans;
    options.maxBots = maxBots < 0 ? 4 - humans : maxBots;
    table = std::make_unique<Table>(1, rules, options, sched, log, host, seed);
    table->Open();
    for (int i = 0; i < 4; ++i) {
        sinks.push_back(std::make_unique<RecordingSink>());
        sinks.back()->clock = &sched;
    }
}

// The account's coins are overwritten after login. Tags count every call, waiting ones included. A
// replaced sink, and a waiting person's sink, are moved into retired rather than destroyed, so
// pointers to them stay valid for as long as the rig exists.
int TableRig::SeatPerson(const std::string& name, int64_t coins) {
    Profile& p = accounts.Login(name, 0);
    p.coins = coins;
    auto sink = std::make_unique<RecordingSink>();
    sink->clock = &sched;
    const int seat = table->SeatHuman(p, sink.get(), uint16_t(100 + seatedSoFar++));
    if (seat < 0) {
        waiting = sink.get();
        retired.push_back(std::move(sink));
        return -1;
    }
    retired.push_back(std::move(sinks[size_t(seat)]));
    sinks[size_t(seat)] = std::move(sink);
    return seat;
}

bool TableRig::LogHas(const std::string& needle) const {
    for (const std::string& l : logLines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

// done is checked before each step, so an already true condition returns at once without moving
// time. Time moves in stepMs slices, so it can pass the moment done became true by up to stepMs -
// 1 ms. It gives up once maxMs of steps have passed.
bool AdvanceUntil(VirtualScheduler& sched, const std::function<bool()>& done, int64_t maxMs, int64_t stepMs) {
    for (int64_t t = 0; !done(); t += stepMs) {
        if (t >= maxMs) return false;
        sched.Advance(stepMs);
    }
    return true;
}

const PacketFrame* LastOfType(const std::vector<PacketFrame>& frames, uint8_t type) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (TypeOf(*it) == type) return &*it;
    return nullptr;
}

bool TurnOffered(const std::vector<PacketFrame>& frames, int seat) {
    const PacketFrame* f = LastOfType(frames, msg::TurnUpdate);
    return f && As<protocol::TurnUpdate>(*f).next == SeatBit(seat);
}

// argc and argv are static because QCoreApplication keeps referring to them for its whole life.
// The application is created once and never deleted.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "sorvik_server_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Each pass waits up to 10 ms for events, so sockets and processes are served between checks. The
// deadline is checked only between passes, so a wait can run slightly past ms.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Pull runs on every readyRead. Binding to `from` before connecting sets the address the
// connection comes from.
LoopbackClient::LoopbackClient(int port, const QString& host, const QString& from) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { Pull(); });
    if (!from.isEmpty()) socket_.bind(QHostAddress(from));
    socket_.connectToHost(host, quint16(port));
}

bool LoopbackClient::WaitConnected(int ms) {
    // A refused connection answers at once: the wait ends there too.
    WaitFor([this] { return Connected() || socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    return Connected();
}

// Bytes collect in pending_ until a whole 272-byte frame is there. Any remainder waits for the
// next read, so a frame split across reads is joined back together.
void LoopbackClient::Pull() {
    pending_ += socket_.readAll();
    while (pending_.size() >= 272) {
        PacketFrame f;
        std::memcpy(f.data(), pending_.constData(), 272);
        pending_.remove(0, 272);
        received.push_back(f);
    }
}

// Example: chunks {4, 10} write bytes 0-3, then 4-13, then the other 258 in one piece. A chunk
// that would go past the end stops the list. The flush after each chunk pushes it out on its own,
// though TCP may still merge chunks.
void LoopbackClient::Send(const PacketFrame& f, const std::vector<int>& chunks) {
    const char* data = reinterpret_cast<const char*>(f.data());
    int at = 0;
    for (int c : chunks) {
        if (at + c > 272) break;
        socket_.write(data + at, c);
        socket_.flush();
        at += c;
    }
    if (at < 272) socket_.write(data + at, 272 - at);
    socket_.flush();
}

void LoopbackClient::SendBytes(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
}

// Frames from cursor on are consumed, and frames of other types are skipped for good, so later
// calls never return them either. out and found change only when a match turns up.
bool LoopbackClient::Next(PacketFrame& out, int ms, uint8_t type) {
    bool found = false;
    WaitFor(
        [&] {
            while (cursor < received.size()) {
                const PacketFrame& f = received[cursor++];
                if (type == 0 || TypeOf(f) == type) {
                    out = f;
                    found = true;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

bool LoopbackClient::WaitClosed(int ms) {
    return WaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
}

// The server is asked for an automatic port, and its host and port are read back from the
// listening line on stderr. Started() stays false if the process fails to start within 5 s, exits
// first, or never logs that line.
ServerProcess::ServerProcess(const QStringList& args) {
    EnsureApp();
    QStringList all = args;
    all << "--port"
        << "auto";
    process_.start(QStringLiteral(SORVIK_SERVER_PATH), all);
    if (!process_.waitForStarted(5000)) return;
    static const QRegularExpression listening("event=listening host=(\\S+) port=(\\d+)");
    WaitFor(
        [&] {
            const QRegularExpressionMatch m = listening.match(Stderr());
            if (m.hasMatch()) {
                host_ = m.captured(1);
                port_ = m.captured(2).toInt();
            }
            return port_ > 0 || process_.state() == QProcess::NotRunning;
        },
        5000);
}

// A server that is still running is killed, so it does not outlive the test.
ServerProcess::~ServerProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

// Reading drains QProcess's buffer, so the text is kept in err_ and every call returns all output
// seen so far; Stdout does the same with out_.
QString ServerProcess::Stderr() {
    err_ += QString::fromUtf8(process_.readAllStandardError());
    return err_;
}

QString ServerProcess::Stdout() {
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    return out_;
}

bool ServerProcess::WaitStderr(const QString& needle, int ms) {
    return WaitFor([&] { return Stderr().contains(needle); }, ms);
}

bool ServerProcess::WaitFinished(int ms) {
    return WaitFor([&] { return process_.state() == QProcess::NotRunning; }, ms);
}

}  // namespace sorvik::server::test
