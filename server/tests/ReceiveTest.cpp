// The server's bytes without a network: Server::Accept takes an unconnected socket and
// Server::Receive cuts what arrives into frames, the way the fuzz target drives the server
// (and the way inputs it finds are replayed here). Virtual time; the replies go nowhere.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTcpSocket>

#include "Server.h"
#include "Support.h"

namespace sorvik::server {
namespace {

using namespace test;

struct InProcessServer {
    InProcessServer() {
        EnsureApp();
        log.SetSink([this](const std::string& line) { lines.push_back(line); });
        options.seed = 3;
        server = std::make_unique<Server>(options, sched, log);
    }
    ~InProcessServer() {
        server.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Feed(Connection* c, const PacketFrame& f, size_t piece) {
        for (size_t at = 0; at < f.size(); at += piece)
            server->Receive(c, reinterpret_cast<const char*>(f.data() + at), qint64(std::min(piece, f.size() - at)));
    }
    int Count(const std::string& needle) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    ServerOptions options;
    VirtualScheduler sched;
    Logger log;
    std::vector<std::string> lines;
    std::unique_ptr<Server> server;
};

TEST(InProcessBytes, AnyChunkingMakesTheSameFrames) {
    for (size_t piece : {size_t(1), size_t(7), size_t(100), size_t(271), size_t(272)}) {
        InProcessServer s;
        Connection* c = s.server->Accept(new QTcpSocket);
        s.Feed(c, LoginFrame("alice", "k"), piece);
        EXPECT_EQ(c->phase, Connection::Phase::Seated) << piece;
        EXPECT_EQ(c->name, "alice") << piece;
        const PacketFrame unknown = BareFrame(200);
        s.Feed(c, unknown, piece);
        EXPECT_EQ(s.Count("event=invalid "), 1) << piece;
        EXPECT_EQ(c->fill, 0) << piece;
        // Half a frame waits for its rest; a dropped link forgets it and frees the seat.
        s.server->Receive(c, "\0\0\0", 3);
        EXPECT_EQ(c->fill, 3) << piece;
        s.server->OnDisconnected(c);
        EXPECT_EQ(s.Count("event=disconnect "), 1) << piece;
    }
}

}  // namespace
}  // namespace sorvik::server
