/*
 * Test helpers that hand each test a fresh ledger: a SQLite file in a temporary folder, or a new
 * database in one PostgreSQL cluster shared by the whole test program. Shared builds the cluster
 * on first use: Init finds the PostgreSQL tools, runs initdb under a temporary folder, picks a
 * free local port and starts the server through PgCtl, and an atexit handler stops it at the end.
 * A failure is remembered, so later calls return the same reason without trying again. NewDatabase
 * creates a uniquely named database and returns its connection text, which MakeFreshLedger parses
 * into a LedgerLocation.
 */
#include "Databases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <cstdlib>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace sorvik::server::test {

namespace {

// Returns the first listed folder that holds both initdb and pg_ctl, or an empty string when none
// does.
QString FindPostgresBin() {
    for (const char* dir : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin",
                            "/usr/local/bin", "/usr/bin"})
        if (QFile::exists(QString(dir) + "/initdb") && QFile::exists(QString(dir) + "/pg_ctl")) return dir;
    return {};
}

int FreePort() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        const int port = 40000 + int(rd() % 20000);
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port))) return port;
    }
    return 0;
}

// The one cluster, deleted by the atexit handler that Shared registers.
PostgresCluster* g_cluster = nullptr;

}  // namespace

const char* EngineName(Engine e) { return e == Engine::Sqlite ? "sqlite" : "postgresql"; }

PostgresCluster* PostgresCluster::Shared(std::string* why) {
    // Static, so one failed Init stops every later call from retrying and each gets this reason.
    static std::string failure;
    if (!g_cluster && failure.empty()) {
        auto* c = new PostgresCluster;
        if (c->Init(&failure)) {
            g_cluster = c;
            std::atexit([] { delete g_cluster; });
        } else {
            delete c;
        }
    }
    // why is written only when there is no cluster.
    if (!g_cluster) *why = failure;
    return g_cluster;
}

// As root, pg_ctl runs through runuser -u postgres --. A run that does not finish within 60 s or
// exits non-zero gives false, with its standard error in why when why is given.
bool PostgresCluster::PgCtl(const QStringList& args, std::string* why) {
    QProcess p;
    QStringList all;
    QString program = bin_ + "/pg_ctl";
    if (asPostgres_) {
        all << "-u"
            << "postgres"
            << "--" << program;
        program = "runuser";
    }
    all << args;
    p.start(program, all);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (why) *why = "pg_ctl " + args.join(' ').toStdString() + ": " + p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

bool PostgresCluster::Init(std::string* why) {
    bin_ = FindPostgresBin();
    if (bin_.isEmpty()) {
        *why = "no initdb/pg_ctl (Debian: postgresql; tools/install-deps installs it)";
        return false;
    }
    if (!dir_.isValid()) {
        *why = "no temporary folder";
        return false;
    }
    // PostgreSQL will not run as root: the cluster is the postgres user's.
    asPostgres_ = ::geteuid() == 0;
    if (asPostgres_) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) {
            *why = "running as root and there is no postgres user";
            return false;
        }
        // The temporary folder is handed to postgres so initdb, running as that user, can create
        // the data folder inside it.
        if (::chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            *why = "cannot give the cluster's folder to postgres";
            return false;
        }
    }
    // The superuser's password for initdb, in a file closed at the end of this block, before
    // initdb reads it.
    const QString pwfile = dir_.path() + "/pw";
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(kPassword);
    }
    if (asPostgres_) {
        const passwd* pw = ::getpwnam("postgres");
        if (::chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid) != 0) return false;
    }
    QProcess init;
    QStringList args = {bin_ + "/initdb",
                        "-D",
                        dir_.path() + "/data",
                        "-U",
                        kUser,
                        "--pwfile",
                        pwfile,
                        "--auth-local=trust",
                        "--auth-host=scram-sha-256",
                        "-E",
                        "UTF8",
                        "--no-sync"};
    if (asPostgres_)
        init.start("runuser", QStringList{"-u", "postgres", "--"} + args);
    else
        init.start(args.takeFirst(), args);
    if (!init.waitForFinished(120000) || init.exitCode() != 0) {
        *why = "initdb: " + init.readAllStandardError().toStdString();
        return false;
    }
    port_ = FreePort();
    if (!port_) {
        *why = "no free port";
        return false;
    }
    // The comma expression stores the reason and then yields false.
    return Start() || (*why = "pg_ctl start failed; log in " + dir_.path().toStdString() + "/log", false);
}

bool PostgresCluster::Start() {
    return PgCtl({"-D", dir_.path() + "/data", "-l", dir_.path() + "/log", "-w", "-t", "60", "-o",
                  QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=on").arg(port_).arg(dir_.path()),
                  "start"});
}

bool PostgresCluster::StopImmediately() {
    // Immediate mode stops without a shutdown checkpoint, so the next Start has to recover the
    // data as after a crash.
    return PgCtl({"-D", dir_.path() + "/data", "-m", "immediate", "-w", "stop"});
}

// Fast mode ends open sessions and shuts down cleanly; the result is not checked.
PostgresCluster::~PostgresCluster() { PgCtl({"-D", dir_.path() + "/data", "-m", "fast", "-w", "stop"}); }

QString PostgresCluster::NewDatabase() {
    // The process id plus a per-cluster counter make each name unique, for example ledger_1234_1,
    // then ledger_1234_2.
    const QString name = QStringLiteral("ledger_%1_%2").arg(::getpid()).arg(++databases_);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "sorvik-test-admin");
        admin.setHostName("127.0.0.1");
        admin.setPort(port_);
        admin.setDatabaseName("postgres");
        admin.setUserName(kUser);
        admin.setPassword(kPassword);
        if (admin.open()) QSqlQuery(admin).exec("CREATE DATABASE " + name);
        admin.close();
    }
    // Removed only after the scope has destroyed the last QSqlDatabase handle on this connection,
    // as Qt requires.
    QSqlDatabase::removeDatabase("sorvik-test-admin");
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(kUser).arg(port_).arg(name);
}

bool MakeFreshLedger(Engine engine, FreshLedger& out, std::string* why) {
    if (engine == Engine::Sqlite) {
        out.dir = std::make_unique<QTemporaryDir>();
        // The file lies in a temporary folder owned by out, so it lasts as long as the FreshLedger
        // does.
        out.text = "sqlite:" + out.dir->path() + "/ledger.sqlite";
    } else {
        PostgresCluster* pg = PostgresCluster::Shared(why);
        if (!pg) return false;
        out.text = pg->NewDatabase();
    }
    if (!out.where.Parse(out.text.toStdString(), why)) return false;
    // The password is set whatever the engine.
    out.where.password = PostgresCluster::kPassword;
    return true;
}

}  // namespace sorvik::server::test
