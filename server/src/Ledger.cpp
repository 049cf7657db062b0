/*
 * Holds the in-memory ledger and the parsing of a --database location. LedgerLocation::Parse fills
 * a location from one of three spellings, and Describe turns it back into text for the log.
 * MemoryLedger keeps accounts, open hands, refill times and access records in maps for the life of
 * the object. It answers every callback before returning, so Drain has nothing to wait for. Each
 * coin movement changes issued_ or house_, or moves coins between accounts_ and open_, and Totals
 * recomputes the balance from these maps.
 */
#include "Ledger.h"

#include <QDateTime>
#include <QUrl>
#include <map>

namespace sorvik::server {

// In UTC with milliseconds, the form kept in AccountRecord's firstSeen, lastSeen and lastRefill.
std::string UtcNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

// Tests the three spellings in order. Every failing branch writes through why, so it must not be
// null; on failure a message for the operator is left there and false is returned.
bool LedgerLocation::Parse(const std::string& text, std::string* why) {
    if (text == "none") {
        kind = Kind::Memory;
        return true;
    }
    // rfind at position 0 matches only at the start, so this is a prefix test; substr(7) drops the
    // seven characters of "sqlite:", so "sqlite:/data/l.sqlite" gives the path "/data/l.sqlite".
    if (text.rfind("sqlite:", 0) == 0) {
        kind = Kind::Sqlite;
        path = text.substr(7);
        if (path.empty()) {
            *why = "sqlite: needs a file path (sqlite:/var/lib/sorvik-server/ledger.sqlite)";
            return false;
        }
        return true;
    }
    if (text.rfind("postgresql://", 0) == 0) {
        const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
        // StrictMode makes Qt reject malformed text; a path shorter than two characters is empty
        // or just "/", so no database is named.
        if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() || url.path().size() < 2) {
            *why = "postgresql:// needs USER@HOST:PORT/DB";
            return false;
        }
        // A password written inside the URL is refused rather than ignored.
        if (!url.password().isEmpty()) {
            *why = "the database password goes in --database-password-file or SORVIK_DB_PASSWORD, not the command line";
            return false;
        }
        kind = Kind::Postgres;
        user = url.userName().toStdString();
        host = url.host().toStdString();
        port = url.port(5432);
        database = url.path().mid(1).toStdString();
        return true;
    }
    *why = "--database takes none, sqlite:PATH or postgresql://USER@HOST:PORT/DB";
    return false;
}

// Leaves the password out so the text can be logged; a Postgres location always shows a port, even
// the default one.
std::string LedgerLocation::Describe() const {
    switch (kind) {
        case Kind::Memory: return "none";
        case Kind::Sqlite: return "sqlite:" + path;
        case Kind::Postgres: return "postgresql://" + user + "@" + host + ":" + std::to_string(port) + "/" + database;
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

namespace {

// Today's behaviour of a server without a database, with the same rules: the coins are
// counted, and lost when the process ends.
class MemoryLedger : public Ledger {
public:
    // Resets the totals only; accounts and open hands keep whatever the object already holds.
    bool Open(std::string*) override {
        house_ = issued_ = 0;
        return true;
    }
    bool Available() const override { return true; }
    // Pre-increment, so the first id is 1; ids count only within this object.
    int64_t NewHandId() override { return ++handSeq_; }

    void Login(const std::string& name, const LoginTerms& terms, std::function<void(LoginOutcome)> done) override {
        LoginOutcome out;
        out.ok = true;
        const std::string now = UtcNow();
        // try_emplace makes a record only for a new name, and its starting coins count as issued.
        auto [it, created] = accounts_.try_emplace(name);
        AccountRecord& a = it->second;
        if (created) {
            a.name = name;
            a.coins = terms.startingCoins;
            a.firstSeen = now;
            issued_ += terms.startingCoins;
        }
        // Refills only when every condition holds: below the minimum, refills on, below the
        // starting coins, and either never refilled or the interval has passed since this
        // process's last refill. With starting 500000, minimum 1000 and 300 held, 499700 are
        // issued and the account holds 500000.
        if (a.coins < terms.minimum && terms.refillSeconds > 0 && a.coins < terms.startingCoins &&
            (a.lastRefill.empty() || refillMs_[name] + terms.refillSeconds * 1000 <= NowMs())) {
            out.refilled = terms.startingCoins - a.coins;
            issued_ += out.refilled;
            a.coins = terms.startingCoins;
            a.lastRefill = now;
            refillMs_[name] = NowMs();
        }
        // Counted and stamped whether or not a refill happened; out.account is the record after
        // all the changes.
        ++a.logins;
        a.lastSeen = now;
        out.account = a;
        done(out);
    }

    // Only tops up: a bot holding 300000 seated with 500000 gets 200000 issued; one holding 700000
    // keeps it and nothing is issued.
    void SeatBot(const std::string& name, int64_t coins) override {
        auto [it, created] = accounts_.try_emplace(name);
        AccountRecord& a = it->second;
        const std::string now = UtcNow();
        if (created) {
            a.name = name;
            a.bot = true;
            a.firstSeen = now;
        }
        a.lastSeen = now;
        if (a.coins < coins) {
            issued_ += coins - a.coins;
            a.coins = coins;
        }
    }

    // Moves each seat's ante from its account into play; operator[] makes a blank record for a
    // name not yet seen. The hand stays in open_ until Settle or Void.
    void OpenHand(const HandOpening& hand) override {
        for (const std::string& n : hand.accounts) accounts_[n].coins -= hand.ante;
        open_[hand.id] = hand;
    }

    // An id not in open_ answers false and changes nothing.
    void Settle(const HandSettlement& hand, std::function<void(bool)> done) override {
        auto it = open_.find(hand.id);
        if (it == open_.end()) return done(false);
        // Each seat gets its ante back plus its delta. Accounts gain 4×ante plus the sum of the
        // deltas, play loses 4×ante and the house gains the tax, so the totals balance only when
        // the deltas sum to minus the tax. A winner of -1 gives all four seats a loss.
        for (int s = 0; s < 4; ++s) {
            AccountRecord& a = accounts_[it->second.accounts[s]];
            a.coins += it->second.ante + hand.delta[s];
            a.points = hand.points[s];
            a.level = hand.level[s];
            (s == hand.winner ? a.wins : a.losses) += 1;
        }
        house_ += hand.tax;
        open_.erase(it);
        done(true);
    }

    // An unknown id is ignored; otherwise every seat's ante goes back and nothing is issued.
    void Void(int64_t handId) override {
        auto it = open_.find(handId);
        if (it == open_.end()) return;
        for (const std::string& n : it->second.accounts) accounts_[n].coins += it->second.ante;
        open_.erase(it);
    }

    // The reason is not kept here. An unknown name answers not ok with "no_such_account" and 0
    // coins; otherwise the coins count as issued and the new balance is returned.
    void Grant(const std::string& name, int64_t coins, const std::string&,
               std::function<void(GrantOutcome)> done) override {
        auto it = accounts_.find(name);
        if (it == accounts_.end()) return done({false, "no_such_account", 0});
        it->second.coins += coins;
        issued_ += coins;
        done({true, "", it->second.coins});
    }

    // Always ok; a missing account comes back as nullopt rather than a failure.
    void Account(const std::string& name, std::function<void(bool, std::optional<AccountRecord>)> done) override {
        auto it = accounts_.find(name);
        done(true, it == accounts_.end() ? std::nullopt : std::optional<AccountRecord>(it->second));
    }

    // In name order, since std::map is sorted.
    void Accounts(std::function<void(bool, std::vector<std::pair<std::string, int64_t>>)> done) override {
        std::vector<std::pair<std::string, int64_t>> list;
        for (const auto& [name, a] : accounts_) list.emplace_back(name, a.coins);
        done(true, std::move(list));
    }

    // Summed at each call: with two open hands of ante 100, inPlay is 800.
    void Totals(std::function<void(bool, LedgerTotals)> done) override {
        LedgerTotals t;
        t.issued = issued_;
        t.house = house_;
        for (const auto& [name, a] : accounts_) t.accounts += a.coins;
        for (const auto& [id, h] : open_) t.inPlay += 4 * h.ante;
        done(true, t);
    }

    // Holds only what SetAccess put in during this object's life.
    std::map<std::string, AccessRecord> AccessAtOpen() const override { return access_; }
    void SetAccess(const std::string& name, const AccessRecord& record, std::function<void(bool)> done) override {
        access_[name] = record;
        done(true);
    }

    // Empty because every call above has already answered.
    void Drain(int) override {}

private:
    static int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }
    std::map<std::string, AccountRecord> accounts_;
    // Each name's last refill time in milliseconds, kept only in memory.
    std::map<std::string, int64_t> refillMs_;
    // Hands opened but neither settled nor void; their antes are the coins in play.
    std::map<int64_t, HandOpening> open_;
    std::map<std::string, AccessRecord> access_;
    // issued_ grows with starting coins, refills, bot top-ups and grants.
    int64_t house_ = 0, issued_ = 0, handSeq_ = 0;
};

}  // namespace

std::unique_ptr<Ledger> MakeMemoryLedger() { return std::make_unique<MemoryLedger>(); }

}  // namespace sorvik::server
