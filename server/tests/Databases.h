#pragma once
// The ledger's engines for the tests: a fresh SQLite file, or a fresh database in a PostgreSQL
// cluster of the test's own (initdb and pg_ctl under a temporary folder, on a port of its own,
// run as the postgres user when the test runs as root, stopped at the end).

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "Ledger.h"

namespace sorvik::server::test {

class PostgresCluster {
public:
    // Made and started once per test program; null with the reason in `why` when it cannot be.
    static PostgresCluster* Shared(std::string* why);
    ~PostgresCluster();
    int Port() const { return port_; }
    // A new, empty database; its --database text.
    QString NewDatabase();
    // Stops at once, as a crash would (pg_ctl stop -m immediate), and starts again.
    bool StopImmediately();
    bool Start();
    static constexpr const char* kUser = "sorvik";
    static constexpr const char* kPassword = "test-password-not-secret";

private:
    PostgresCluster() = default;
    bool Init(std::string* why);
    bool PgCtl(const QStringList& args, std::string* why = nullptr);
    QTemporaryDir dir_;
    QString bin_;
    bool asPostgres_ = false;
    int port_ = 0;
    int databases_ = 0;
};

enum class Engine { Sqlite, Postgres };
const char* EngineName(Engine e);

// A fresh ledger location of the engine (its password set for PostgreSQL), or nullopt with why.
struct FreshLedger {
    LedgerLocation where;
    QString text;                        // as --database takes it
    std::unique_ptr<QTemporaryDir> dir;  // SQLite's folder
};
bool MakeFreshLedger(Engine engine, FreshLedger& out, std::string* why);

}  // namespace sorvik::server::test
