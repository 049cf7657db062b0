#pragma once
// Shared pieces of the server tests: client frames, a recording sink, a table rig on
// virtual time, and a loopback client with an event-loop wait.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Frames.h"
#include "Log.h"
#include "Profile.h"
#include "Scheduler.h"
#include "Table.h"
#include "Wire.h"

namespace sorvik::server::test {

// Client-built frames, as the client fills them. A chat's text and a login's name and key go
// in as the bytes given, valid or not: what the server makes of them is under test.
PacketFrame ActionFrame(int seat, uint8_t code, int arg);
PacketFrame ReadyFrame(int seat);
PacketFrame LeaveFrame(int seat);
PacketFrame ChatFrame(int seat, uint8_t addressee, const std::string& text);
PacketFrame LoginFrame(const std::string& name, const std::string& key);
PacketFrame ReconnectLoginFrame(const std::string& name, const std::string& key, uint16_t tag);
// A login not marked as a reconnect whose key field still has a tag where a reconnect puts it.
PacketFrame UnmarkedLoginWithTag(const std::string& name, const std::string& key, uint16_t tag);

std::vector<PacketFrame> OfType(const std::vector<PacketFrame>& frames, uint8_t type);
// The turn update's shown entries `from`..`to` carry no card (their seat bytes may be set).
bool NoCardsShown(const PacketFrame& f, int from = 0, int to = 3);

// Checks the four result rows of a hand at a table of room 100: each row's seat, room and
// level; the winner's flags and the 3% tax off its gross; the others losing what they put
// in; the rows adding up to minus the tax. Returns the tax.
int64_t CheckResultRows(const std::vector<PacketFrame>& rows, int winner);

class RecordingSink : public FrameSink {
public:
    void SendFrame(const PacketFrame& frame) override {
        frames.push_back(frame);
        times.push_back(clock ? clock->NowMs() : 0);
        if (onFrame) onFrame(frame);
    }
    std::vector<PacketFrame> frames;
    std::vector<int64_t> times;  // when each frame arrived, with a clock
    const Scheduler* clock = nullptr;
    std::function<void(const PacketFrame&)> onFrame;
};

class FakeHost : public TableHost {
public:
    void SeatReleased(FrameSink* sink) override { released.push_back(sink); }
    void TableEnded(int id) override { ended.push_back(id); }
    void HandSettled(int) override { ++settled; }
    void SeatAssigned(FrameSink* sink, int seat) override { assigned.emplace_back(sink, seat); }
    std::vector<FrameSink*> released;
    std::vector<std::pair<FrameSink*, int>> assigned;
    std::vector<int> ended;
    int settled = 0;
};

// A table on virtual time with bots in the seats after 0..humans-1, at most `maxBots` of them
// (-1: as many as it opens with).
struct TableRig {
    explicit TableRig(int humans, uint64_t seed = 1, TableOptions options = {}, Rules rules = {}, int maxBots = -1);
    // Seats a person with a fresh account and a fresh sink (Sink(seat) from then on); returns
    // its seat, or -1 while the person waits for the hand to end (the sink is then `waiting`).
    int SeatPerson(const std::string& name, int64_t coins = 500000);
    void Send(int seat, const PacketFrame& f) { table->OnFrame(seat, f); }
    RecordingSink& Sink(int seat) { return *sinks[seat]; }
    std::vector<std::string> logLines;
    VirtualScheduler sched;
    Logger log;
    FakeHost host;
    AccountBook accounts{500000};
    Rules rules;
    std::unique_ptr<Table> table;
    std::vector<std::unique_ptr<RecordingSink>> sinks;
    std::vector<std::unique_ptr<RecordingSink>> retired;  // sinks of people who left a seat
    RecordingSink* waiting = nullptr;                     // the last person's, while waiting
    int seatedSoFar = 0;                                  // session tags are 100, 101, ...
    bool LogHas(const std::string& needle) const;
};

// Moves virtual time in small steps until `done`; false if `maxMs` passed first.
bool AdvanceUntil(VirtualScheduler& sched, const std::function<bool()>& done, int64_t maxMs, int64_t stepMs = 50);
// The last turn update among the frames offers the turn to `seat`.
bool TurnOffered(const std::vector<PacketFrame>& frames, int seat);
const PacketFrame* LastOfType(const std::vector<PacketFrame>& frames, uint8_t type);

// A Qt application for the loopback tests, created once.
void EnsureApp();
// Runs the event loop until `done` or `ms` pass; returns done().
bool WaitFor(const std::function<bool()>& done, int ms);

// A client on loopback that cuts what arrives into frames.
class LoopbackClient {
public:
    // `from`: the loopback address the link comes from (any when empty).
    explicit LoopbackClient(int port, const QString& host = QStringLiteral("127.0.0.1"), const QString& from = {});
    bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    bool WaitConnected(int ms = 3000);
    // Sends one frame, in chunks of the given sizes (the rest in one piece).
    void Send(const PacketFrame& f, const std::vector<int>& chunks = {});
    void SendBytes(const QByteArray& bytes);
    // Waits for the next frame (of `type` when not 0); false on timeout.
    bool Next(PacketFrame& out, int ms = 5000, uint8_t type = 0);
    bool WaitClosed(int ms = 5000);
    void Close() { socket_.abort(); }
    std::vector<PacketFrame> received;  // every frame, in order
    size_t cursor = 0;                  // frames already handed out by Next

private:
    void Pull();
    QTcpSocket socket_;
    QByteArray pending_;
};

// sorvik-server as a process on a port it picks itself.
class ServerProcess {
public:
    explicit ServerProcess(const QStringList& args);
    ~ServerProcess();
    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    QString Host() const { return host_; }  // as the listening line names it
    QString Stderr();
    QString Stdout();
    bool WaitStderr(const QString& needle, int ms);
    bool WaitFinished(int ms);
    int ExitCode() const { return process_.exitCode(); }
    void Write(const QByteArray& line) { process_.write(line); }
    void CloseInput() { process_.closeWriteChannel(); }
    // SIGKILL, as a crash; SIGTERM, as systemctl stop.
    void Kill() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    void Terminate() { process_.terminate(); }
    QProcess::ExitStatus ExitStatus() const { return process_.exitStatus(); }

private:
    QProcess process_;
    QString err_, out_;
    QString host_;
    int port_ = 0;
};

}  // namespace sorvik::server::test
