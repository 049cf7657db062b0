// sorvik-lobby: a small stand-in for the lobby. It seats the player by starting the table
// client with the 13-field command line, posts the lobby's orders to it and logs every
// message of the lobby link. Orders can also come one per line on standard input.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>
#include <unistd.h>

#include "ClientCommandLine.h"
#include "LobbyWindow.h"
#include "platform/TerminationSignals.h"

namespace {

// SIGTERM and SIGINT close the lobby as "quit" does, so the client it started goes with it.
void QuitOnTerminationSignals(sorvik::lobby::LobbyWindow& window) {
    sorvik::OnTerminationSignals(&window, [&window] {
        window.Log(QStringLiteral("termination signal"));
        window.Quit();
    });
}

// A port in 20000..32767 of `address` that nothing listens on now.
int FreePort(const QHostAddress& address) {
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12768));
        QTcpServer probe;
        if (probe.listen(address, static_cast<quint16>(port))) return port;
    }
    return 0;
}

// A loopback address of the demo's own (127.x.y.z, never 127.0.0.1) where the relay's port
// 8888 and a game port are free, so that demos side by side (two users, or a test run beside
// a demo) never meet at one relay. Null when none was found.
QHostAddress DemoAddress(int* port) {
    for (int tries = 0; tries < 50; ++tries) {
        auto* random = QRandomGenerator::global();
        const quint32 ip = (127u << 24) | (random->bounded(1u, 255u) << 16) | (random->bounded(0u, 256u) << 8) |
                           random->bounded(1u, 255u);
        const QHostAddress address(ip);
        QTcpServer relayProbe;
        if (!relayProbe.listen(address, 8888)) continue;
        relayProbe.close();
        if ((*port = FreePort(address)) != 0) return address;
    }
    return {};
}

// The key in a file of the user's: its first line, without the line end.
std::optional<QString> ReadKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(4097);
    if (bytes.size() > 4096) return std::nullopt;
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// Polls the port until the server accepts connections, or it ends, or 10 s pass.
bool WaitUntilListening(const QHostAddress& address, int port, const QProcess& server) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && server.state() != QProcess::NotRunning) {
        QTcpSocket s;
        s.connectToHost(address, static_cast<quint16>(port));
        if (s.waitForConnected(200)) return true;
        QThread::msleep(50);
    }
    return false;
}

// --help and --version print and end without a window, so they need no display.
bool OnlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--") break;
        if (a == "-h" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version") return true;
    }
    return false;
}

// A fresh secret for the demo's server and relay, in a folder only this user can read.
QString WriteDemoSecret(const QTemporaryDir& dir) {
    QByteArray secret(32, Qt::Uninitialized);
    for (char& c : secret) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    QFile file(dir.filePath(QStringLiteral("secret")));
    if (!file.open(QIODevice::WriteOnly) || file.write(secret.toHex()) != 64) return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.fileName();
}

// The account's key as the server issues it, or empty.
QString IssueKey(const QString& serverPath, const QString& secretFile, const QString& account) {
    QProcess issue;
    issue.start(serverPath, {"--secret-file", secretFile, "--issue-key", account});
    if (!issue.waitForFinished(10000) || issue.exitStatus() != QProcess::NormalExit || issue.exitCode() != 0) return {};
    return QString::fromLatin1(issue.readAllStandardOutput()).trimmed();
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application;
    if (OnlyPrints(argc, argv))
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    QCoreApplication& app = *application;
    app.setApplicationName(QStringLiteral("sorvik-lobby"));
    app.setApplicationVersion(QStringLiteral(SORVIK_VERSION));
    // Ties the lobby's windows to the installed desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.sorvik.Sorvik"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lobby stand-in: starts the table client for one seat and logs the lobby messages."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption user("user", "Field 1, user name.", "name", "player1");
    const QCommandLineOption key(
        "key", "Field 2, login key (the client gets it in its environment, not its arguments).", "key", "key");
    const QCommandLineOption keyFile("key-file", "Field 2 from the first line of this file, instead of --key.", "path");
    const QCommandLineOption host("host", "Field 3, game server host.", "host", "127.0.0.1");
    const QCommandLineOption port("port", "Field 4, game server port.", "port", "20000");
    const QCommandLineOption location("location", "Field 5, location text.", "text", QStringLiteral("上海"));
    const QCommandLineOption proxyType("proxy-type", "Field 6, 0 direct, 5 SOCKS5.", "n", "0");
    const QCommandLineOption proxyHost("proxy-host", "Field 7, proxy host.", "host");
    const QCommandLineOption proxyPort("proxy-port", "Field 8, proxy port.", "port", "0");
    const QCommandLineOption proxyUser("proxy-user", "Field 9, proxy user.", "name");
    const QCommandLineOption proxyPassword("proxy-password", "Field 10, proxy password.", "password");
    const QCommandLineOption customTitles("custom-titles",
                                          "Field 11 = 1: the client uses --lobby-title and --table-caption.");
    const QCommandLineOption lobbyTitle("lobby-title", "Field 12; also this window's title with --custom-titles.",
                                        "title", sorvik::lobby::DefaultLobbyTitle());
    const QCommandLineOption tableCaption("table-caption", "Field 13, the client's caption.", "caption");
    const QCommandLineOption client("client", "The table client program.", "path");
    const QCommandLineOption windowDir("window-dir",
                                       "Lobby link folder (SORVIK_WINDOW_DIR) for the lobby and the client.", "dir");
    const QCommandLineOption autostart("autostart", "Start the client at once.");
    const QCommandLineOption demo(
        "demo",
        "Start a local sorvik-server with three bots on a free loopback port and sit down; the "
        "server and the relay get a fresh secret, and the player the key it issues.");
    const QCommandLineOption seed("seed", "With --demo: the server's seed, for a reproducible table.", "n");
    const QCommandLineOption table("table",
                                   "Sit at the table of this name with the friends who choose it too: the seat is "
                                   "reserved at the server's lobby interface, with the login key, before the client "
                                   "starts.",
                                   "name");
    const QCommandLineOption lobbyPort("lobby-port", "The server's lobby interface port (default: the game port + 1).",
                                       "port");
    parser.addOptions({user,      key,       keyFile,   host,          port,         location,   proxyType,
                       proxyHost, proxyPort, proxyUser, proxyPassword, customTitles, lobbyTitle, tableCaption,
                       client,    windowDir, autostart, demo,          seed,         table,      lobbyPort});
    parser.process(app);

    // Set before the link is made, and inherited by the client.
    if (parser.isSet(windowDir)) {
        const QString dir = parser.value(windowDir);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SORVIK_WINDOW_DIR", QFile::encodeName(QDir(dir).absolutePath()));
    }

    sorvik::lobby::ClientFields fields;
    fields.userName = parser.value(user);
    fields.loginKey = parser.value(key);
    if (parser.isSet(keyFile)) {
        const std::optional<QString> read = ReadKeyFile(parser.value(keyFile));
        if (!read) {
            std::fprintf(stderr, "sorvik-lobby: cannot read the key file %s\n", qPrintable(parser.value(keyFile)));
            return 2;
        }
        fields.loginKey = *read;
    }
    fields.serverHost = parser.value(host);
    fields.serverPort = parser.value(port);
    fields.locationText = parser.value(location);
    fields.proxyType = parser.value(proxyType);
    fields.proxyHost = parser.value(proxyHost);
    fields.proxyPort = parser.value(proxyPort);
    fields.proxyUser = parser.value(proxyUser);
    fields.proxyPassword = parser.value(proxyPassword);
    fields.customTitles = parser.isSet(customTitles);
    fields.lobbyTitle = parser.value(lobbyTitle);
    fields.tableCaption = parser.value(tableCaption);

    const QString clientPath = parser.isSet(client)
                                   ? parser.value(client)
                                   : QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../games/svk/sorvik");

    // The demo: a local server with bots, on a port the client can read (at most 32767).
    QProcess server, relay;
    QTemporaryDir secretDir;
    if (parser.isSet(demo)) {
        const QString serverPath = QCoreApplication::applicationDirPath() + "/sorvik-server";
        const QString secretFile = secretDir.isValid() ? WriteDemoSecret(secretDir) : QString();
        fields.loginKey = secretFile.isEmpty() ? QString() : IssueKey(serverPath, secretFile, fields.userName);
        if (fields.loginKey.isEmpty()) {
            std::fprintf(stderr, "sorvik-lobby: could not make the demo's secret and key\n");
            return 1;
        }
        int demoPort = 0;
        const QHostAddress demoAddress = DemoAddress(&demoPort);
        if (demoAddress.isNull()) {
            std::fprintf(stderr, "sorvik-lobby: no free loopback address for the demo\n");
            return 1;
        }
        const QString host = demoAddress.toString();
        QStringList args{"--listen", host, "--port",        QString::number(demoPort),
                         "--bots",   "3",  "--secret-file", secretFile};
        if (parser.isSet(seed)) args << "--seed" << parser.value(seed);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(serverPath, args);
        if (!server.waitForStarted(5000) || !WaitUntilListening(demoAddress, demoPort, server)) {
            std::fprintf(stderr, "sorvik-lobby: the demo server did not start\n");
            return 1;
        }
        fields.serverHost = host;
        fields.serverPort = QString::number(demoPort);
        // The video relay beside it, where the clients look for it: port 8888 at the server's
        // address.
        relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        relay.start(QCoreApplication::applicationDirPath() + "/sorvik-relay",
                    {"--listen", host, "--port", "8888", "--secret-file", secretFile});
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&server, &relay] {
        for (QProcess* p : {&server, &relay}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    });

    sorvik::lobby::LobbyWindow window(fields, clientPath);
    if (parser.isSet(table)) {
        bool ok = false;
        const int interfacePort =
            parser.isSet(lobbyPort) ? parser.value(lobbyPort).toInt(&ok) : fields.serverPort.toInt(&ok) + 1;
        if (!ok || interfacePort <= 0 || interfacePort > 65535) {
            std::fprintf(stderr, "sorvik-lobby: bad --lobby-port (or --port) for --table\n");
            return 2;
        }
        window.SetTable(parser.value(table), interfacePort);
    }
    QuitOnTerminationSignals(window);
    window.ListenToStandardInput();
    window.show();
    if (parser.isSet(demo))
        window.Log(QStringLiteral("demo server on %1:%2 with three bots").arg(fields.serverHost, fields.serverPort));
    if (parser.isSet(autostart) || parser.isSet(demo)) {
        QTimer::singleShot(0, &window, [&window] { window.StartClient(); });
    }
    return app.exec();
}
