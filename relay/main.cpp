// sorvik-relay: the video relay for the table clients.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "Relay.h"
#include "protocol/LoginKeys.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Video relay for Sorvik tables: pairs players who asked for each other's video and "
                       "carries their frames, dropping all but the newest for a peer that falls behind. "
                       "The protocol is described in relay/PROTOCOL.md."));
    parser.addHelpOption();
    const QCommandLineOption port("port", "Port to listen on (default 8888).", "n", "8888");
    const QCommandLineOption listen("listen",
                                    "IP address to listen on (default 127.0.0.1). Off loopback, use --secret-file.",
                                    "address", "127.0.0.1");
    const QCommandLineOption secretFile(
        "secret-file",
        "Accept a login only with a session ticket the game server's lobby interface gave for its "
        "account under the secret in this file (the server's own secret file; at least 16 bytes, one "
        "trailing newline is not part of it). A ticket is good for one visit. Without it any key is "
        "accepted.",
        "path");
    parser.addOptions({port, listen, secretFile});
    parser.process(app);
    bool ok = false;
    // A port that is not a number leaves ok false; together with the range check this guarantees
    // the cast to quint16 below cannot truncate.
    const int n = parser.value(port).toInt(&ok);
    // The text must parse as an IP address; a host name yields a null address and is refused
    // below.
    const QHostAddress address(parser.value(listen));
    if (!ok || n < 1 || n > 65535 || address.isNull()) {
        std::fprintf(stderr, "sorvik-relay: bad --port or --listen\n");
        return 2;
    }
    // Built without a clock, the relay runs on Qt's event loop, so it needs the application object
    // created above.
    sorvik::relay::Relay relay;
    if (parser.isSet(secretFile)) {
        QString why;
        const std::optional<QByteArray> secret = sorvik::ReadSecretFile(parser.value(secretFile), &why);
        // On failure `why` carries the reason, which is printed; the exit code is 2, as for bad
        // arguments.
        if (!secret) {
            std::fprintf(stderr, "sorvik-relay: %s\n", qPrintable(why));
            return 2;
        }
        relay.SetSecret(*secret);
    }
    // A port already in use ends here with exit code 1, apart from the 2 for bad input.
    if (!relay.Listen(address, static_cast<quint16>(n))) {
        std::fprintf(stderr, "sorvik-relay: cannot listen on %s:%d\n", qPrintable(address.toString()), n);
        return 1;
    }
    // This line goes out only after Listen succeeded, so anyone watching standard error can wait
    // for "event=listening" before connecting.
    std::fprintf(stderr, "%sevent=listening address=%s port=%d keys=%s\n", qPrintable(sorvik::relay::LogStamp()),
                 qPrintable(address.toString()), n, parser.isSet(secretFile) ? "issued" : "any");
    return app.exec();
}
