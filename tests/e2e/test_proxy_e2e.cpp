// The client through a real SOCKS5 proxy (microsocks, user-name and password) to a scripted
// server, all on loopback.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "E2eSupport.h"
#include "platform/UnixLobbyLink.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// microsocks on port 1080 of a loopback address of its own (127.x.y.z), so no other test or
// program shares it. Only a port already taken there is tried again elsewhere; any other early
// end of the proxy leaves `address` empty and `log` saying why.
struct Microsocks {
    Microsocks(const QString& user, const QString& password) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
        if (program.isEmpty()) {
            log = "microsocks is needed (Debian package microsocks)";
            return;
        }
        auto* random = QRandomGenerator::global();
        for (int tries = 0; tries < 20 && address.isEmpty(); ++tries) {
            const QHostAddress candidate((127u << 24) | (random->bounded(1u, 255u) << 16) |
                                         (random->bounded(0u, 256u) << 8) | random->bounded(1u, 255u));
            proxy.start(program, {"-i", candidate.toString(), "-p", "1080", "-u", user, "-P", password});
            if (!proxy.waitForStarted(5000)) break;
            QTcpSocket probe;
            const bool up = WaitFor(
                [&] {
                    if (proxy.state() != QProcess::Running) return true;
                    if (probe.state() == QAbstractSocket::UnconnectedState) probe.connectToHost(candidate, 1080);
                    return probe.state() == QAbstractSocket::ConnectedState;
                },
                10);
            if (up && proxy.state() == QProcess::Running) {
                address = candidate.toString();
                return;
            }
            proxy.waitForFinished(2000);
            log = QString::fromLocal8Bit(proxy.readAllStandardError());
            if (!log.contains("Address already in use")) return;
        }
    }
    ~Microsocks() {
        proxy.kill();
        proxy.waitForFinished(5000);
    }
    QProcess proxy;
    QString address;
    QString log;
};

}  // namespace

TEST(ProxyProcess, LogsInThroughMicrosocksWithAuthentication) {
    Microsocks proxy("svkuser", "svkpass");
    ASSERT_FALSE(proxy.address.isEmpty()) << proxy.log.toStdString();
    QTemporaryDir dir(QStringLiteral("/tmp/svkXXXXXX"));
    UnixLobbyLink lobby(dir.path());
    std::vector<uint32_t> got;
    lobby.Register(QString::fromUtf8("Morvel山庄"));
    lobby.onMessage = [&](uint32_t m, uint32_t, uint32_t) { got.push_back(m); };
    ScriptedServer server;

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString line = QStringLiteral("bob$key$127.0.0.1$%1$x$5$%2$1080$svkuser$svkpass$0$Morvel山庄$$")
                             .arg(server.Port())
                             .arg(proxy.address);
    StartClient(client, QStringLiteral(SORVIK_CLIENT_PATH), dir.path(), line);
    ASSERT_TRUE(client.waitForStarted(10000));

    ASSERT_TRUE(WaitFor([&] { return !server.Peers().empty() && !server.Frames(0).empty(); }, 20));
    const QByteArray login = server.Frames(0)[0];
    const protocol::Login sent = As<protocol::Login>(FrameOf(login));
    EXPECT_EQ(sent.name, "bob");
    EXPECT_EQ(sent.key, protocol::Login::KeyField("key"));
    EXPECT_EQ(std::count(got.begin(), got.end(), 771u), 1);  // the tunnel is up

    server.Send(0, BytesOf(protocol::LoginReply{.result = 1, .newsUrl = {}}.Encode()));
    ASSERT_TRUE(WaitFor([&] { return std::count(got.begin(), got.end(), 771u) == 2; }, 5));
    // Keep-alives flow through the tunnel (one every 5 seconds).
    ASSERT_TRUE(WaitFor([&] { return server.Frames(0).size() >= 2; }, 8));
    EXPECT_EQ(server.Frames(0)[1][3], 24);

    client.kill();
    client.waitForFinished(5000);
}
