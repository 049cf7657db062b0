// The ledger in a database through Qt's SQL module: SQLite or PostgreSQL, one schema and one
// code path. A worker thread owns the connection; the tables hand it operations and go on.
// The worker takes everything queued as one batch, one transaction (group commit): many
// tables' settlements share one commit, and an operation's callback runs on the tables'
// thread only after that commit. When a batch fails, the connection is checked: gone (or the
// database cannot be written), every operation of the batch fails, the ledger reports itself
// unavailable and tries again every half second; still there, each operation is tried in a
// transaction of its own, so one bad operation fails alone.

#include <QCoreApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "Ledger.h"

namespace sorvik::server {

namespace {

// Prepare refuses any ledger whose highest recorded version is above this number. It brings a
// lower one up to it one step at a time, each step through Migrate in a transaction of its own.
constexpr int kSchemaVersion = 2;
// Loop takes at most this many operations from the queue per transaction, and the rest wait for
// the next pass. For example, 25000 queued operations become one batch of 20000 and then one of
// 5000.
constexpr size_t kMaxBatch = 20000;

// Version 1. Times are UTC ISO 8601 text; coins are whole numbers. A hand is 'open' while
// its antes are in play (hands.stakes), then 'settled' or 'void'. Per seat, in seat order and
// split by '|': seats (the accounts), put_in (coins each put in) and results (coins each
// account changed by; 0 for a void hand).
const char* const kSchemaV1[] = {
    "CREATE TABLE runs (id BIGINT PRIMARY KEY, started TEXT NOT NULL, host TEXT NOT NULL, pid BIGINT NOT NULL)",
    "CREATE TABLE accounts (name TEXT PRIMARY KEY, coins BIGINT NOT NULL CHECK (coins >= 0),"
    " points BIGINT NOT NULL DEFAULT 0, wins BIGINT NOT NULL DEFAULT 0, losses BIGINT NOT NULL DEFAULT 0,"
    " level INTEGER NOT NULL DEFAULT 1, logins BIGINT NOT NULL DEFAULT 0, bot INTEGER NOT NULL DEFAULT 0,"
    " first_seen TEXT NOT NULL, last_seen TEXT NOT NULL, last_refill TEXT)",
    "CREATE TABLE house (id INTEGER PRIMARY KEY CHECK (id = 1), coins BIGINT NOT NULL)",
    "INSERT INTO house (id, coins) VALUES (1, 0)",
    "CREATE TABLE issues (id BIGINT PRIMARY KEY, at TEXT NOT NULL, account TEXT NOT NULL,"
    " coins BIGINT NOT NULL CHECK (coins > 0), kind TEXT NOT NULL, reason TEXT NOT NULL)",
    "CREATE TABLE hands (id BIGINT PRIMARY KEY, table_id INTEGER NOT NULL, started TEXT NOT NULL, ended TEXT,"
    " status TEXT NOT NULL CHECK (status IN ('open', 'settled', 'void')), seats TEXT NOT NULL,"
    " ante BIGINT NOT NULL, stakes BIGINT NOT NULL, cards TEXT NOT NULL, actions TEXT, pot INTEGER,"
    " tax BIGINT NOT NULL DEFAULT 0, winner INTEGER, put_in TEXT, results TEXT)",
    "CREATE INDEX hands_status ON hands (status)",
};

// Version 2: revoked keys and bans, per account name (an account need not exist yet).
const char* const kSchemaV2[] = {
    "CREATE TABLE access (name TEXT PRIMARY KEY, key_generation INTEGER NOT NULL DEFAULT 0,"
    " banned TEXT NOT NULL DEFAULT '', changed TEXT NOT NULL)",
};

// An Error from Apply makes Attempt roll back every operation of its range. A Refused only leaves
// that operation's ok false, and the transaction goes on to commit the others.
enum class Outcome { Ok, Refused, Error };  // refused: the operation does not apply, nothing written

// The tables' thread fills in the inputs that its kind needs, and Apply reads only those. The
// worker fills in the results, and Finish then hands the whole Op to done on the tables' thread.
// The Op is owned by the queue, then by a batch or by retry_, and last by the posted callback.
struct Op {
    enum class Kind { Login, SeatBot, Open, Settle, Void, Grant, Account, Accounts, Totals, Access } kind;
    std::string name, reason;
    int64_t coins = 0;
    AccessRecord access;
    LoginTerms terms;
    HandOpening open;
    HandSettlement settle;
    // Settle copies these from seatsOf_. They stay empty when OpenHand was never called for the
    // hand or Void has already erased it, and Apply then refuses the settlement because
    // accounts[0] is empty.
    std::array<std::string, 4> accounts;  // a settlement's seats
    int64_t ante = 0;
    // Filled in by the worker.
    std::string at;  // when an opening was taken
    // Attempt sets this from Apply's outcome only inside a transaction that then commits. Fail
    // sets it false for a range that did not commit, so a true value always means the operation is
    // on the disk.
    bool ok = false;
    LoginOutcome login;
    GrantOutcome grant;
    std::optional<AccountRecord> account;
    std::vector<std::pair<std::string, int64_t>> list;
    LedgerTotals totals;
    std::function<void(Op&)> done;  // on the tables' thread
};

// Joins the four seat names in the way hands.seats stores them, for example "ann|bob|cy|dee".
// Apply's Void case splits the column back on '|'.
std::string Seats(const std::array<std::string, 4>& a) { return a[0] + "|" + a[1] + "|" + a[2] + "|" + a[3]; }

class SqlLedger : public Ledger {
public:
    // context_ is made on the thread that builds the ledger, so everything Post queues to it runs
    // on that thread.
    explicit SqlLedger(const LedgerLocation& where) : where_(where), context_(new QObject) {}
    // stop_ is set under the mutex so that the predicate in Loop's wait sees it. Loop returns only
    // once the queue is empty, so operations queued before destruction are still written or
    // failed. The worker is joined before context_ is deleted, so it cannot post to a freed
    // object.
    ~SqlLedger() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        delete context_;
    }

    // The SQLite lock file is taken first. Then the worker starts, and Open blocks until the
    // worker reports the outcome of Connect and Prepare. An empty reason means the ledger is
    // ready, and runId_ and accessAtOpen_ are set by then.
    bool Open(std::string* why) override {
        if (where_.kind == LedgerLocation::Kind::Sqlite) {
            // One server per file: a second one would make void the first one's hands.
            lock_ = std::make_unique<QLockFile>(QString::fromStdString(where_.path) + ".lock");
            lock_->setStaleLockTime(0);
            // Waits up to 100 ms for the lock and fails if another process holds it. The lock
            // stays held in lock_ for as long as the ledger lives.
            if (!lock_->tryLock(100)) {
                *why =
                    "the ledger " + where_.path + " is in use by another server (lock file " + where_.path + ".lock)";
                return false;
            }
        }
        std::promise<std::string> started;
        auto result = started.get_future();
        // The lambda holds a reference to the local promise. This works because Open waits in
        // result.get() until Work has set the value, and Work does not touch the promise after
        // that.
        worker_ = std::thread([this, &started] { Work(started); });
        *why = result.get();
        return why->empty();
    }

    bool Available() const override { return available_.load(); }
    // The run id fills the high 32 bits and a per-run counter fills the low ones. For example, the
    // third hand of run 3 is (3 << 32) | 3 = 12884901891, and Prepare gets back to run 3 with id
    // >> 32. The counter is atomic, so any thread may call this.
    int64_t NewHandId() override { return (runId_ << 32) | ++handSeq_; }

    void Login(const std::string& name, const LoginTerms& terms, std::function<void(LoginOutcome)> done) override {
        auto op = Make(Op::Kind::Login);
        op->name = name;
        op->terms = terms;
        // ok is copied into the outcome so that a login whose batch failed reaches the caller as
        // ok false, whatever the worker filled in before.
        op->done = [done = std::move(done)](Op& o) {
            o.login.ok = o.ok;
            done(o.login);
        };
        Queue(std::move(op));
    }
    // There is no callback here: the caller learns nothing of how the write went.
    void SeatBot(const std::string& name, int64_t coins) override {
        auto op = Make(Op::Kind::SeatBot);
        op->name = name;
        op->coins = coins;
        Queue(std::move(op));
    }
    // The seats and ante go into seatsOf_ at once, under the mutex, so that a Settle queued right
    // after this finds them without waiting for the worker to write the opening.
    void OpenHand(const HandOpening& hand) override {
        auto op = Make(Op::Kind::Open);
        op->open = hand;
        {
            std::lock_guard lock(mutex_);
            seatsOf_[hand.id] = {hand.accounts, hand.ante};
        }
        Queue(std::move(op));
    }
    // The seats are taken out of seatsOf_ here, on the caller's thread. When the hand is missing
    // (never opened, already settled or voided), accounts stays empty and the callback gets false.
    void Settle(const HandSettlement& hand, std::function<void(bool)> done) override {
        auto op = Make(Op::Kind::Settle);
        op->settle = hand;
        {
            std::lock_guard lock(mutex_);
            auto it = seatsOf_.find(hand.id);
            if (it != seatsOf_.end()) {
                op->accounts = it->second.first;
                op->ante = it->second.second;
                seatsOf_.erase(it);
            }
        }
        op->done = [done = std::move(done)](Op& o) { done(o.ok); };
        Queue(std::move(op));
    }
    // Erasing the seats makes any later Settle of this hand a refusal, so a voided hand cannot
    // also be settled.
    void Void(int64_t handId) override {
        auto op = Make(Op::Kind::Void);
        op->open.id = handId;
        {
            std::lock_guard lock(mutex_);
            seatsOf_.erase(handId);
        }
        Queue(std::move(op));
    }
    void Grant(const std::string& name, int64_t coins, const std::string& reason,
               std::function<void(GrantOutcome)> done) override {
        auto op = Make(Op::Kind::Grant);
        op->name = name;
        op->coins = coins;
        op->reason = reason;
        op->done = [done = std::move(done)](Op& o) {
            // A batch that did not commit reaches the caller as ledger_unavailable with 0 coins. A
            // missing account instead arrives with ok true and reason no_such_account, set by
            // Apply.
            if (!o.ok) o.grant = {false, "ledger_unavailable", 0};
            done(o.grant);
        };
        Queue(std::move(op));
    }
    void Account(const std::string& name, std::function<void(bool, std::optional<AccountRecord>)> done) override {
        auto op = Make(Op::Kind::Account);
        op->name = name;
        op->done = [done = std::move(done)](Op& o) { done(o.ok, o.account); };
        Queue(std::move(op));
    }
    void Accounts(std::function<void(bool, std::vector<std::pair<std::string, int64_t>>)> done) override {
        auto op = Make(Op::Kind::Accounts);
        // The list is moved out because each Op's callback runs only once.
        op->done = [done = std::move(done)](Op& o) { done(o.ok, std::move(o.list)); };
        Queue(std::move(op));
    }
    void Totals(std::function<void(bool, LedgerTotals)> done) override {
        auto op = Make(Op::Kind::Totals);
        op->done = [done = std::move(done)](Op& o) { done(o.ok, o.totals); };
        Queue(std::move(op));
    }
    // This is the table as Prepare read it at start. Later SetAccess writes do not change the copy
    // returned here.
    std::map<std::string, AccessRecord> AccessAtOpen() const override { return accessAtOpen_; }
    void SetAccess(const std::string& name, const AccessRecord& record, std::function<void(bool)> done) override {
        auto op = Make(Op::Kind::Access);
        op->name = name;
        op->access = record;
        op->done = [done = std::move(done)](Op& o) { done(o.ok); };
        Queue(std::move(op));
    }
    // Waits up to ms for an empty queue with no batch in progress. The worker signals idle_ at the
    // top of each pass, after Finish has posted the last batch's callbacks. Those callbacks have
    // not yet run when this returns on the tables' thread.
    void Drain(int ms) override {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return queue_.empty() && !busy_; });
    }

private:
    static std::unique_ptr<Op> Make(Op::Kind kind) {
        auto op = std::make_unique<Op>();
        op->kind = kind;
        return op;
    }
    // The notify comes after the lock is released, so the woken worker does not block at once on
    // the mutex.
    void Queue(std::unique_ptr<Op> op) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(op));
        }
        wake_.notify_one();
    }

    // --- the worker thread ------------------------------------------------------------

    void Work(std::promise<std::string>& started) {
        // The connection name is made from the object's address, so two ledgers in one process get
        // separate Qt connections. On failure the statements, the handle and the connection are
        // released before the reason is sent back, and the thread ends.
        connection_ = QStringLiteral("sorvik-ledger-%1").arg(quintptr(this));
        std::string why = Connect();
        if (why.empty()) why = Prepare();
        if (!why.empty()) {
            ForgetStatements();
            db_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
            started.set_value(why);
            return;
        }
        started.set_value("");
        // Loop returns only once stop_ is set and the queue is empty. Statements are then
        // forgotten before the connection closes.
        Loop();
        ForgetStatements();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }

    // Statements belong to one connection: forgotten before it closes.
    void ForgetStatements() {
        // Prepared QSqlQuery objects and sqlite3 statements belong to the connection that made
        // them. Clearing the maps finalizes each NativeStatement, so nothing refers to a closed or
        // replaced connection. The cached update texts go too.
        prepared_.clear();
        preparedText_.clear();
        native_.clear();
        updates_.clear();
    }

    std::string Connect() {
        // The driver and its settings are set up only on the first call. TryToResume calls this
        // again to close and reopen the same configured connection.
        if (!db_.isValid()) {
            const bool sqlite = where_.kind == LedgerLocation::Kind::Sqlite;
            db_ = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", connection_);
            if (!db_.isValid())
                return std::string("the Qt SQL driver for ") + (sqlite ? "SQLite" : "PostgreSQL") +
                       " is missing (Debian: libqt6sql6-" + (sqlite ? "sqlite" : "psql") + ")";
            if (sqlite) {
                db_.setDatabaseName(QString::fromStdString(where_.path));
                db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
            } else {
                db_.setHostName(QString::fromStdString(where_.host));
                db_.setPort(where_.port);
                db_.setDatabaseName(QString::fromStdString(where_.database));
                db_.setUserName(QString::fromStdString(where_.user));
                db_.setPassword(QString::fromStdString(where_.password));
                db_.setConnectOptions("connect_timeout=3");
            }
        }
        ForgetStatements();
        db_.close();
        // The reason carries the driver's message through Error, which prefers the database's own
        // text.
        if (!db_.open()) return "cannot open the ledger " + where_.Describe() + ": " + Error(db_.lastError());
        if (where_.kind == LedgerLocation::Kind::Sqlite) {
            // WAL: readers never wait for the writer; FULL: a commit is on the disk when it returns.
            QSqlQuery q(db_);
            if (!q.exec("PRAGMA journal_mode=WAL") || !q.next() || q.value(0).toString() != "wal")
                return "cannot put the ledger " + where_.path + " in WAL mode";
            if (!q.exec("PRAGMA synchronous=FULL")) return "cannot set synchronous=FULL: " + Error(q.lastError());
            // The cap applies only when it is above 0. Once the file reaches that many pages,
            // SQLite refuses further writes, and RunBatch takes a batch in which every operation
            // fails as the ledger going down.
            if (where_.sqliteMaxPages > 0 &&
                !q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(where_.sqliteMaxPages)))
                return "cannot cap the ledger's pages: " + Error(q.lastError());
        }
        return "";
    }

    static std::string Error(const QSqlError& e) {
        // Driver messages name tables and columns, never the password.
        return (e.databaseText().isEmpty() ? e.driverText() : e.databaseText()).simplified().toStdString();
    }

    // Runs a one-off statement that is not prepared. The driver's message goes into why only when
    // the caller asks for it.
    bool Exec(const QString& sql, std::string* why = nullptr) {
        QSqlQuery q(db_);
        if (q.exec(sql)) return true;
        if (why) *why = Error(q.lastError());
        return false;
    }

    // The schema, created or brought up to date; a run id; the hands of dead processes made void.
    std::string Prepare() {
        // A failed SELECT, as on a new database with no schema_version table, leads to creating
        // that table. An empty table gives NULL and so version 0, and both Migrate steps then run.
        std::string why;
        int version = 0;
        {
            QSqlQuery q(db_);
            if (q.exec("SELECT MAX(version) FROM schema_version")) {
                if (q.next() && !q.value(0).isNull()) version = q.value(0).toInt();
            } else if (!Exec("CREATE TABLE schema_version (version INTEGER NOT NULL)", &why)) {
                return "cannot create the schema: " + why;
            }
        }
        // A ledger newer than this server is refused before any statement writes to it.
        if (version > kSchemaVersion)
            return "the ledger " + where_.Describe() + " has schema version " + std::to_string(version) +
                   ", newer than this server's " + std::to_string(kSchemaVersion) +
                   ": run a newer sorvik-server on it (nothing was changed)";
        // Each version's step in a transaction of its own.
        if (version < 1) why = Migrate(1, kSchemaV1, "cannot create the schema");
        if (why.empty() && version < 2) why = Migrate(2, kSchemaV2, "cannot bring the schema to version 2");
        if (!why.empty()) return why;
        {
            QSqlQuery q(db_);
            // accessAtOpen_ is filled here, before Open returns, and is not written after that.
            if (!q.exec("SELECT name, key_generation, banned FROM access")) return "cannot read the revoked keys and bans";
            while (q.next())
                accessAtOpen_[q.value(0).toString().toStdString()] = {q.value(1).toInt(),
                                                                     q.value(2).toString().toStdString()};
        }

        // The next id is MAX(id) + 1 in one transaction. Another server sharing the PostgreSQL
        // ledger may take the same id first, and the insert then fails on the primary key. It is
        // rolled back and read again, up to 5 times.
        for (int attempt = 0; attempt < 5 && runId_ == 0; ++attempt) {
            if (!db_.transaction()) return "cannot begin: " + Error(db_.lastError());
            QSqlQuery q(db_);
            if (!q.exec("SELECT COALESCE(MAX(id), 0) + 1 FROM runs") || !q.next()) {
                db_.rollback();
                return "cannot read the runs: " + Error(q.lastError());
            }
            const int64_t id = q.value(0).toLongLong();
            q.prepare("INSERT INTO runs (id, started, host, pid) VALUES (?, ?, ?, ?)");
            q.addBindValue(qlonglong(id));
            q.addBindValue(QString::fromStdString(UtcNow()));
            q.addBindValue(QHostInfo::localHostName());
            q.addBindValue(qlonglong(::getpid()));
            if (q.exec() && db_.commit())
                runId_ = id;
            else
                db_.rollback();
        }
        if (runId_ == 0) return "cannot record this run in the ledger";
        // The run's own advisory lock is held from here on, so servers that start later see this
        // run as alive.
        if (!HoldRunLock()) return "cannot hold this run's lock: " + Error(db_.lastError());

        // Hands left open by a process that is gone: their antes go back, and they are void.
        // A hand's run is the high half of its id; a run whose lock is held is alive.
        std::vector<int64_t> open;
        {
            // Open hands are grouped by run, the high half of the id (12884901891 >> 32 = 3). This
            // way each run's lock is tried once, however many hands it left open.
            std::map<int64_t, std::vector<int64_t>> byRun;
            QSqlQuery q(db_);
            if (!q.exec("SELECT id FROM hands WHERE status = 'open'")) return "cannot read the open hands";
            while (q.next()) byRun[q.value(0).toLongLong() >> 32].push_back(q.value(0).toLongLong());
            // The result set is released before RunIsGone runs further statements on the same
            // connection.
            q.finish();
            for (const auto& [run, hands] : byRun)
                if (RunIsGone(run)) open.insert(open.end(), hands.begin(), hands.end());
        }
        if (!open.empty()) {
            // All voids of dead runs go through Apply in one transaction, and FlushDeltas then
            // credits each seat's ante back. If any of it fails, the server does not start.
            if (!Begin()) return "cannot begin: " + Error(db_.lastError());
            for (int64_t id : open) {
                Op op;
                op.kind = Op::Kind::Void;
                op.open.id = id;
                if (Apply(op) != Outcome::Ok) {
                    db_.rollback();
                    return "cannot make the open hands void";
                }
            }
            if (FlushDeltas() != Outcome::Ok || !db_.commit()) {
                db_.rollback();
                return "cannot make the open hands void";
            }
        }
        // Loop reports the count on the tables' thread as soon as it starts.
        voidedAtStart_ = int64_t(open.size());
        return "";
    }

    void Loop() {
        if (voidedAtStart_ > 0)
            Post([this, n = voidedAtStart_] {
                if (onAvailability) onAvailability(true, "voided_open_hands=" + std::to_string(n));
            });
        for (;;) {
            std::vector<std::unique_ptr<Op>> batch;
            {
                std::unique_lock lock(mutex_);
                // busy_ drops at the top of every pass, so Drain sees the worker as idle only
                // between batches.
                busy_ = false;
                if (queue_.empty()) idle_.notify_all();
                // The 500 ms timeout wakes the worker even with nothing queued, so an unavailable
                // ledger is retried every half second.
                wake_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stop_ || !queue_.empty(); });
                // Stopping waits for an empty queue, so each operation queued before destruction
                // gets its callback posted.
                if (stop_ && queue_.empty()) return;
                while (!queue_.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
                busy_ = true;
            }
            // A down ledger is tried once per pass. If it is still down, the whole batch fails at
            // once and Fail adds its settlements and voids to retry_.
            if (!available_.load()) TryToResume();
            if (!available_.load()) {
                // Nothing is kept waiting for a ledger that is gone: it all fails at once.
                Fail(batch, 0, batch.size());
                Finish(batch);
                continue;
            }
            // Voids that could not be written go first when the ledger is back.
            if (!retry_.empty()) {
                // Owed voids come before the new operations, in the same transaction, so each
                // hand's antes are back before anything else reads the accounts.
                std::vector<std::unique_ptr<Op>> withRetries;
                for (auto& op : retry_) withRetries.push_back(std::move(op));
                retry_.clear();
                for (auto& op : batch) withRetries.push_back(std::move(op));
                batch.swap(withRetries);
            }
            // An empty pass on an available ledger writes nothing.
            if (!batch.empty()) RunBatch(batch);
        }
    }

    void TryToResume() {
        // The reconnect, the probe and the lock come in that order. A write follows only with the
        // lock held, so another server cannot take this run for dead while its hands are written.
        std::string why = Connect();
        if (why.empty() && !Exec("SELECT 1 FROM house", &why)) why = why.empty() ? "no answer" : why;
        // A new connection: the run's lock is taken again before anything is written.
        if (why.empty() && !HoldRunLock()) why = "cannot hold this run's lock";
        if (why.empty()) {
            // The write that failed is tried again: voids owed, else a write that changes nothing.
            std::vector<std::unique_ptr<Op>> voids;
            // The owed voids are taken out of retry_ so that a failed attempt can put them back
            // unchanged with the second swap.
            voids.swap(retry_);
            if (voids.empty()) {
                // With no voids owed, a write that changes nothing checks that the database
                // accepts writes at all, and not just reads.
                if (!db_.transaction() || !Exec("UPDATE house SET coins = coins WHERE id = 1", &why) || !db_.commit()) {
                    db_.rollback();
                    if (why.empty()) why = Error(db_.lastError());
                }
            } else {
                bool ok = Begin();
                for (auto& op : voids) ok = ok && Apply(*op) == Outcome::Ok;
                ok = ok && FlushDeltas() == Outcome::Ok && db_.commit();
                if (!ok) {
                    if (why.empty()) why = Error(db_.lastError());
                    db_.rollback();
                    voids.swap(retry_);
                }
            }
        }
        if (why.empty()) {
            available_ = true;
            Post([this] {
                if (onAvailability) onAvailability(true, "");
            });
        } else if (why != lastWhy_) {
            lastWhy_ = why;
            Post([this, why] {
                if (onAvailability) onAvailability(false, why);
            });
        }
    }

    // Marks the ledger down and reports why on the tables' thread. The next pass of Loop starts
    // trying to resume.
    void GoDown(const std::string& why) {
        available_ = false;
        lastWhy_ = why;
        Post([this, why] {
            if (onAvailability) onAvailability(false, why);
        });
    }

    // The batch is tried whole first. If that fails and the connection answers, each operation
    // gets a transaction of its own. If every single one fails, the ledger is marked down.
    void RunBatch(std::vector<std::unique_ptr<Op>>& batch) {
        std::string why;
        if (Attempt(batch, 0, batch.size(), &why)) {
            Finish(batch);
            return;
        }
        // A failed probe means the connection is gone. Retrying one by one would only fail again,
        // so every operation fails now.
        if (!Alive()) {
            Fail(batch, 0, batch.size());
            GoDown(why);
            Finish(batch);
            return;
        }
        // One at a time: an operation that does not go fails alone.
        size_t errors = 0;
        for (size_t i = 0; i < batch.size(); ++i) {
            std::string w;
            if (!Attempt(batch, i, i + 1, &w)) {
                Fail(batch, i, i + 1);
                ++errors;
                why = w;
            }
        }
        if (errors == batch.size()) GoDown(why);  // nothing can be written: the file is full, say
        Finish(batch);
    }

    // The probe reads the house table, which the schema always creates.
    bool Alive() { return Exec("SELECT 1 FROM house"); }

    // Runs one schema step's statements and records its version, all or nothing; empty when done.
    template <size_t N>
    std::string Migrate(int version, const char* const (&statements)[N], const char* failing) {
        // The statements and the version row commit together. A failure rolls back the whole step,
        // so schema_version never names a step that is only half applied.
        std::string why;
        if (!db_.transaction()) return "cannot begin: " + Error(db_.lastError());
        for (const char* sql : statements)
            if (!Exec(sql, &why)) {
                db_.rollback();
                return std::string(failing) + ": " + why;
            }
        if (!Exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version), &why) ||
            !db_.commit()) {
            db_.rollback();
            return std::string(failing) + ": " + why;
        }
        return {};
    }

    // Several servers may share a PostgreSQL ledger. Each holds a lock named by its run for as
    // long as its connection lives, so a starting server tells a live run's open hands (lock
    // held) from a dead one's (lock free). One server per SQLite file: every other run is gone.
    static constexpr int kRunLockClass = 0x53564b52;
    // Only PostgreSQL is shared between servers. For SQLite the lock file already keeps out any
    // other server.
    bool Shared() const { return where_.kind == LedgerLocation::Kind::Postgres; }
    bool HoldRunLock() {
        // On PostgreSQL this takes the two-key advisory lock made of kRunLockClass and this run's
        // id. On SQLite it does nothing and succeeds.
        return !Shared() || Exec(QStringLiteral("SELECT pg_advisory_lock(%1, %2)").arg(kRunLockClass).arg(runId_));
    }
    // The own run is never gone. On SQLite every other run is. On PostgreSQL a run is gone only if
    // its lock can be taken now, and a failed query counts as alive, so that run's hands stay
    // open.
    bool RunIsGone(int64_t run) {
        if (run == runId_) return false;
        if (!Shared()) return true;
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kRunLockClass).arg(run)) || !q.next())
            return false;
        if (!q.value(0).toBool()) return false;
        q.finish();
        // Run ids are never used again: the lock can go at once.
        Exec(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kRunLockClass).arg(run));
        return true;
    }

    // A transaction with nothing carried over from one that failed.
    bool Begin() {
        // Clears what a failed transaction may have left behind: unflushed deltas, the house sum,
        // and the hands settled and opened. It also takes one time for every row this transaction
        // writes.
        deltas_.clear();
        house_ = 0;
        now_ = UtcNow();
        settledHere_.clear();
        openedHere_.clear();
        return db_.transaction();
    }

    // Operations [from, to) in one transaction; each marked ok when it committed.
    bool Attempt(std::vector<std::unique_ptr<Op>>& batch, size_t from, size_t to, std::string* why) {
        // settledHere_ is filled after Begin clears it and before any Apply. That way an Open
        // earlier in the range already knows its settlement follows, and defers its insert.
        const bool begun = Begin();
        for (size_t i = from; i < to; ++i)
            if (batch[i]->kind == Op::Kind::Settle) settledHere_.insert(batch[i]->settle.id);
        if (!begun) {
            *why = Error(db_.lastError());
            return false;
        }
        for (size_t i = from; i < to; ++i) {
            const Outcome o = Apply(*batch[i]);
            if (o == Outcome::Error) {
                *why = lastError_;
                db_.rollback();
                return false;
            }
            // A refusal leaves ok false but keeps the transaction going for the rest of the range.
            batch[i]->ok = o == Outcome::Ok;
        }
        // The summed account changes are written last. A failure here, such as a missing account,
        // fails the whole range.
        if (FlushDeltas() != Outcome::Ok) {
            *why = lastError_;
            db_.rollback();
            return false;
        }
        if (!db_.commit()) {
            *why = Error(db_.lastError());
            db_.rollback();
            return false;
        }
        return true;
    }

    // Every operation of the range is marked failed. A failed settlement or void becomes an owed
    // void, so its hand's antes are returned later. If the hand's row was never written, that void
    // finds nothing and succeeds.
    void Fail(std::vector<std::unique_ptr<Op>>& batch, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            Op& op = *batch[i];
            op.ok = false;
            // A settlement not written leaves its hand open: it is made void once the ledger
            // can write again. A void not written is tried again likewise.
            if (op.kind == Op::Kind::Settle || op.kind == Op::Kind::Void) {
                auto v = Make(Op::Kind::Void);
                v->open.id = op.kind == Op::Kind::Settle ? op.settle.id : op.open.id;
                retry_.push_back(std::move(v));
            }
        }
    }

    // Every callback, on the tables' thread, in order.
    void Finish(std::vector<std::unique_ptr<Op>>& batch) {
        // The batch moves into a shared_ptr because std::function needs a copyable callable, and a
        // vector of unique_ptr is not. The callbacks then run in the order of the batch.
        auto shared = std::make_shared<std::vector<std::unique_ptr<Op>>>(std::move(batch));
        Post([shared] {
            for (auto& op : *shared)
                if (op->done) op->done(*op);
        });
    }

    // Queued to context_'s thread: the worker never runs a callback itself.
    void Post(std::function<void()> f) { QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection); }

    // --- statements ---------------------------------------------------------------------

    // Prepared once per connection (a reconnect clears them).
    QSqlQuery& Prepared(const char* sql) {
        // Keyed by the pointer, not the text, so it is meant for string literals, where the same
        // literal gives the same pointer. Each statement is prepared once per connection.
        auto it = prepared_.find(sql);
        if (it == prepared_.end()) {
            it = prepared_.emplace(sql, QSqlQuery(db_)).first;
            it->second.prepare(QString::fromLatin1(sql));
        }
        return it->second;
    }

    // A value of a write: a number, a text or nothing.
    struct Value {
        // The text is only a view: the string behind it must outlive the Write that binds it. Here
        // each Value is built in the same expression as its Write, or from members such as now_.
        enum class Kind { Null, Number, Text } kind;
        int64_t number = 0;
        std::string_view text;
        Value(int64_t n) : kind(Kind::Number), number(n) {}
        // An int constructor beside the int64_t one keeps plain int arguments, like h.table or
        // h.winner, from being ambiguous.
        Value(int n) : kind(Kind::Number), number(n) {}
        Value(const std::string& t) : kind(Kind::Text), text(t) {}
        Value(const char* t) : kind(Kind::Text), text(t) {}
        static Value None() {
            Value v(0);
            v.kind = Kind::Null;
            return v;
        }
        QVariant ToVariant() const {
            switch (kind) {
                case Kind::Number: return qlonglong(number);
                case Kind::Text: return QString::fromUtf8(text.data(), qsizetype(text.size()));
                case Kind::Null: break;
            }
            // Null becomes a null QVariant of type qlonglong, rather than an untyped one.
            return QVariant(QMetaType::fromType<qlonglong>());
        }
    };

    // A statement on SQLite's own interface, on the connection Qt opened: the settlement's
    // writes go this way, since Qt's binding (a string and a hash lookup per value) costs more
    // than SQLite's work for them.
    struct NativeStatement {
        // Owns one sqlite3 statement and finalizes it on destruction. It cannot be copied, so the
        // statement is finalized exactly once.
        sqlite3_stmt* stmt = nullptr;
        NativeStatement() = default;
        NativeStatement(const NativeStatement&) = delete;
        NativeStatement& operator=(const NativeStatement&) = delete;
        ~NativeStatement() { sqlite3_finalize(stmt); }
    };
    sqlite3* NativeHandle() {
        // A native handle exists only for SQLite. On PostgreSQL every write goes through Qt.
        if (where_.kind != LedgerLocation::Kind::Sqlite) return nullptr;
        const QVariant h = db_.driver()->handle();
        // Qt's SQLite driver hands out its connection as a QVariant holding a sqlite3 pointer,
        // checked here by type name before the pointer is read.
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
        return *static_cast<sqlite3* const*>(h.constData());
    }
    sqlite3_stmt* Native(const std::string& sql) {
        auto it = native_.find(sql);
        if (it == native_.end()) {
            sqlite3* db = NativeHandle();
            if (!db) return nullptr;
            auto st = std::make_unique<NativeStatement>();
            // Prepared once per text with SQLITE_PREPARE_PERSISTENT, since the statement is kept
            // for the life of the connection. On failure the message goes to lastError_ and Write
            // fails.
            if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st->stmt, nullptr) !=
                SQLITE_OK) {
                lastError_ = sqlite3_errmsg(db);
                return nullptr;
            }
            it = native_.emplace(sql, std::move(st)).first;
        }
        return it->second->stmt;
    }

    // A write with its values in order; `changed` gets the rows it changed.
    bool Write(const std::string& sql, const std::vector<Value>& values, int* changed = nullptr) {
        // On SQLite, values are bound from index 1. SQLITE_STATIC means SQLite reads the caller's
        // bytes in place, without copying. After each step the statement is reset and its bindings
        // cleared, so the next use starts clean.
        if (where_.kind == LedgerLocation::Kind::Sqlite) {
            sqlite3_stmt* st = Native(sql);
            if (!st) return false;
            int i = 1;
            for (const Value& v : values) {
                switch (v.kind) {
                    case Value::Kind::Number: sqlite3_bind_int64(st, i, v.number); break;
                    case Value::Kind::Text:
                        sqlite3_bind_text(st, i, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                        break;
                    case Value::Kind::Null: sqlite3_bind_null(st, i); break;
                }
                ++i;
            }
            const int rc = sqlite3_step(st);
            sqlite3* db = sqlite3_db_handle(st);
            // This is the number of rows changed by the most recent insert or update on the
            // connection, which FlushDeltas checks against the rows it sent.
            if (changed) *changed = sqlite3_changes(db);
            if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return rc == SQLITE_DONE;
        }
        QSqlQuery& q = PreparedText(sql);
        int i = 0;
        // Qt binds by position from 0, while SQLite's native binding starts at 1.
        for (const Value& v : values) q.bindValue(i++, v.ToVariant());
        if (!q.exec()) {
            lastError_ = Error(q.lastError());
            return false;
        }
        if (changed) *changed = q.numRowsAffected();
        return true;
    }
    QSqlQuery& PreparedText(const std::string& sql) {
        auto it = preparedText_.find(sql);
        if (it == preparedText_.end()) {
            it = preparedText_.emplace(sql, QSqlQuery(db_)).first;
            it->second.prepare(QString::fromStdString(sql));
        }
        return it->second;
    }

    // Binds positionally and runs the statement. On failure the driver's message goes to
    // lastError_, which Attempt reports.
    bool Run(QSqlQuery& q, std::initializer_list<QVariant> values) {
        int i = 0;
        for (const QVariant& v : values) q.bindValue(i++, v);
        if (q.exec()) return true;
        lastError_ = Error(q.lastError());
        return false;
    }

    static QVariant Text(const std::string& s) { return QString::fromStdString(s); }
    static QVariant Num(int64_t v) { return qlonglong(v); }

    // Account changes of a batch, summed per account and written once before the commit (or
    // before anything reads or writes accounts directly).
    struct Delta {
        // Coins, wins and losses add up across the batch. Points and level are overwritten, so the
        // last settlement in the batch wins. stats marks that they were set: otherwise their
        // columns go out as NULL, and the update keeps the stored values.
        int64_t coins = 0, wins = 0, losses = 0, points = 0;
        int level = 0;
        bool stats = false;
    };

    // One statement for up to kRowsPerUpdate accounts (UPDATE ... FROM VALUES, in SQLite and
    // PostgreSQL alike): the per-statement cost, not the rows, is what a batch pays for.
    static constexpr int kRowsPerUpdate = 64;
    // Each row count gets its own cached text. The VALUES columns are column1 to column7, the
    // default names that SQLite and PostgreSQL both give them. For example, 150 accounts go as
    // three statements of 64, 64 and 22 rows.
    const std::string& AccountsUpdate(int rows) {
        auto it = updates_.find(rows);
        if (it == updates_.end()) {
            std::string sql =
                "UPDATE accounts SET coins = coins + d.column2, wins = wins + d.column3, losses = losses + "
                "d.column4, points = COALESCE(d.column5, accounts.points), level = COALESCE(d.column6, "
                "accounts.level), last_seen = COALESCE(d.column7, accounts.last_seen) FROM (VALUES ";
            for (int r = 0; r < rows; ++r)
                sql += std::string(r ? ", " : "") +
                       "(CAST(? AS TEXT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), "
                       "CAST(? AS INTEGER), CAST(? AS TEXT))";
            sql += ") AS d WHERE accounts.name = d.column1";
            it = updates_.emplace(rows, std::move(sql)).first;
        }
        return it->second;
    }

    Outcome FlushDeltas() {
        std::vector<Value> values;
        auto next = deltas_.begin();
        while (next != deltas_.end()) {
            // Each statement takes up to kRowsPerUpdate accounts, in the order of the map by name.
            const int rows = int(std::min<size_t>(kRowsPerUpdate, size_t(std::distance(next, deltas_.end()))));
            values.clear();
            for (int r = 0; r < rows; ++r, ++next) {
                const auto& [name, d] = *next;
                values.insert(values.end(), {name, d.coins, d.wins, d.losses, d.stats ? Value(d.points) : Value::None(),
                                             d.stats ? Value(d.level) : Value::None(),
                                             d.stats ? Value(now_) : Value::None()});
            }
            int changed = 0;
            if (!Write(AccountsUpdate(rows), values, &changed)) return Outcome::Error;
            // The join silently skips a name with no account row, so fewer changed rows than sent
            // means money would vanish. The whole transaction fails instead.
            if (changed != rows) {
                lastError_ = "an account of the batch is missing";
                return Outcome::Error;
            }
        }
        deltas_.clear();
        // The tax collected in the batch is added to the single house row in one write.
        if (house_ != 0) {
            if (!Write("UPDATE house SET coins = coins + ? WHERE id = 1", {house_})) return Outcome::Error;
            house_ = 0;
        }
        return Outcome::Ok;
    }

    Outcome Issue(const std::string& account, int64_t coins, const char* kind, const std::string& reason,
                  const std::string& now) {
        // Nothing is recorded for zero or negative amounts, matching the table's coins > 0 check.
        if (coins <= 0) return Outcome::Ok;
        // The id is the run in the high half and a per-run counter in the low half. A rolled-back
        // insert leaves a gap, and the counter never reuses a number.
        return Run(Prepared("INSERT INTO issues (id, at, account, coins, kind, reason) VALUES (?, ?, ?, ?, ?, ?)"),
                   {Num((runId_ << 32) | ++issueSeq_), Text(now), Text(account), Num(coins), kind, Text(reason)})
                   ? Outcome::Ok
                   : Outcome::Error;
    }

    // out is reset first, so a missing account comes back as nothing with the outcome Ok. Only a
    // failed query is an Error.
    Outcome ReadAccount(const std::string& name, std::optional<AccountRecord>& out) {
        QSqlQuery& q = Prepared(
            "SELECT coins, points, wins, losses, level, logins, bot, first_seen, last_seen, last_refill "
            "FROM accounts WHERE name = ?");
        if (!Run(q, {Text(name)})) return Outcome::Error;
        out.reset();
        if (q.next()) {
            AccountRecord a;
            a.name = name;
            a.coins = q.value(0).toLongLong();
            a.points = q.value(1).toLongLong();
            a.wins = q.value(2).toLongLong();
            a.losses = q.value(3).toLongLong();
            a.level = q.value(4).toInt();
            a.logins = q.value(5).toLongLong();
            a.bot = q.value(6).toInt() != 0;
            a.firstSeen = q.value(7).toString().toStdString();
            a.lastSeen = q.value(8).toString().toStdString();
            a.lastRefill = q.value(9).isNull() ? "" : q.value(9).toString().toStdString();
            out = a;
        }
        q.finish();
        return Outcome::Ok;
    }

    // Open, Settle and Void only add to deltas_. Every kind that reads or writes accounts directly
    // flushes the deltas first, so it sees the batch's earlier changes.
    Outcome Apply(Op& op) {
        const std::string& now = now_;
        switch (op.kind) {
            case Op::Kind::Open: {
                const HandOpening& h = op.open;
                op.at = now_;
                // The antes come off at once, even when the insert is deferred. A void or a
                // settlement later gives them back.
                for (const std::string& a : h.accounts) deltas_[a].coins -= h.ante;
                if (settledHere_.count(h.id)) {
                    // The row is written by the settlement further on in the range, so a hand
                    // opened and settled in one batch costs a single insert.
                    openedHere_[h.id] = &op;  // written with its settlement, further on
                    return Outcome::Ok;
                }
                if (!Write("INSERT INTO hands (id, table_id, started, status, seats, ante, stakes, cards) "
                           "VALUES (?, ?, ?, 'open', ?, ?, ?, ?)",
                           {h.id, h.table, now_, Seats(h.accounts), h.ante, 4 * h.ante, h.cards}))
                    return Outcome::Error;
                return Outcome::Ok;
            }
            case Op::Kind::Settle: {
                const HandSettlement& h = op.settle;
                if (op.accounts[0].empty()) return Outcome::Refused;  // never opened here
                auto joined = [](const auto& values) {
                    return std::to_string(values[0]) + "|" + std::to_string(values[1]) + "|" +
                           std::to_string(values[2]) + "|" + std::to_string(values[3]);
                };
                auto paired = openedHere_.find(h.id);
                if (paired != openedHere_.end()) {
                    // Opened in this same transaction: one row, written settled.
                    const HandOpening& o = paired->second->open;
                    if (!Write("INSERT INTO hands (id, table_id, started, ended, status, seats, ante, stakes, cards, "
                               "actions, pot, tax, winner, put_in, results) "
                               "VALUES (?, ?, ?, ?, 'settled', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {o.id, o.table, paired->second->at, now_, Seats(o.accounts), o.ante, 4 * o.ante, o.cards,
                                h.actions, h.pot, h.tax, h.winner, joined(h.stake), joined(h.delta)}))
                        return Outcome::Error;
                } else {
                    int changed = 0;
                    if (!Write("UPDATE hands SET status = 'settled', ended = ?, actions = ?, pot = ?, tax = ?, "
                               "winner = ?, put_in = ?, results = ? WHERE id = ? AND status = 'open'",
                               {now_, h.actions, h.pot, h.tax, h.winner, joined(h.stake), joined(h.delta), h.id},
                               &changed))
                        return Outcome::Error;
                    // No open row matched: the opening was never written, or the hand is already
                    // settled or void. The settlement is refused and changes no account.
                    if (changed != 1) return Outcome::Refused;  // its opening was not written
                }
                for (int s = 0; s < 4; ++s) {
                    Delta& d = deltas_[op.accounts[s]];
                    // The opening took the ante off, so the ante is given back together with the
                    // hand's result. With ante 10 and a result of +25, the seat first loses 10 and
                    // now gains 35, a net +25.
                    d.coins += op.ante + h.delta[s];
                    (s == h.winner ? d.wins : d.losses) += 1;
                    d.points = h.points[s];
                    d.level = h.level[s];
                    d.stats = true;
                }
                house_ += h.tax;
                return Outcome::Ok;
            }
            case Op::Kind::Void: {
                QSqlQuery& q = Prepared("SELECT seats, ante FROM hands WHERE id = ? AND status = 'open'");
                if (!Run(q, {Num(op.open.id)})) return Outcome::Error;
                if (!q.next()) {
                    q.finish();
                    return Outcome::Ok;  // settled, made void already, or never written
                }
                // The seats come from the stored row, not seatsOf_, so this also works for hands
                // of dead runs read at start.
                const QStringList seats = q.value(0).toString().split('|');
                const int64_t ante = q.value(1).toLongLong();
                q.finish();
                const std::string each = std::to_string(ante);
                if (!Run(Prepared("UPDATE hands SET status = 'void', ended = ?, put_in = ?, results = '0|0|0|0' "
                                  "WHERE id = ? AND status = 'open'"),
                         {Text(now), Text(each + "|" + each + "|" + each + "|" + each), Num(op.open.id)}))
                    return Outcome::Error;
                // Each seat gets its ante back. With ante 10, put_in becomes "10|10|10|10" and
                // every seat gains 10.
                for (const QString& name : seats) deltas_[name.toStdString()].coins += ante;
                return Outcome::Ok;
            }
            case Op::Kind::SeatBot: {
                // The flush comes first, so the coins read below include the batch's earlier
                // changes.
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                QSqlQuery& q = Prepared(
                    "INSERT INTO accounts (name, coins, bot, first_seen, last_seen) VALUES (?, ?, 1, ?, ?) "
                    "ON CONFLICT (name) DO NOTHING");
                if (!Run(q, {Text(op.name), Num(op.coins), Text(now), Text(now)})) return Outcome::Error;
                // One affected row means the bot's account was just created, and its starting
                // coins are recorded as issued.
                if (q.numRowsAffected() == 1) return Issue(op.name, op.coins, "bot", "a new bot", now);
                std::optional<AccountRecord> a;
                if (ReadAccount(op.name, a) != Outcome::Ok || !a) return Outcome::Error;
                if (!a->bot) return Outcome::Refused;  // a person's account is never a bot's
                // Only what is missing is added. For example, a stake of 1000 with 400 held adds
                // 600. With 1200 held the shortfall is -200, so 0 is added and Issue records
                // nothing.
                const int64_t shortfall = op.coins - a->coins;
                // Added, not set: another server sharing the ledger may move it meanwhile.
                if (!Run(Prepared("UPDATE accounts SET coins = coins + ?, last_seen = ? WHERE name = ?"),
                         {Num(std::max<int64_t>(shortfall, 0)), Text(now), Text(op.name)}))
                    return Outcome::Error;
                return Issue(op.name, shortfall, "bot", "a bot's stake topped up", now);
            }
            case Op::Kind::Login: {
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                std::optional<AccountRecord> a;
                if (ReadAccount(op.name, a) != Outcome::Ok) return Outcome::Error;
                if (!a) {
                    if (!Run(Prepared("INSERT INTO accounts (name, coins, first_seen, last_seen) VALUES (?, ?, ?, ?)"),
                             {Text(op.name), Num(op.terms.startingCoins), Text(now), Text(now)}) ||
                        Issue(op.name, op.terms.startingCoins, "initial", "a new account", now) != Outcome::Ok)
                        return Outcome::Error;
                    a = AccountRecord{};
                    a->name = op.name;
                    a->coins = op.terms.startingCoins;
                    a->firstSeen = now;
                }
                const LoginTerms& t = op.terms;
                const QDateTime last = QDateTime::fromString(QString::fromStdString(a->lastRefill), Qt::ISODateWithMs);
                // A refill is due when there has been none yet, when the stored time cannot be
                // read, or when refillSeconds have passed since the last one.
                const bool due = a->lastRefill.empty() || !last.isValid() ||
                                 last.addSecs(t.refillSeconds) <= QDateTime::currentDateTimeUtc();
                // For example, with starting 1000, minimum 100 and 40 coins held, the refill
                // issues 960 and sets the account to 1000. A refillSeconds of 0 turns refills off.
                if (a->coins < t.minimum && a->coins < t.startingCoins && t.refillSeconds > 0 && due) {
                    op.login.refilled = t.startingCoins - a->coins;
                    if (Issue(op.name, op.login.refilled, "refill", "under the minimum at login", now) != Outcome::Ok ||
                        !Run(Prepared("UPDATE accounts SET coins = ?, last_refill = ? WHERE name = ?"),
                             {Num(t.startingCoins), Text(now), Text(op.name)}))
                        return Outcome::Error;
                    a->coins = t.startingCoins;
                    a->lastRefill = now;
                }
                if (!Run(Prepared("UPDATE accounts SET logins = logins + 1, last_seen = ? WHERE name = ?"),
                         {Text(now), Text(op.name)}))
                    return Outcome::Error;
                ++a->logins;
                a->lastSeen = now;
                // The caller gets the account as it stands after this login, built from the read
                // plus the changes just made, without a second read.
                op.login.account = *a;
                return Outcome::Ok;
            }
            case Op::Kind::Grant: {
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                QSqlQuery& q = Prepared("UPDATE accounts SET coins = coins + ? WHERE name = ?");
                if (!Run(q, {Num(op.coins), Text(op.name)})) return Outcome::Error;
                // No row updated means no such account. It is reported in the outcome while the
                // operation still counts as done, so the rest of the batch goes on.
                if (q.numRowsAffected() != 1) {
                    op.grant = {false, "no_such_account", 0};
                    return Outcome::Ok;
                }
                if (Issue(op.name, op.coins, "grant", op.reason, now) != Outcome::Ok) return Outcome::Error;
                std::optional<AccountRecord> a;
                // Read back after the update, so the reported coins include anything else the
                // batch changed first.
                if (ReadAccount(op.name, a) != Outcome::Ok || !a) return Outcome::Error;
                op.grant = {true, "", a->coins};
                return Outcome::Ok;
            }
            case Op::Kind::Account:
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                return ReadAccount(op.name, op.account);
            case Op::Kind::Accounts: {
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                QSqlQuery q(db_);
                if (!q.exec("SELECT name, coins FROM accounts ORDER BY name")) {
                    lastError_ = Error(q.lastError());
                    return Outcome::Error;
                }
                op.list.clear();
                while (q.next()) op.list.emplace_back(q.value(0).toString().toStdString(), q.value(1).toLongLong());
                return Outcome::Ok;
            }
            case Op::Kind::Access:
                // This does not touch accounts, so no flush is needed. The insert or update is
                // keyed by name, so a second change to one name replaces the first.
                return Write("INSERT INTO access (name, key_generation, banned, changed) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (name) DO UPDATE SET key_generation = excluded.key_generation, "
                             "banned = excluded.banned, changed = excluded.changed",
                             {op.name, op.access.generation, op.access.banned, now})
                           ? Outcome::Ok
                           : Outcome::Error;
            case Op::Kind::Totals: {
                if (FlushDeltas() != Outcome::Ok) return Outcome::Error;
                QSqlQuery q(db_);
                // In one query: coins ever issued, coins held by accounts, the house's coins, and
                // the stakes of hands still open.
                if (!q.exec("SELECT (SELECT COALESCE(SUM(coins), 0) FROM issues),"
                            " (SELECT COALESCE(SUM(coins), 0) FROM accounts),"
                            " (SELECT coins FROM house WHERE id = 1),"
                            " (SELECT COALESCE(SUM(stakes), 0) FROM hands WHERE status = 'open')") ||
                    !q.next()) {
                    lastError_ = Error(q.lastError());
                    return Outcome::Error;
                }
                op.totals = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                             q.value(3).toLongLong()};
                return Outcome::Ok;
            }
        }
        // Reached only for a kind the switch does not handle.
        return Outcome::Error;
    }

    LedgerLocation where_;
    // Callbacks posted here run on the thread that made the ledger.
    QObject* context_;  // lives on the tables' thread: callbacks are posted to it
    std::unique_ptr<QLockFile> lock_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::unique_ptr<Op>> queue_;
    // Guarded by mutex_. Written by OpenHand, and taken out by Settle or Void on the callers'
    // side.
    std::map<int64_t, std::pair<std::array<std::string, 4>, int64_t>> seatsOf_;  // open hands' seats
    // Both are guarded by mutex_: stop_ ends Loop, and busy_ tells Drain that a batch is being
    // written.
    bool stop_ = false, busy_ = false;
    // Read by Available from any thread, and written only by the worker.
    std::atomic<bool> available_{true};
    std::atomic<int64_t> handSeq_{0};
    int64_t runId_ = 0;  // written before the worker answers Open, read-only after
    std::map<std::string, AccessRecord> accessAtOpen_;  // likewise

    // The worker's own.
    QSqlDatabase db_;
    QString connection_;
    std::map<const char*, QSqlQuery> prepared_;
    std::map<std::string, QSqlQuery> preparedText_;
    std::map<std::string, std::unique_ptr<NativeStatement>> native_;
    std::map<int, std::string> updates_;  // by rows
    // The batch's account changes per name, written by FlushDeltas and cleared by Begin.
    std::map<std::string, Delta> deltas_;
    std::string now_;                          // the time of the transaction being written
    std::set<int64_t> settledHere_;            // hands settled in it
    std::map<int64_t, const Op*> openedHere_;  // and opened in it too
    // Tax collected in the current transaction, added to the house row at flush.
    int64_t house_ = 0;
    int64_t issueSeq_ = 0;
    int64_t voidedAtStart_ = 0;
    // Voids owed for settlements and voids that did not commit. They are written before anything
    // else once the ledger is back.
    std::vector<std::unique_ptr<Op>> retry_;
    // lastError_ holds the most recent statement failure. lastWhy_ holds the last unavailability
    // reason reported, so the same reason is not reported twice.
    std::string lastError_, lastWhy_;
};

}  // namespace

// Builds a ledger that does nothing until Open is called on it.
std::unique_ptr<Ledger> MakeSqlLedger(const LedgerLocation& where) { return std::make_unique<SqlLedger>(where); }

}  // namespace sorvik::server
