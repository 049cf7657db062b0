/*
 * Turns the command line into ParsedOptions: a ServerOptions, the help flag and usage text, an
 * error, a name whose key is to be printed, and the control socket path. Every option is declared
 * with its default and the list is parsed once. The values are then checked in a fixed order, and
 * the first bad one returns with ok false and a message naming the option. Help returns before any
 * value is checked. Some checks depend on other options: --issue-key and the default TLS paths
 * need the secret file, and only a PostgreSQL database reads a password.
 */
#include "Options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QHostAddress>
#include <QStandardPaths>
#include <random>

#include "protocol/LoginKeys.h"

namespace sorvik::server {

namespace {

// Both bounds are inclusive. Text that is not a whole number, or lies outside the bounds, fails
// and leaves out untouched; "0" with lo 1 fails.
bool ToInt(const QString& text, int64_t lo, int64_t hi, int64_t& out) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

ParsedOptions ParseOptions(const QStringList& arguments) {
    ParsedOptions r;
    ServerOptions& o = r.server;
    QCommandLineParser p;
    p.setApplicationDescription("Reference game server for the Sorvik table client, with bots.");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption listen("listen",
                                    "IP address to listen on (default 127.0.0.1). Off loopback, use --secret-file.",
                                    "address", "127.0.0.1");
    const QCommandLineOption port("port", "Port (1..32767), or 'auto' for a free one in 20000..32767.", "port",
                                  "20000");
    const QCommandLineOption bots(
        "bots",
        "At most this many bots per table, 0..4. People sit with people: a login goes to the table "
        "with the most people that has room, bots fill the other seats and give a seat up to a "
        "person between hands; a table is opened only when none has room. 0: people only (a "
        "table waits for four). 4: bot-only tables, people are refused.",
        "n", "3");
    const QCommandLineOption tables("tables", "Bot-only tables to run when --bots is 4.", "n", "1");
    const QCommandLineOption think("think-ms", "A bot's think time per action.", "ms", "1200");
    const QCommandLineOption ready("ready-ms", "A bot gets ready this long after a table fills or a hand is settled.",
                                   "ms", "5000");
    const QCommandLineOption deal("deal-ms", "Wait after the game start for the client's deal.", "ms", "4000");
    const QCommandLineOption start("start-seconds", "The first hand starts this long after a table fills.", "s", "15");
    const QCommandLineOption turn("turn-seconds", "The server gives up for a player after this.", "s", "30");
    const QCommandLineOption seed("seed", "Seed for deals and bot choices.", "n");
    const QCommandLineOption fast("fast", "No think time, ready delay, deal wait or start countdown.");
    const QCommandLineOption hands("hands", "Stop after this many settled hands and print a summary.", "n", "0");
    const QCommandLineOption key("key",
                                 "Plain key mode, for tests and games on a LAN: every login carries this one key, "
                                 "readable by anyone on the way.",
                                 "key");
    const QCommandLineOption secretFile(
        "secret-file",
        "Issued keys: each name has its own key under the secret in this file (at least 16 bytes; one "
        "trailing newline is not part of it). A key is shown only to the lobby interface, over TLS, for a "
        "session ticket; logins on the game port carry tickets, each good for one visit.",
        "path");
    const QCommandLineOption tlsCert("tls-cert",
                                     "The lobby interface's TLS certificate (PEM); with --tls-key, made (self-signed) "
                                     "when neither file exists. Default with --secret-file: tls-cert.pem in the "
                                     "server's data folder.",
                                     "path");
    const QCommandLineOption tlsKey("tls-key", "The TLS certificate's private key (PEM).", "path");
    const QCommandLineOption issueKey("issue-key", "Print the login key of this name (needs --secret-file) and exit.",
                                      "name");
    const QCommandLineOption refuse("refuse", "Refuse every login with result 2 or 3.", "result");
    const QCommandLineOption news("news-url", "Page address sent with the login reply.", "url");
    const QCommandLineOption base("base", "Base stake in coins per unit.", "coins", "100");
    const QCommandLineOption coins("coins", "Coins of a new account and of every bot.", "coins", "500000");
    const QCommandLineOption pot("pot-limit", "Units in the pot that open all hands.", "units", "500");
    const QCommandLineOption maxLinks("max-connections", "Links held at once; more are closed as they come.", "n",
                                      "512");
    const QCommandLineOption maxPerAddress("max-per-address", "Links held at once from one address.", "n", "64");
    const QCommandLineOption lobbyPort(
        "lobby-port",
        "Port of the lobby interface (JSON over HTTP: the table list, seats reserved for friends at a named "
        "table), at the same address: N, 'auto' for a free one, 'off' for none. Default: the game port + 1 "
        "(a free one with --port auto).",
        "port");
    const QCommandLineOption database(
        "database",
        "Where the ledger (accounts, hands, the house, coins issued) lives: sqlite:PATH, "
        "postgresql://USER@HOST:PORT/DB (password from --database-password-file or SORVIK_DB_PASSWORD), "
        "or none (in memory, lost at the end).",
        "where", "none");
    const QCommandLineOption passwordFile("database-password-file", "File holding the PostgreSQL password (one line).",
                                          "path");
    const QCommandLineOption sqliteMaxPages("sqlite-max-pages",
                                            "Cap the SQLite ledger at this many pages (to try a full disk).", "n");
    const QCommandLineOption refill("refill-hours",
                                    "An account under the coins for a hand gets the starting coins again at its "
                                    "login at most once in this many hours (0: never).",
                                    "hours", "24");
    const QCommandLineOption instance(
        "instance",
        "This server's name among servers sharing one PostgreSQL ledger: its bots' accounts are "
        "bot-TABLE-SEAT@NAME. Default: the host's name and the game port on PostgreSQL, none otherwise.",
        "name");
    const QCommandLineOption control("control",
                                     "The control socket for sorvik-admin (mode 0600). Default: "
                                     "sorvik-server.control in the runtime directory.",
                                     "path");
    // The parser recognizes only the options in this list; any other is a parse error.
    p.addOptions({help,     listen,       port,           bots,   tables, think,    ready,         deal,
                  start,    turn,         seed,           fast,   hands,  key,      secretFile,    issueKey,
                  refuse,   news,         base,           coins,  pot,    maxLinks, maxPerAddress, lobbyPort,
                  database, passwordFile, sqliteMaxPages, refill, instance, control, tlsCert, tlsKey});
    // Taken before parsing, so the usage text is there both for a parse error and for help.
    r.usage = p.helpText().toStdString();
    // Unknown options and options missing their value end here, with Qt's message.
    if (!p.parse(arguments)) {
        r.ok = false;
        r.error = p.errorText().toStdString();
        return r;
    }
    // Returns before the checks below, so a bad value is not reported along with the help.
    if (p.isSet(help)) {
        r.help = true;
        return r;
    }
    // The server takes options only; the first stray word is named in the error.
    if (!p.positionalArguments().isEmpty()) {
        r.ok = false;
        r.error = "unexpected argument: " + p.positionalArguments().first().toStdString();
        return r;
    }
    // Returns a copy of r with ok false, so each check reads as return fail(...); the text names
    // the option and, often, its allowed values.
    auto fail = [&](const char* what) {
        r.ok = false;
        r.error = std::string("bad value for --") + what;
        return r;
    };
    int64_t v = 0;
    // Only a literal IPv4 or IPv6 address parses; a hostname is refused.
    if (QHostAddress(p.value(listen)).isNull()) return fail("listen (an IP address such as 127.0.0.1)");
    o.listen = p.value(listen);
    // "auto" is stored as 0. The game port stops at 32767, while the lobby port below may go up to
    // 65535.
    if (p.value(port) == "auto")
        o.port = 0;
    else if (ToInt(p.value(port), 1, 32767, v))
        o.port = int(v);
    else
        return fail("port (1..32767 or auto)");
    // Read only when given, so otherwise the ServerOptions default stays. "auto" is stored as 0
    // and "off" as -2.
    if (p.isSet(lobbyPort)) {
        if (p.value(lobbyPort) == "auto")
            o.lobbyPort = 0;
        else if (p.value(lobbyPort) == "off")
            o.lobbyPort = -2;
        else if (ToInt(p.value(lobbyPort), 1, 65535, v))
            o.lobbyPort = int(v);
        else
            return fail("lobby-port (1..65535, auto or off)");
    }
    if (!ToInt(p.value(bots), 0, 4, v)) return fail("bots (0..4)");
    o.bots = int(v);
    if (!ToInt(p.value(tables), 1, 1024, v)) return fail("tables (1..1024)");
    o.tables = int(v);
    // ToInt writes straight into these fields. The delays may be 0, while turn-seconds needs at
    // least 1.
    if (!ToInt(p.value(think), 0, 600000, o.thinkMs)) return fail("think-ms");
    if (!ToInt(p.value(ready), 0, 600000, o.readyMs)) return fail("ready-ms");
    if (!ToInt(p.value(deal), 0, 600000, o.dealMs)) return fail("deal-ms");
    if (!ToInt(p.value(start), 0, 3600, o.startSeconds)) return fail("start-seconds");
    if (!ToInt(p.value(turn), 1, 3600, o.turnSeconds)) return fail("turn-seconds");
    // 0, the default, up to 2^40.
    if (!ToInt(p.value(hands), 0, int64_t(1) << 40, o.hands)) return fail("hands");
    // A given seed must be an unsigned whole number. Otherwise two random_device draws are joined
    // as the high and low 32 bits, so runs without --seed differ.
    if (p.isSet(seed)) {
        bool ok = false;
        o.seed = p.value(seed).toULongLong(&ok);
        if (!ok) return fail("seed");
    } else {
        std::random_device rd;
        o.seed = uint64_t(rd()) << 32 | rd();
    }
    o.fast = p.isSet(fast);
    if (p.isSet(key)) {
        const QString k = p.value(key);
        // Only 0x20..0x7E is allowed, space included, up to 240 characters, so the key is
        // single-byte text.
        for (QChar c : k)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return fail("key (printable single-byte text)");
        if (k.size() > 240) return fail("key (at most 240 characters)");
        o.key = k.toStdString();
    }
    if (p.isSet(secretFile)) {
        // One rule per server: a fixed key and issued keys do not go together.
        if (p.isSet(key)) {
            r.ok = false;
            r.error = "--key and --secret-file do not go together";
            return r;
        }
        QString why;
        // An empty result from ReadSecretFile means failure, and its message becomes the error.
        o.secret = ReadSecretFile(p.value(secretFile), &why);
        if (!o.secret) {
            r.ok = false;
            r.error = why.toStdString();
            return r;
        }
    }
    // Both or neither; one alone is an error.
    if (p.isSet(tlsCert) != p.isSet(tlsKey)) {
        r.ok = false;
        r.error = "--tls-cert and --tls-key go together";
        return r;
    }
    if (p.isSet(tlsCert)) {
        o.tlsCertificate = p.value(tlsCert);
        o.tlsKey = p.value(tlsKey);
    } else if (o.secret) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/sorvik-server";
        o.tlsCertificate = dir + "/tls-cert.pem";
        o.tlsKey = dir + "/tls-key.pem";
    }
    if (p.isSet(issueKey)) {
        // A name the login accepts: 1..16 printable single-byte characters, no spaces.
        const QString name = p.value(issueKey);
        // 1..16 characters in 0x21..0x7E, so unlike --key no space is allowed. The name is checked
        // before the secret, so a bad name reports its own error even without --secret-file.
        bool printable = !name.isEmpty() && name.size() <= 16;
        for (QChar c : name) printable &= c.unicode() > 0x20 && c.unicode() < 0x7F;
        if (!printable) return fail("issue-key (a login name: 1..16 printable characters, no spaces)");
        if (!o.secret) {
            r.ok = false;
            r.error = "--issue-key needs --secret-file";
            return r;
        }
        r.issueKey = name.toStdString();
    }
    if (p.isSet(refuse)) {
        // Only the results 2 and 3 are accepted.
        if (!ToInt(p.value(refuse), 2, 3, v)) return fail("refuse (2 or 3)");
        o.refuse = int(v);
    }
    if (p.isSet(news)) {
        const QString url = p.value(news);
        // The same byte range as --key, up to 100 characters.
        for (QChar c : url)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return fail("news-url (single-byte text)");
        if (url.size() > 100) return fail("news-url (at most 100 characters)");
        o.newsUrl = url.toStdString();
    }
    if (!ToInt(p.value(base), 1, 1000000, v)) return fail("base");
    o.rules.baseStake = int(v);
    // Written straight into o.coins, from 0 up to 2^50.
    if (!ToInt(p.value(coins), 0, int64_t(1) << 50, o.coins)) return fail("coins");
    if (!ToInt(p.value(pot), 50, 20000, v)) return fail("pot-limit (50..20000)");
    o.rules.potLimit = int(v);
    if (!ToInt(p.value(maxLinks), 1, 65535, v)) return fail("max-connections (1..65535)");
    o.maxConnections = int(v);
    if (!ToInt(p.value(maxPerAddress), 1, 65535, v)) return fail("max-per-address (1..65535)");
    o.maxPerAddress = int(v);
    std::string why;
    if (!o.database.Parse(p.value(database).toStdString(), &why)) {
        r.ok = false;
        r.error = why;
        return r;
    }
    // Stored whatever the database kind; 1 up to 2^40 pages.
    if (p.isSet(sqliteMaxPages)) {
        if (!ToInt(p.value(sqliteMaxPages), 1, int64_t(1) << 40, v)) return fail("sqlite-max-pages");
        o.database.sqliteMaxPages = v;
    }
    // A password is read only for PostgreSQL, and the file wins over the environment. From the
    // file, the first line is taken with its surrounding whitespace trimmed, and an unreadable
    // file is an error. An empty SORVIK_DB_PASSWORD counts as unset, and with neither source the
    // password stays empty.
    if (o.database.kind == LedgerLocation::Kind::Postgres) {
        // Never from the command line, where every user of the machine can read it.
        if (p.isSet(passwordFile)) {
            QFile f(p.value(passwordFile));
            if (!f.open(QIODevice::ReadOnly)) {
                r.ok = false;
                r.error = "cannot read the database password file " + p.value(passwordFile).toStdString();
                return r;
            }
            o.database.password = QString::fromUtf8(f.readLine(4096)).trimmed().toStdString();
        } else if (const QByteArray env = qgetenv("SORVIK_DB_PASSWORD"); !env.isEmpty()) {
            o.database.password = env.toStdString();
        }
    }
    if (p.isSet(instance)) {
        const QString name = p.value(instance);
        // Anchored at both ends, so the whole name must match: "host-1:20000" passes, "a b" fails.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._:-]{1,40}$"));
        if (!plain.match(name).hasMatch()) return fail("instance (1 to 40 letters, digits, '.', '_', ':' or '-')");
        o.instance = name.toStdString();
    }
    // 0..87600 hours, that is 3650 days. Stored as seconds, so the default 24 gives 86400, and 0
    // turns refills off.
    if (!ToInt(p.value(refill), 0, 24 * 3650, v)) return fail("refill-hours");
    o.refillSeconds = v * 3600;
    // controlGiven records whether the path was given. Otherwise the path is
    // "sorvik-server.control" in the runtime directory, or in the temp directory when Qt reports
    // no runtime directory.
    r.controlGiven = p.isSet(control);
    if (r.controlGiven) {
        r.control = p.value(control);
    } else {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty()) dir = QDir::tempPath();
        r.control = dir + "/sorvik-server.control";
    }
    return r;
}

}  // namespace sorvik::server
