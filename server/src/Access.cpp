/*
 * Decides whether a name may log in: with no key, with one shared plain key, or with keys and
 * tickets derived from a secret and the account's generation. Ledger records hold each revoked or
 * banned account's generation and ban reason. CheckLogin returns a ticket's first use in FirstUse,
 * and the caller passes it to Visit once the login has a seat.
 */
#include "Access.h"

#include <QString>

#include "protocol/LoginKeys.h"

namespace sorvik::server {

namespace {
// A ticket dated this far ahead of the server's clock is still taken (clocks differ a little).
constexpr int64_t kClockSlackSeconds = 120;
}  // namespace

const AccessRecord* Access::Find(const std::string& name) const {
    auto it = records_.find(name);
    return it == records_.end() ? nullptr : &it->second;
}

// Accounts with no record are at generation 0, so the first Revoke moves them to 1.
int Access::Generation(const std::string& name) const {
    const AccessRecord* r = Find(name);
    return r ? r->generation : 0;
}

// The ban is checked before the key, and with neither a secret nor a plain key any key passes.
std::string Access::CheckKey(const std::string& name, const QByteArray& key) const {
    if (const AccessRecord* r = Find(name); r && !r->banned.empty()) return "banned";
    if (secret_) {
        if (!KeysMatch(key, KeyOf(name))) return "key_mismatch";
    } else if (plainKey_ && !KeysMatch(key, QByteArray::fromStdString(*plainKey_))) {
        return "key_mismatch";
    }
    return {};
}

std::string Access::CheckLogin(const std::string& name, const QByteArray& presented, bool present,
                               int64_t nowSeconds, FirstUse* firstUse) {
    *firstUse = {};
    // Without a secret the game's wire carries the key itself, checked as the lobby checks it.
    if (!secret_) return CheckKey(name, presented);
    if (const AccessRecord* r = Find(name); r && !r->banned.empty()) return "banned";
    if (!LooksLikeTicket(presented)) return "not_a_ticket";  // a key never travels here
    const std::optional<Ticket> t = ReadTicket(*secret_, QString::fromStdString(name), presented);
    if (!t) return "key_mismatch";
    if (t->generation != Generation(name)) return "revoked";
    // With issued = 1000 and the 120-second slack, now = 879 is refused (1000 > 999) and now = 880
    // is taken.
    if (t->issued > nowSeconds + kClockSlackSeconds || nowSeconds >= t->issued + Ticket::kLifeSeconds)
        return "ticket_expired";
    // Seen tickets are dropped once their whole life is over, on every ticket login.
    std::erase_if(visits_, [nowSeconds](const auto& v) { return v.second.endsSeconds <= nowSeconds; });
    const std::string id = t->id.toStdString();
    if (auto v = visits_.find(id); v != visits_.end()) {
        // Its visit goes on only while the account is at the table.
        return present ? std::string() : std::string("ticket_used");
    }
    // A ticket not seen before must start its visit within the shorter first-use window.
    if (nowSeconds >= t->issued + Ticket::kFirstUseSeconds) return "ticket_expired";
    // Remembered as long as the ticket could be used at all.
    *firstUse = {id, t->issued + Ticket::kLifeSeconds};
    return {};
}

void Access::Visit(const FirstUse& first, const std::string& name) {
    // Logins that returned no first use (plain key, open, or a ticket already seen) leave nothing
    // to record.
    if (!first.id.empty()) visits_[first.id] = {name, first.untilSeconds};
}

QByteArray Access::TicketFor(const std::string& name, int64_t nowSeconds) const {
    // Requires a secret: it is dereferenced without a check.
    return sorvik::TicketFor(*secret_, QString::fromStdString(name), Generation(name), nowSeconds);
}

QByteArray Access::KeyOf(const std::string& name) const {
    return secret_ ? KeyFor(*secret_, QString::fromStdString(name), Generation(name)) : QByteArray();
}

AccessRecord Access::Revoke(const std::string& name) {
    // operator[] creates a record for an account not yet in the map; raising its generation
    // changes its key and refuses the old key and tickets.
    AccessRecord& r = records_[name];
    ++r.generation;
    return r;
}

AccessRecord Access::Ban(const std::string& name, const std::string& reason) {
    AccessRecord& r = records_[name];
    // An empty reason is stored as "banned", so a non-empty field always marks a ban.
    r.banned = reason.empty() ? std::string("banned") : reason;
    return r;
}

AccessRecord Access::Unban(const std::string& name) {
    AccessRecord& r = records_[name];
    // The record stays, keeping its generation.
    r.banned.clear();
    return r;
}

}  // namespace sorvik::server
