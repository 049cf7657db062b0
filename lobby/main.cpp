// sorvik-lobby: the front door. It seats the player (at the computer's table, on a server, or at
// a game hosted for friends) by starting the table client with the 13-field command line,
// posts the lobby's orders to it and logs every message of the lobby link. Orders can also
// come one per line on standard input.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>
#include <optional>
#include <unistd.h>

#include "ClientCommandLine.h"
#include "Invitation.h"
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

// The key in a file of the user's: its first line, without the line end.
std::optional<QString> ReadKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reading one byte past the 4096-byte limit tells a file of exactly 4096 bytes from a longer
    // one, which is refused as a whole.
    const QByteArray bytes = file.read(4097);
    if (bytes.size() > 4096) return std::nullopt;
    // Without a newline the whole read is the key; an empty file gives an empty key, not a
    // failure.
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    // Drops the carriage return of a CRLF line end, so "abc\r\n" yields "abc".
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// --help and --version print and end without a window, so they need no display.
bool OnlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // Past "--" everything is positional, so a later "--help" is not taken as the option.
        if (a == "--") break;
        if (a == "-h" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version") return true;
    }
    return false;
}

// A sorvik:// invitation given as an argument (a link opened from the desktop) carries a key:
// it is copied out and wiped from the argument list, which every user of the machine can read.
QString TakeInvitationArgument(int argc, char** argv) {
    QString link;
    for (int i = 1; i < argc; ++i) {
        // Only all-lowercase or all-uppercase schemes are recognised; with several links the last
        // one is returned, though each is wiped.
        if (std::strncmp(argv[i], "sorvik://", 9) != 0 && std::strncmp(argv[i], "SORVIK://", 9) != 0) continue;
        link = QString::fromUtf8(argv[i]);
        for (char* c = argv[i] + 9; *c; ++c) *c = 'x';
    }
    return link;
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before any application object is made, so everything later that reads argv sees only
    // the wiped link.
    const QString invitationLink = TakeInvitationArgument(argc, argv);
    std::unique_ptr<QCoreApplication> application;
    // Help and version run on a QCoreApplication, every other run on a QApplication; OnlyPrints
    // reads the raw argv because no parser exists yet.
    if (OnlyPrints(argc, argv))
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    // Later code uses only the QCoreApplication interface, which both kinds share.
    QCoreApplication& app = *application;
    app.setApplicationName(QStringLiteral("sorvik-lobby"));
    app.setApplicationVersion(QStringLiteral(SORVIK_VERSION));
    // Ties the lobby's windows to the installed desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.sorvik.Sorvik"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Sorvik lobby: play against the computer, join a server, or host a game for friends; it seats the "
        "player by starting the table client with the 13-field command line. An invitation link "
        "(sorvik://…) as the argument signs in and sits down at the table it names."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Declared for --help only; main takes the link from TakeInvitationArgument, not from the
    // parser's positional arguments.
    parser.addPositionalArgument("invitation", "A sorvik:// invitation link.", "[sorvik://…]");
    const QCommandLineOption user("user", "Field 1, user name.", "name", "player1");
    // Default "key"; --key-file, when given, replaces it.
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
    const QCommandLineOption autostart("autostart", "Start the client at once with the fields above.");
    const QCommandLineOption demo(
        "demo",
        "Play against the computer at once: a local sorvik-server with three bots on a free loopback address, "
        "a fresh secret, and the key it issues to --user.");
    const QCommandLineOption seed("seed", "With --demo: the server's seed, for a reproducible table.", "n");
    const QCommandLineOption table("table",
                                   "Sit at the table of this name with the friends who choose it too: the seat is "
                                   "reserved at the server's lobby interface, with the login key, before the client "
                                   "starts.",
                                   "name");
    const QCommandLineOption lobbyPort("lobby-port", "The server's lobby interface port (default: the game port + 1).",
                                       "port");
    const QCommandLineOption join("join", "Open the lobby on its page for joining a server.");
    const QCommandLineOption hostGame("host-game", "Open the lobby on its page for hosting a game.");
    const QCommandLineOption debug("debug",
                                   "Developer mode: the 13 protocol fields, the lobby's orders by message code, and "
                                   "the log shown.");
    parser.addOptions({user,       key,          keyFile,   host,      port,          location,
                       proxyType,  proxyHost,    proxyPort, proxyUser, proxyPassword, customTitles,
                       lobbyTitle, tableCaption, client,    windowDir, autostart,     demo,
                       seed,       table,        lobbyPort, join,      hostGame,      debug});
    // Handles --help and --version by printing and exiting, and exits on unknown options, before
    // any window is made or the environment is changed.
    parser.process(app);

    // Set before the link is made, and inherited by the client.
    if (parser.isSet(windowDir)) {
        const QString dir = parser.value(windowDir);
        // Creates the folder with its parents if needed, then limits it to the owner's read, write
        // and search bits, whether it was new or already existed.
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Stored as an absolute path, so it resolves the same whatever the working directory of
        // whoever reads it.
        qputenv("SORVIK_WINDOW_DIR", QFile::encodeName(QDir(dir).absolutePath()));
    }

    sorvik::lobby::LobbyOptions options;
    sorvik::lobby::ClientFields& fields = options.fields;
    fields.userName = parser.value(user);
    fields.loginKey = parser.value(key);
    if (parser.isSet(keyFile)) {
        // A key file that cannot be opened or is over 4096 bytes ends the program with status 2
        // before any window appears.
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
    // Without --client the table client is looked for at ../games/svk/sorvik from the lobby
    // program's folder, normalised by cleanPath.
    options.clientPath = parser.isSet(client)
                             ? parser.value(client)
                             : QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../games/svk/sorvik");
    options.programDir = QCoreApplication::applicationDirPath();
    // --autostart and --table also turn developer mode on, not only --debug.
    options.debug = parser.isSet(debug) || parser.isSet(autostart) || parser.isSet(table);
    options.seed = parser.value(seed);

    std::optional<sorvik::lobby::Invitation> invitation;
    // An unusable link is reported on stderr and the lobby opens as if none was given, so --demo,
    // --autostart and the page options still apply.
    if (!invitationLink.isEmpty()) {
        QString why;
        invitation = sorvik::lobby::Invitation::Find(invitationLink, &why);
        if (!invitation) std::fprintf(stderr, "sorvik-lobby: the invitation cannot be used: %s\n", qPrintable(why));
    }

    sorvik::lobby::LobbyWindow window(options);
    // --lobby-port alone also sets up the interface, with an empty table name.
    if (parser.isSet(table) || parser.isSet(lobbyPort)) {
        // The server's lobby interface: the ticket the table logs in with, a named table's seat.
        bool ok = false;
        const int interfacePort =
            parser.isSet(lobbyPort) ? parser.value(lobbyPort).toInt(&ok) : fields.serverPort.toInt(&ok) + 1;
        // Out of range ends with status 2; --port 65535 without --lobby-port gives 65536 and is
        // refused here.
        if (!ok || interfacePort <= 0 || interfacePort > 65535) {
            std::fprintf(stderr, "sorvik-lobby: bad --lobby-port (or --port)\n");
            return 2;
        }
        window.SetTable(parser.value(table), interfacePort);
    }
    QuitOnTerminationSignals(window);
    window.ListenToStandardInput();
    window.show();
    // At most one start action, by priority: a usable invitation, then --demo, --autostart,
    // --join, --host-game.
    if (invitation) {
        // Zero-delay timers fire once exec starts the event loop, after the window is shown; the
        // invitation and user name are copied into the lambdas.
        QTimer::singleShot(0, &window, [&window, in = *invitation] { window.UseInvitation(in); });
    } else if (parser.isSet(demo)) {
        QTimer::singleShot(0, &window, [&window, name = fields.userName] { window.PlayAgainstComputerAs(name); });
    } else if (parser.isSet(autostart)) {
        QTimer::singleShot(0, &window, [&window] { window.StartClient(); });
    } else if (parser.isSet(join)) {
        // The page choices need no event loop and are applied directly.
        window.ShowJoin();
    } else if (parser.isSet(hostGame)) {
        window.ShowHost();
    }
    return app.exec();
}
