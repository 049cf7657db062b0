#pragma once
// Who may log in, and with what. Three ways to run:
//   - open: any name, no key (a table on one's own machine);
//   - plain key (--key): every login carries the one key, on the game's wire; for tests and
//     games on a LAN;
//   - issued keys (--secret-file): an account's key (KeyFor under the secret, its generation)
//     is shown only to the lobby interface, over TLS, which gives a session ticket for it; the
//     game's wire carries only tickets. A ticket is good for one visit to a table: its first
//     login within a few minutes of its issue, then that visit's reconnects and take-backs while
//     the account is still at the table; after that it is refused, wherever it was recorded.
// Keys can be revoked per account (a new generation: the old key and its tickets are refused)
// and accounts banned; both are kept in the ledger.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "Ledger.h"

namespace sorvik::server {

class Access {
public:
    Access(std::optional<std::string> plainKey, std::optional<QByteArray> secret)
        : plainKey_(std::move(plainKey)), secret_(std::move(secret)) {}

    bool Tickets() const { return secret_.has_value(); }
    void Load(const std::map<std::string, AccessRecord>& records) { records_ = records; }
    const AccessRecord* Find(const std::string& name) const;

    // The lobby interface's check of a name and its key: empty when good, else why.
    std::string CheckKey(const std::string& name, const QByteArray& key) const;
    // A ticket's first login, kept until the login has a seat.
    struct FirstUse {
        std::string id;  // empty: none
        int64_t untilSeconds = 0;
    };
    // A login on the game's wire, with the key field's text: empty when good, else why.
    // `present`: the account is at a table now (seated, or its seat held for it). A ticket not
    // seen before is given in `firstUse`, for Visit once the login has a seat.
    std::string CheckLogin(const std::string& name, const QByteArray& presented, bool present, int64_t nowSeconds,
                           FirstUse* firstUse);
    // The ticket's visit has begun: from now on it logs in only while its account is at the table.
    void Visit(const FirstUse& first, const std::string& name);
    // A ticket for an account whose key was checked.
    QByteArray TicketFor(const std::string& name, int64_t nowSeconds) const;
    // The account's key as it is now (issued keys only).
    QByteArray KeyOf(const std::string& name) const;

    // The operator's changes; what the ledger is to keep.
    AccessRecord Revoke(const std::string& name);
    AccessRecord Ban(const std::string& name, const std::string& reason);
    AccessRecord Unban(const std::string& name);

    size_t VisitsKept() const { return visits_.size(); }

private:
    int Generation(const std::string& name) const;
    std::optional<std::string> plainKey_;
    std::optional<QByteArray> secret_;
    std::map<std::string, AccessRecord> records_;  // only accounts revoked or banned
    // Tickets seen on the game's wire, until they could be used no more at all.
    struct Seen {
        std::string name;
        int64_t endsSeconds = 0;
    };
    std::unordered_map<std::string, Seen> visits_;
};

}  // namespace sorvik::server
