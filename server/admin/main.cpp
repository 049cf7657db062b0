// sorvik-admin: one command to a running sorvik-server through its control socket, the answer
// on standard output (an error on standard error). Exit 0 when the server did it, 1 when it
// refused, 2 for a wrong command line, 3 when no server answers.

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Printed on stdout for --help, and on stderr with exit code 2 for a wrong command line.
const char* const kUsage =
    "usage: sorvik-admin [--control PATH] COMMAND [ARGUMENTS]\n"
    "commands:\n"
    "  tables                     the tables: id, state, hands, players, name\n"
    "  players                    who is online: name, table, seat, since\n"
    "  account NAME               one account as the ledger has it\n"
    "  accounts                   every account: name, coins\n"
    "  totals                     issued, accounts, house, in_play (accounts + house + in_play = issued)\n"
    "  grant NAME COINS REASON    issue new coins to an account\n"
    "  notice TABLE TEXT          tell a table, and end it\n"
    "  kick NAME                  the player leaves and is refused until the server stops\n"
    "  ban NAME [REASON]          the player leaves and is refused, kept in the ledger\n"
    "  unban NAME                 takes a ban back\n"
    "  revoke-key NAME            a new key for NAME; the old one and its tickets are refused\n"
    "  stop [TEXT]                tell every table, make hands in play void, stop the server\n"
    "  issue-key NAME             the login key of NAME under the server's secret\n"
    "  help                       the server's list of commands\n"
    "PATH defaults to sorvik-server.control in the runtime directory ($XDG_RUNTIME_DIR).\n";

}  // namespace

// Sends the arguments as one line, reads until the server closes the link, and maps the answer's
// first line to the exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path;
    if (!args.isEmpty() && (args.first() == "-h" || args.first() == "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A bare --control with nothing after it is not matched here and is refused below.
    if (args.size() >= 2 && args.first() == "--control") {
        path = args.at(1);
        args = args.mid(2);
    } else if (!args.isEmpty() && args.first().startsWith("--control=")) {
        // Skips the 10 characters of "--control=".
        path = args.first().mid(10);
        args = args.mid(1);
    }
    // Without a path a leading "--" word counts as a wrong option; after a path, anything left
    // goes to the server.
    if (args.isEmpty() || (path.isEmpty() && args.first().startsWith("--"))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (path.isEmpty()) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty()) dir = "/tmp";
        path = dir + "/sorvik-server.control";
    }
    // Arguments are joined with single spaces, so a quoted "first prize" and two separate words
    // send the same line.
    const QByteArray line = args.join(' ').toUtf8();
    // The request is one line ended by a newline, which an embedded newline would split.
    if (line.contains('\n')) {
        std::fputs("sorvik-admin: a command is one line\n", stderr);
        return 2;
    }

    QLocalSocket link;
    link.connectToServer(path);
    if (!link.waitForConnected(3000)) {
        // Tells a socket file nobody listens on, reported with Qt's error text, from a missing
        // path.
        const bool exists = QFileInfo::exists(path);
        std::fprintf(stderr,
                     "sorvik-admin: no sorvik-server answers on %s (%s). Is the server running? Its control socket "
                     "is in its log (event=control_listening); give it with --control PATH.\n",
                     path.toLocal8Bit().constData(),
                     exists ? link.errorString().toLocal8Bit().constData() : "no such socket");
        return 3;
    }
    link.write(line + '\n');
    link.flush();
    QByteArray answer;
    while (link.state() == QLocalSocket::ConnectedState || link.bytesAvailable() > 0) {
        // A 60-second wait with no data ends reading with whatever came.
        if (link.bytesAvailable() == 0 && !link.waitForReadyRead(60000)) break;
        answer += link.readAll();
    }
    // Takes bytes still buffered when the loop ended.
    answer += link.readAll();
    // With no newline the whole answer is the status and the body is empty.
    const int nl = answer.indexOf('\n');
    const QByteArray status = nl < 0 ? answer : answer.left(nl);
    const QByteArray body = nl < 0 ? QByteArray() : answer.mid(nl + 1);
    if (status == "ok") {
        std::fwrite(body.constData(), 1, size_t(body.size()), stdout);
        return 0;
    }
    if (status == "error") {
        std::fprintf(stderr, "sorvik-admin: %s", body.isEmpty() ? "refused\n" : body.constData());
        return 1;
    }
    // An empty answer, or any other status, counts as no answer.
    std::fputs("sorvik-admin: the server closed the link without an answer\n", stderr);
    return 3;
}
