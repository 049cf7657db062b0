#pragma once
// The ledger: accounts, the house's tax, every issue of new coins and every hand, behind one
// interface. Calls are made on the tables' thread and answered there, through callbacks; the
// in-memory ledger answers at once, the database one (SqlLedger) after its worker thread has
// committed. At every commit: accounts + house + in play = issued.
//
// A hand is opened with every seat's ante taken from its account into play, then settled
// (the antes back and every seat's result, the tax to the house, in one transaction) or made
// void (the antes back). Hands still open when a server starts belong to a process that is
// gone: they are made void then.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvik::server {

struct AccountRecord {
    std::string name;
    int64_t coins = 0, points = 0, wins = 0, losses = 0, logins = 0;
    int level = 1;
    bool bot = false;
    std::string firstSeen, lastSeen, lastRefill;  // UTC, ISO 8601; lastRefill empty: never
};

// An account's keys revoked (how many times) and its ban (the reason; empty: none).
struct AccessRecord {
    int generation = 0;
    std::string banned;
};

struct LedgerTotals {
    int64_t issued = 0, accounts = 0, house = 0, inPlay = 0;
};

struct HandOpening {
    int64_t id = 0;
    int table = 0;
    std::array<std::string, 4> accounts;  // ledger names, seat order
    int64_t ante = 0;                     // coins each seat puts in at once
    std::string cards;                    // what the server dealt, "AdKc2h|...|...|..."
};

struct HandSettlement {
    int64_t id = 0;
    int winner = -1;
    int pot = 0;  // units
    int64_t tax = 0;
    std::string actions;             // every action in order
    std::array<int64_t, 4> stake{};  // coins each seat put in
    std::array<int64_t, 4> delta{};  // coins each seat's account changes by (the ante counted in)
    std::array<int64_t, 4> points{};
    std::array<int, 4> level{};
};

struct LoginTerms {
    int64_t startingCoins = 0;  // a new account's coins
    int64_t minimum = 0;        // below this an account is refilled to the starting coins...
    int64_t refillSeconds = 0;  // ...at most once in this long; 0: never
};

struct LoginOutcome {
    bool ok = false;        // false: the ledger could not be reached
    AccountRecord account;  // as it is after the login
    int64_t refilled = 0;   // coins issued to it by this login
};

struct GrantOutcome {
    bool ok = false;
    std::string why;  // when not ok
    int64_t coins = 0;
};

class Ledger {
public:
    virtual ~Ledger() = default;
    // Creates or migrates the schema, makes void the hands a dead process left open, and
    // starts the worker. False with the reason when the ledger cannot be used.
    virtual bool Open(std::string* why) = 0;
    // Whether work is being taken: false while the database cannot be written.
    virtual bool Available() const = 0;
    // Called on the tables' thread when the ledger goes away or comes back, with the reason.
    std::function<void(bool available, const std::string& why)> onAvailability;

    // Ids for hands, unique across the servers and runs of one ledger.
    virtual int64_t NewHandId() = 0;
    // A person's login: the account, created with the starting coins on the first one.
    virtual void Login(const std::string& name, const LoginTerms& terms, std::function<void(LoginOutcome)> done) = 0;
    // A bot sits down with `coins`: its account is made on first use, and topped up to `coins`
    // (an issue of the shortfall) when it holds less; what it holds above that stays its own.
    // A seat's bot uses the same account from run to run.
    virtual void SeatBot(const std::string& name, int64_t coins) = 0;
    virtual void OpenHand(const HandOpening& hand) = 0;
    // done(true) once the settlement is durable; false when it could not be written, and the
    // hand is then made void as soon as the ledger can write.
    virtual void Settle(const HandSettlement& hand, std::function<void(bool)> done) = 0;
    virtual void Void(int64_t handId) = 0;
    // The operator's grant: new coins issued to an existing account.
    virtual void Grant(const std::string& name, int64_t coins, const std::string& reason,
                       std::function<void(GrantOutcome)> done) = 0;
    virtual void Account(const std::string& name, std::function<void(bool ok, std::optional<AccountRecord>)> done) = 0;
    virtual void Accounts(std::function<void(bool ok, std::vector<std::pair<std::string, int64_t>>)> done) = 0;
    virtual void Totals(std::function<void(bool ok, LedgerTotals)> done) = 0;
    // Revoked keys and bans: as read when the ledger opened, and an operator's change kept.
    virtual std::map<std::string, AccessRecord> AccessAtOpen() const = 0;
    virtual void SetAccess(const std::string& name, const AccessRecord& record, std::function<void(bool ok)> done) = 0;
    // Waits until everything handed over has been written or has failed (at most `ms`).
    virtual void Drain(int ms) = 0;
};

// Where a ledger lives, from --database: "none", "sqlite:PATH" or
// "postgresql://USER@HOST:PORT/DB".
struct LedgerLocation {
    enum class Kind { Memory, Sqlite, Postgres } kind = Kind::Memory;
    std::string path;  // SQLite
    std::string user, host, database;
    int port = 5432;
    std::string password;        // PostgreSQL, from a file or the environment; never logged
    int64_t sqliteMaxPages = 0;  // a cap on the SQLite file's size, 0: none
    bool Parse(const std::string& text, std::string* why);
    std::string Describe() const;  // for the log: no password
};

// The current time, UTC, ISO 8601 with milliseconds.
std::string UtcNow();

std::unique_ptr<Ledger> MakeMemoryLedger();
std::unique_ptr<Ledger> MakeSqlLedger(const LedgerLocation& where);

}  // namespace sorvik::server
