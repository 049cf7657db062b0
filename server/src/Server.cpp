/*
 * Runs the game server. It accepts TCP links on the game port, cuts the byte stream into fixed
 * 272-byte frames, and routes them by each Connection's phase (AwaitLogin, Seated, Detached,
 * Closing). A login passes key checks, then an asynchronous ledger read, and only then is bound to
 * a table seat. Tables call back into the Server to seat, release, open hands, settle and end. The
 * Server also answers the lobby service (reservations, tickets, account reads) and operator
 * commands from standard input or the control socket. Connections are owned raw in conns_ and
 * deleted with deleteLater; tables are owned in tables_, keyed by their increasing id.
 */
#include "Server.h"

#include <QHostAddress>
#include <QDateTime>
#include <QHostInfo>
#include <QJsonArray>
#include <cstdio>
#include <cstring>
#include <random>

#include "LobbyService.h"
#include "Tls.h"
#include "platform/LinkNetwork.h"
#include "protocol/Gbk.h"
#include "protocol/LoginKeys.h"

namespace sorvik::server {

namespace {
constexpr int64_t kLoginTimeoutMs = 30000;     // a connection must log in within this
constexpr int64_t kDetachedTimeoutMs = 10000;  // a connection left without a table
constexpr qint64 kMaxQueuedBytes = 4 << 20;    // a client that stops reading is dropped
// A connection logs this many invalid frames, then one suppression line, then nothing more; its
// count still rises and is reported at disconnect.
constexpr int kInvalidLogLimit = 20;
constexpr int64_t kLimitLogEveryMs = 10000;  // a flood at the link limits logs one line per this
constexpr int64_t kReservationMs = 60000;    // a reserved seat waits this long for its login
constexpr int kMaxTableName = 16;            // characters of a table's name
constexpr int64_t kRefusalKeptMs = 300000;   // a refused login's reason, for the player's lobby
constexpr int kMostAccountReads = 16;        // account reads for the lobby waiting on the ledger
}  // namespace

// Returns the number after "Field:" in /proc/self/status, for example VmRSS in kB. strtol skips
// the padding spaces. It returns 0 when the file cannot be opened or the field is absent.
long ReadProcStatusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long value = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            value = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Formats into a fixed buffer; snprintf truncates anything past 640 bytes. The hands-per-second
// rate is 0 when no time has passed, to avoid dividing by zero.
std::string RunSummary::Line() const {
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "summary hands=%lld seconds=%.3f hands_per_second=%.1f started=%lld settled=%lld "
                  "abandoned=%lld in_flight=%lld coins_in=%lld coins_out=%lld coins_seated=%lld "
                  "tax=%lld conserved=%d tables=%lld tables_ended_for_coins=%lld "
                  "rss_first_hand_kb=%ld rss_end_kb=%ld hwm_kb=%ld",
                  (long long)hands, seconds, seconds > 0 ? hands / seconds : 0.0, (long long)started,
                  (long long)settled, (long long)abandoned, (long long)inFlight, (long long)coinsIn,
                  (long long)coinsOut, (long long)coinsSeated, (long long)tax, conserved ? 1 : 0, (long long)tables,
                  (long long)endedForCoins, rssFirstKb, rssEndKb, hwmKb);
    return buf;
}

// --- Connection -------------------------------------------------------------------------

Connection::Connection(int id_, QTcpSocket* s, Server& server) : id(id_), socket(s), server_(server) {
    // Parenting the socket to the Connection means deleting the Connection also deletes the
    // socket.
    socket->setParent(this);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this] { server_.OnBytes(this); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { server_.OnDisconnected(this); });
    // An error counts as a disconnect only once the socket is unconnected. OnDisconnected ignores
    // a connection already removed, so a second report does nothing.
    QObject::connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket->state() == QAbstractSocket::UnconnectedState) server_.OnDisconnected(this);
    });
}

void Connection::SendFrame(const PacketFrame& frame) {
    // Frames for a closing or unconnected link are dropped quietly.
    if (phase == Phase::Closing || socket->state() != QAbstractSocket::ConnectedState) return;
    // The frame arrives const, so it is copied before this link's tag is stamped into it.
    PacketFrame f = frame;
    StampTag(f, tag);
    socket->write(reinterpret_cast<const char*>(f.data()), f.size());
    // 4 << 20 is 4194304 bytes of unsent output. Past that the link is marked Closing first, so
    // later sends drop at once, and the abort is queued.
    if (socket->bytesToWrite() > kMaxQueuedBytes) {
        // Never close from inside a send: the caller may be walking a table.
        phase = Phase::Closing;
        server_.CutOff(this);
        QMetaObject::invokeMethod(
            socket, [s = socket] { s->abort(); }, Qt::QueuedConnection);
    }
}

// Closing is set at once, so OnBytes stops handing frames on and SendFrame drops new ones.
// disconnectFromHost still lets the bytes already queued go out, so a refusal reply written just
// before still reaches the client.
void Connection::CloseSoon() {
    phase = Phase::Closing;
    QMetaObject::invokeMethod(
        socket, [s = socket] { s->disconnectFromHost(); }, Qt::QueuedConnection);
}

// --- Server -----------------------------------------------------------------------------

Server::Server(const ServerOptions& options, Scheduler& scheduler, Logger& log)
    : opt_(options),
      sched_(scheduler),
      log_(log),
      access_(options.key, options.secret),
      rng_(options.seed ^ 0xA5A5A5A5ull),
      ledger_(options.database.kind == LedgerLocation::Kind::Memory ? MakeMemoryLedger()
                                                                    : MakeSqlLedger(options.database)),
      accounts_(options.coins) {
    // The listener signals once a batch is pending; OnNewConnection drains all of them.
    QObject::connect(&listener_, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
}

// stopping_ makes any late callback refuse work. Tables go first, while every connection still
// exists for them to release.
Server::~Server() {
    stopping_ = true;
    tables_.clear();
    // Taken out first: closing a socket can report the disconnect at once.
    std::map<int, Connection*> conns;
    // Swapped out before aborting, so an OnDisconnected fired by the abort finds nothing in conns_
    // and does not remove or delete the connection a second time.
    conns.swap(conns_);
    for (auto& [id, c] : conns) {
        if (c->timer) sched_.Cancel(c->timer);
        // Cutting the socket's signals to the Connection before aborting keeps the deleted
        // Connection from being called back.
        c->socket->disconnect(c);
        c->socket->abort();
        delete c;
    }
}

// fast mode zeroes every pause except the turn time. Otherwise, with startSeconds 5, the first
// hand starts after 5000 ms and each later one after 10000 ms.
TableOptions Server::TableOptionsFor(int bots) const {
    TableOptions t;
    t.bots = bots;
    t.maxBots = opt_.bots;
    t.thinkMs = opt_.fast ? 0 : opt_.thinkMs;
    t.readyMs = opt_.fast ? 0 : opt_.readyMs;
    t.dealMs = opt_.fast ? 0 : opt_.dealMs;
    t.firstStartMs = opt_.fast ? 0 : opt_.startSeconds * 1000;
    t.nextStartMs = opt_.fast ? 0 : 2 * opt_.startSeconds * 1000;
    t.turnMs = opt_.turnSeconds * 1000;
    t.botCoins = opt_.coins;
    t.verbose = !opt_.fast;
    return t;
}

// Order matters. The ledger opens first, because access rules are loaded from it. The game port
// comes next, since the lobby's default port is derived from it. Bot tables are created last, once
// everything is listening.
bool Server::Listen() {
    std::string why;
    if (!ledger_->Open(&why)) {
        log_.Event("ledger_failed", {{"database", opt_.database.Describe()}, {"why", why}});
        return false;
    }
    log_.Event("ledger_open", {{"database", opt_.database.Describe()}});
    access_.Load(ledger_->AccessAtOpen());
    ledger_->onAvailability = [this](bool available, const std::string& note) {
        if (available)
            log_.Event("ledger_available", {{"note", note.empty() ? std::string("logins taken again") : note}});
        else
            log_.Event("ledger_unavailable", {{"why", note}, {"logins", "refused"}, {"hands", "void"}});
    };
    const QHostAddress address(opt_.listen);
    if (opt_.port != 0) {
        if (!listener_.listen(address, quint16(opt_.port))) {
            log_.Event("listen_failed", {{"port", opt_.port}, {"error", listener_.errorString().toStdString()}});
            return false;
        }
        port_ = opt_.port;
    } else {
        // The random port comes from random_device, not from the seed, so runs with the same seed
        // can still get different ports.
        std::random_device rd;
        Rng pick(uint64_t(rd()) << 32 | rd());
        for (int attempt = 0; attempt < 200 && !port_; ++attempt) {
            // Tries up to 200 ports drawn from 20000..32767, a span of 12768 ports. port_ stays 0
            // until one listen succeeds.
            const int p = 20000 + int(pick.Below(32767 - 20000 + 1));
            if (listener_.listen(address, quint16(p))) port_ = p;
        }
        if (!port_) {
            log_.Event("listen_failed", {{"port", "auto"}});
            return false;
        }
    }
    log_.Event("listening", {{"host", address.toString().toStdString()},
                             {"port", port_},
                             {"bots", opt_.bots},
                             {"fast", opt_.fast},
                             {"seed", opt_.seed},
                             {"keys", opt_.secret ? "issued"
                                      : opt_.key  ? "fixed"
                                                  : "any"}});
    // -2 disables the lobby. -1 asks for the game port plus one when that port was given, for
    // example 4000 gives 4001; with an automatic game port it asks for 0.
    if (opt_.lobbyPort != -2) {
        lobby_ = std::make_unique<LobbyService>(*this);
        // TLS is used whenever keys are issued from a secret or a certificate was named. A failure
        // to load or make the identity fails the whole start.
        if (opt_.secret || !opt_.tlsCertificate.isEmpty()) {
            // Keys are shown only over TLS: the lobby interface of issued keys has it always.
            TlsIdentity tls;
            if (!LoadOrMakeTlsIdentity(opt_.tlsCertificate, opt_.tlsKey, &tls, &why)) {
                log_.Event("tls_failed", {{"why", why}});
                return false;
            }
            lobby_->UseTls(tls);
            tlsFingerprint_ = tls.fingerprint;
            log_.Event("tls", {{"certificate", opt_.tlsCertificate.toStdString()},
                               {"fingerprint", tls.fingerprint.toStdString()},
                               {"made", tls.made}});
        }
        const int wanted = opt_.lobbyPort == -1 ? (opt_.port != 0 ? port_ + 1 : 0) : opt_.lobbyPort;
        lobbyPort_ = lobby_->Listen(address, wanted);
        if (!lobbyPort_) {
            log_.Event("listen_failed", {{"what", "lobby"}, {"port", wanted}});
            return false;
        }
        log_.Event("lobby_listening", {{"host", address.toString().toStdString()},
                                       {"port", lobbyPort_},
                                       {"tls", !tlsFingerprint_.isEmpty()}});
    }
    // Four bots or more means a server of bot tables only. tables of them open at once, and
    // TableEnded replaces each one that ends.
    if (opt_.bots >= 4)
        for (int i = 0; i < opt_.tables; ++i) NewTable(4);
    return true;
}

Table* Server::NewTable(int bots) {
    const int id = nextTableId_++;
    // Each table gets its own generator seed: the run's seed XORed with a multiple of the table
    // id, so tables differ but a run repeats.
    auto table = std::make_unique<Table>(id, opt_.rules, TableOptionsFor(bots), sched_, log_, *this,
                                         opt_.seed ^ (0x9E3779B97F4A7C15ull * uint64_t(id)));
    Table* t = table.get();
    // Inserted before Open, so any callback the table makes while opening can already find it
    // through FindTable.
    tables_.emplace(id, std::move(table));
    t->Open();
    return t;
}

Table* Server::FindTable(int id) {
    auto it = tables_.find(id);
    // A closed table still in the map is treated as absent.
    return it == tables_.end() || it->second->State() == TableState::Closed ? nullptr : it->second.get();
}

Table* Server::TableForPerson() {
    // People sit with people: the table with the most of them that has room, the oldest
    // among equals.
    Table* best = nullptr;
    // Only unnamed tables with room qualify. The strict > keeps the first of equals, and since the
    // map is ordered by id that is the lowest, oldest id. Returns nullptr when none has room.
    for (auto& [id, t] : tables_)
        if (t->Name().empty() && t->HasRoom() && (!best || t->People() > best->People())) best = t.get();
    return best;
}

Table* Server::TableNamed(const std::string& name) {
    for (auto& [id, t] : tables_)
        if (t->State() != TableState::Closed && t->Name() == name) return t.get();
    return nullptr;
}

QJsonObject Server::TableList() const {
    QJsonArray list;
    for (const auto& [id, t] : tables_) {
        // Tables of four bots are not offered to people, so the list leaves them out. people holds
        // the human account names only.
        if (t->State() == TableState::Closed || t->Bots() == 4) continue;
        QJsonArray people;
        for (int s = 0; s < 4; ++s)
            if (const Profile* p = t->SeatProfile(s); p && !p->bot) people.append(QString::fromStdString(p->account));
        list.append(QJsonObject{{"id", id},
                                {"name", QString::fromStdString(t->Name())},
                                {"state", QString::fromLatin1(TableStateName(t->State()))},
                                {"people", people},
                                {"bots", t->Bots()},
                                {"hands", qint64(t->HandsSettled())},
                                {"free", t->FreeSeats()}});
    }
    return QJsonObject{{"tables", list}};
}

// The name and the key of a lobby request, checked as a login frame's would be: the account's
// name, or the refusal (status and reason).
Server::Caller Server::CheckCaller(const QString& name, const QString& key) const {
    // The lobby's name and key are run through the same frame encoder and ParseLogin as a real
    // login, so both paths accept and refuse the same names.
    auto refuse = [](int status, const char* why) { return Caller{{}, status, why}; };
    const QByteArray nameBytes = name.toLatin1(), keyBytes = key.toLatin1();
    // The name may have up to 16 bytes and the key up to 200. The key must survive a Latin-1 round
    // trip unchanged, which rejects any character outside Latin-1.
    if (nameBytes.size() > 16 || keyBytes.size() > 200 || QString::fromLatin1(keyBytes) != key)
        return refuse(400, "fields");
    protocol::Login asked;
    asked.name = QString::fromLatin1(nameBytes);
    asked.key = keyBytes;
    const std::optional<PacketFrame> login = asked.Encode();
    if (!login) return refuse(400, "name_not_printable");  // a character of more than one byte
    const LoginRequest req = ParseLogin(*login, std::nullopt);
    if (!req.valid) return refuse(400, req.problem.c_str());
    // The "bot-" prefix is kept for the accounts MakeBotProfile builds.
    if (req.name.rfind("bot-", 0) == 0) return refuse(400, "reserved_name");
    // A non-empty answer from CheckKey is the refusal reason, sent back with 403.
    if (const std::string why = access_.CheckKey(req.name, keyBytes); !why.empty())
        return Caller{{}, 403, why};
    if (kicked_.count(req.name)) return refuse(403, "kicked");
    return Caller{req.name, 200, {}};
}

Server::Reservation Server::Reserve(const QString& name, const QString& key, const TableChoice& table) {
    auto refuse = [&](int status, const std::string& why) {
        log_.Event("reservation_refused", {{"name", name.toStdString()}, {"why", why}});
        return Reservation{status, QJsonObject{{"error", QString::fromStdString(why)}}};
    };
    // Refuses when the server is stopping, runs bot tables only, or was started with the refuse
    // option set.
    if (stopping_ || opt_.bots >= 4 || opt_.refuse) return refuse(503, "no_people");
    const Caller caller = CheckCaller(name, key);
    if (caller.status != 200) return refuse(caller.status, caller.why);
    std::string tableName;
    const Table* t = nullptr;
    if (table.id > 0) {
        // A table from the list, by its number: it must still be open to people.
        t = FindTable(table.id);
        if (!t || t->State() == TableState::Closed || t->Bots() == 4) return refuse(404, "no_such_table");
        // An unnamed table is reserved under "#" and its id, for example "#7", for the reply. The
        // login itself goes by the id stored below.
        tableName = t->Name().empty() ? "#" + std::to_string(t->Id()) : t->Name();
    } else {
        const QString trimmed = table.name.trimmed();
        // The name is trimmed and must be 1..16 letters, digits, '-' or '_'; "  my_table " becomes
        // "my_table". A name with no table yet is allowed, and LoggedIn opens that table later.
        bool plain = !trimmed.isEmpty() && trimmed.size() <= kMaxTableName;
        for (const QChar ch : trimmed) plain &= ch.isLetterOrNumber() || ch == u'-' || ch == u'_';
        if (!plain) return refuse(400, "table_name");
        tableName = trimmed.toStdString();
        t = TableNamed(tableName);
    }
    if (t && !t->HasRoom()) return refuse(409, "full");
    // Reservations last a minute: the old ones go, and there are never more than one per link
    // the server can hold, so names made up by the thousand cannot fill its memory.
    const int64_t now = sched_.NowMs();
    std::erase_if(reserved_, [now](const auto& r) { return r.second.untilMs < now; });
    // A name that already holds a reservation may renew it even at the bound; only new names are
    // refused.
    if (!reserved_.count(caller.name) && int64_t(reserved_.size()) >= opt_.maxConnections) return refuse(503, "busy");
    // One reservation per name; a new request replaces the old one and restarts its minute.
    reserved_[caller.name] = {tableName, t ? t->Id() : 0, now + kReservationMs};
    log_.Event("reserved", {{"name", caller.name}, {"table_name", tableName}});
    return {200, QJsonObject{{"table", QString::fromStdString(tableName)},
                             {"people", t ? t->People() : 0},
                             {"seconds", int(kReservationMs / 1000)}}};
}

Server::Reservation Server::TicketOf(const QString& name, const QString& key) {
    // Without tickets enabled in the access rules, the call answers 404 before looking at the
    // caller.
    if (!access_.Tickets()) return {404, QJsonObject{{"error", "no_tickets"}}};
    const Caller caller = CheckCaller(name, key);
    if (caller.status != 200) {
        log_.Event("ticket_refused", {{"name", name.toStdString()}, {"why", caller.why}});
        return {caller.status, QJsonObject{{"error", QString::fromStdString(caller.why)}}};
    }
    log_.Event("ticket", {{"name", caller.name}});
    return {200, QJsonObject{{"ticket", QString::fromLatin1(access_.TicketFor(caller.name,
                                                                               QDateTime::currentSecsSinceEpoch()))},
                             {"seconds", int(Ticket::kFirstUseSeconds)}}};
}

// done is called exactly once on every path: directly on a refusal, otherwise from the ledger's
// callback.
void Server::AccountOf(const QString& name, const QString& key, std::function<void(Reservation)> done) {
    const Caller caller = CheckCaller(name, key);
    if (caller.status != 200) {
        log_.Event("account_refused", {{"name", name.toStdString()}, {"why", caller.why}});
        return done({caller.status, QJsonObject{{"error", QString::fromStdString(caller.why)}}});
    }
    // One read in the ledger at a time per name, and a few for everyone: a lobby asking in a
    // loop cannot queue database work.
    if (accountReads_.count(caller.name) || int(accountReads_.size()) >= kMostAccountReads)
        return done({503, QJsonObject{{"error", "busy"}}});
    QJsonObject refusal;
    // A stored refusal is shown only while it is younger than kRefusalKeptMs, with its age in
    // whole seconds.
    if (auto r = refusals_.find(caller.name); r != refusals_.end() && r->second.atMs + kRefusalKeptMs >= sched_.NowMs())
        refusal = QJsonObject{{"why", QString::fromStdString(r->second.why)},
                              {"seconds_ago", int((sched_.NowMs() - r->second.atMs) / 1000)}};
    // Where the name sits now, if anywhere.
    QJsonObject seat;
    // If the name were at more than one open table, the last one in id order would be reported.
    for (const auto& [id, t] : tables_)
        if (t->State() != TableState::Closed && t->HasAccount(caller.name))
            seat = QJsonObject{{"table", id}, {"held", t->HeldSeatOf(caller.name) >= 0}};
    // The name is marked before the read and cleared first thing in the callback, so a failed read
    // also frees the slot.
    accountReads_.insert(caller.name);
    ledger_->Account(caller.name, [this, name = caller.name, refusal, seat, done = std::move(done)](
                                      bool ok, std::optional<AccountRecord> account) {
        accountReads_.erase(name);
        if (!ok) return done({503, QJsonObject{{"error", "ledger_unavailable"}}});
        QJsonObject body{{"name", QString::fromStdString(name)}};
        if (account) {
            body.insert("coins", qint64(account->coins));
            body.insert("wins", qint64(account->wins));
            body.insert("losses", qint64(account->losses));
            body.insert("level", account->level);
            body.insert("logins", qint64(account->logins));
            body.insert("since", QString::fromStdString(account->firstSeen));
        } else {
            // Not seen yet: what the first login will give.
            body.insert("coins", qint64(opt_.coins));
            body.insert("new", true);
        }
        if (!refusal.isEmpty()) body.insert("last_refusal", refusal);
        if (!seat.isEmpty()) body.insert("seat", seat);
        done({200, body});
    });
}

uint16_t Server::NewTag() {
    // Draws a tag, nonzero when Below returns less than its bound, and draws again until no live
    // connection uses it.
    for (;;) {
        const uint16_t tag = uint16_t(1 + rng_.Below(0xFFFF));
        bool used = false;
        for (auto& [id, c] : conns_) used |= c->tag == tag;
        if (!used) return tag;
    }
}

Connection* Server::ConnectionOf(const std::string& name) {
    for (auto& [id, c] : conns_)
        if (c->name == name && c->phase == Connection::Phase::Seated) return c;
    return nullptr;
}

void Server::OnNewConnection() {
    while (QTcpSocket* s = listener_.nextPendingConnection()) {
        // While stopping, pending links are aborted rather than left in the queue.
        if (stopping_) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Every link is taken from the queue, so a flood fills neither the queue nor the open
        // files. Over a limit, the oldest link still waiting for its login makes room, so links
        // that never log in cannot keep a player out; when every counted link has logged in,
        // the new one is closed at once.
        if (const char* why = MakeRoom(s->peerAddress())) {
            ++refusedLinks_;
            NoteLimit("refused", why);
            s->abort();
            s->deleteLater();
            continue;
        }
        Accept(s);
    }
}

const char* Server::MakeRoom(const QHostAddress& from) {
    // Only a link still waiting for its login can make room, and never one whose login has
    // arrived (its account is being read). In the order the links came.
    auto waiting = [](const Connection* c) { return c->phase == Connection::Phase::AwaitLogin && !c->loginPending; };
    int fromAddress = 0;
    // Counts the existing links from the same address. conns_ is ordered by id, so the first
    // waiting match below is the oldest link.
    for (const auto& [id, c] : conns_) fromAddress += c->socket->peerAddress().isEqual(from) ? 1 : 0;
    // Example: with maxPerAddress 4 and four links from one address, the oldest still awaiting its
    // login is closed and the new link accepted. If all four have logged in, the new link is
    // refused.
    if (fromAddress >= opt_.maxPerAddress) {
        Connection* oldest = nullptr;
        for (auto& [id, c] : conns_)
            if (waiting(c) && c->socket->peerAddress().isEqual(from)) {
                oldest = c;
                break;
            }
        if (!oldest) return "too_many_links_from_address";
        Evict(oldest, "too_many_links_from_address");
    }
    // The per-address eviction above may already have brought the total under the limit, in which
    // case this step is skipped.
    if (int64_t(conns_.size()) >= opt_.maxConnections) {
        // The network holding the most waiting links gives its oldest up: a flood from many
        // addresses of one network cannot push out the logins of everyone else.
        std::map<QByteArray, std::pair<int, Connection*>> byNetwork;  // waiting links, the oldest
        for (auto& [id, c] : conns_) {
            if (!waiting(c)) continue;
            // Counts waiting links per network and remembers the first one seen, which is the
            // oldest since conns_ iterates by id.
            auto& [count, oldest] = byNetwork[c->network];
            if (++count == 1) oldest = c;
        }
        const std::pair<int, Connection*>* most = nullptr;
        for (const auto& [network, entry] : byNetwork)
            if (!most || entry.first > most->first) most = &entry;
        if (!most) return "too_many_links";
        Evict(most->second, "too_many_links");
    }
    return nullptr;
}

void Server::Evict(Connection* c, const char* why) {
    ++evictedLinks_;
    NoteLimit("closed_a_waiting_link", why);
    // Signals are cut before aborting, so OnDisconnected does not also run for this link.
    c->socket->disconnect(c);
    c->socket->abort();
    RemoveConnection(c);
}

void Server::NoteLimit(const char* action, const char* why) {
    const int64_t now = sched_.NowMs();
    // At most one line per kLimitLogEveryMs; a negative limitLoggedMs_ means nothing has been
    // logged yet. The counters keep rising between lines, so each line reports the totals.
    if (limitLoggedMs_ >= 0 && now - limitLoggedMs_ < kLimitLogEveryMs) return;
    limitLoggedMs_ = now;
    log_.Event("link_limit", {{"action", action},
                              {"why", why},
                              {"links", int64_t(conns_.size())},
                              {"refused_links", refusedLinks_},
                              {"closed_waiting_links", evictedLinks_}});
}

Connection* Server::Accept(QTcpSocket* s) {
    auto* c = new Connection(nextConnId_++, s, *this);
    // Links are grouped by this network key for MakeRoom's eviction by network.
    c->network = NetworkOf(s->peerAddress());
    conns_.emplace(c->id, c);
    Summarised(connectLines_, "connect", [&] {
        log_.Event("connect", {{"conn", c->id},
                               {"peer", s->peerAddress().toString().toStdString()},
                               {"peer_port", int(s->peerPort())}});
    });
    ArmConnectionTimer(c, kLoginTimeoutMs);
    // Bytes that arrived before the readyRead connection was made would otherwise wait for the
    // next signal, so they are read now.
    if (s->bytesAvailable()) OnBytes(c);
    return c;
}

void Server::ArmConnectionTimer(Connection* c, int64_t ms) {
    if (c->timer) sched_.Cancel(c->timer);
    const int id = c->id;
    // The lambda holds the id, not the pointer, and looks the connection up again, so a timer
    // outliving its connection does nothing.
    c->timer = sched_.After(ms, [this, id] {
        auto it = conns_.find(id);
        if (it == conns_.end()) return;
        Connection* conn = it->second;
        conn->timer = 0;
        // A link that got seated in the meantime is left alone; only one still logging in or left
        // without a table is closed.
        if (conn->phase == Connection::Phase::AwaitLogin || conn->phase == Connection::Phase::Detached) {
            log_.Event("timeout",
                       {{"conn", id}, {"phase", conn->phase == Connection::Phase::AwaitLogin ? "login" : "no_table"}});
            conn->CloseSoon();
        }
    });
}

void Server::OnBytes(Connection* c) {
    char buf[4096];
    // Reads in 4096-byte chunks until nothing is left or the connection starts closing.
    while (c->phase != Connection::Phase::Closing && c->socket->bytesAvailable() > 0) {
        const qint64 n = c->socket->read(buf, sizeof buf);
        if (n <= 0) break;
        Receive(c, buf, n);
    }
    // After closing starts, the rest of the input is read and dropped so it does not pile up in
    // the socket.
    if (c->phase == Connection::Phase::Closing) c->socket->readAll();
}

void Server::Receive(Connection* c, const char* data, qint64 n) {
    for (qint64 i = 0; i < n && c->phase != Connection::Phase::Closing;) {
        // Frames are always 272 bytes, and partial carries a frame across reads. For example, 4096
        // bytes with fill 0 give 15 frames (4080 bytes) and leave 16 bytes waiting for the next
        // read.
        const qint64 take = std::min<qint64>(n - i, 272 - c->fill);
        std::memcpy(c->partial.data() + c->fill, data + i, size_t(take));
        c->fill += int(take);
        i += take;
        if (c->fill == 272) {
            // fill is reset before HandleFrame, which may close the link and end the loop.
            c->fill = 0;
            PacketFrame f;
            std::memcpy(f.data(), c->partial.data(), 272);
            HandleFrame(c, f);
        }
    }
}

void Server::CutOff(Connection* c) {
    log_.Event("cut_off",
               {{"conn", c->id}, {"name", c->name}, {"reason", "not_reading"}, {"queued", c->socket->bytesToWrite()}});
}

void Server::OnDisconnected(Connection* c) {
    auto it = conns_.find(c->id);
    // The id must still map to this same object; a stale or repeated report is ignored.
    if (it == conns_.end() || it->second != c) return;
    const auto line = [&] {
        log_.Event("disconnect", {{"conn", c->id}, {"name", c->name}, {"invalid_frames", c->invalidCount}});
    };
    // Links that never logged in go through the flood summary, so a storm of them does not flood
    // the log. A named player's disconnect is always written.
    if (c->name.empty())
        Summarised(unnamedEndLines_, "disconnect", line);
    else
        line();
    RemoveConnection(c);
}

void Server::Summarised(FloodSummary& lines, const char* of, const std::function<void()>& write) {
    // When Take lets the line through, it is written. The callback Take runs schedules one summary
    // at endMs. lines is captured by reference, so it must outlive that scheduled call.
    if (lines.Take(sched_.NowMs(), [&](int64_t endMs) {
            sched_.After(std::max<int64_t>(0, endMs - sched_.NowMs()),
                         [this, &lines, of] { WriteSummary(log_, of, lines, sched_.NowMs()); });
        }))
        write();
}

void Server::RemoveConnection(Connection* c) {
    // No table keeps sending to a connection that is gone, whatever its phase: one cut off
    // for not reading is still seated. Its seat is held during a hand, given up otherwise.
    if (c->tableId >= 0)
        if (Table* t = FindTable(c->tableId)) {
            // A connection with a table but no seat is still waiting to be seated there, so it is
            // withdrawn from the arrivals instead.
            if (c->seat < 0)
                t->DropArrival(c);
            else
                t->OnLinkLost(c->seat, c);
        }
    c->tableId = -1;
    c->phase = Connection::Phase::Closing;
    if (c->timer) sched_.Cancel(c->timer);
    c->timer = 0;
    // Removed from conns_ before deletion, so timers and OnDisconnected find nothing. deleteLater
    // lets this run from inside the connection's own signal handlers.
    conns_.erase(c->id);
    c->socket->disconnect(c);
    c->deleteLater();
}

void Server::Invalid(Connection* c, const char* why, const PacketFrame& f) {
    ++c->invalidCount;
    // Counts every invalid frame but logs at most kInvalidLogLimit of them, then exactly one
    // suppression line.
    if (c->invalidLogged < kInvalidLogLimit) {
        ++c->invalidLogged;
        log_.Event("invalid", {{"conn", c->id}, {"why", why}, {"type", int(TypeOf(f))}});
    } else if (c->invalidLogged == kInvalidLogLimit) {
        ++c->invalidLogged;
        log_.Event("invalid_suppressed", {{"conn", c->id}, {"after", kInvalidLogLimit}});
    }
}

void Server::HandleFrame(Connection* c, const PacketFrame& f) {
    const uint8_t type = TypeOf(f);
    // Keep-alives are ignored in every phase, even before login.
    if (type == msg::KeepAlive) return;
    // Decided before the phase switch, because a Detached link may also ask to leave.
    const bool leaving =
        type == msg::ReadyOrLeave && protocol::ReadyOrLeave::Decode(f)->choice == protocol::ReadyOrLeave::Leave;
    // A frame of type 0 made only of zero bytes is ignored silently; any other type-0 frame is
    // logged as garbage.
    if (type == 0) {
        bool zero = true;
        for (uint8_t b : f) zero &= b == 0;
        if (!zero) Invalid(c, "garbage", f);
        return;
    }
    switch (c->phase) {
        case Connection::Phase::AwaitLogin:
            if (type == msg::Login)
                HandleLogin(c, f);
            else
                Invalid(c, "before_login", f);
            return;
        case Connection::Phase::Detached:
            if (leaving) {
                log_.Event("leave", {{"conn", c->id}, {"name", c->name}, {"why", "after_table_end"}});
                c->CloseSoon();
            } else {
                Invalid(c, "no_table", f);
            }
            return;
        case Connection::Phase::Closing: return;
        case Connection::Phase::Seated: break;
    }
    Table* t = FindTable(c->tableId);
    if (!t) {
        Invalid(c, "no_table", f);
        return;
    }
    switch (type) {
        case msg::PlayerAction:
        case msg::Chat: t->OnFrame(c->seat, f); return;
        case msg::ReadyOrLeave:
            // Closing is set before Leave. SeatReleased only detaches a Seated link, so this keeps
            // the leaving link from becoming Detached and getting a timer.
            if (leaving) {
                c->phase = Connection::Phase::Closing;
                if (c->seat < 0)
                    t->DropArrival(c);
                else
                    t->Leave(c->seat, "leave");
                c->CloseSoon();
            } else {
                t->OnFrame(c->seat, f);
            }
            return;
        case msg::Login: Invalid(c, "second_login", f); return;
        default: Invalid(c, "unknown_type", f);
    }
}

void Server::Refuse(Connection* c, uint8_t result, const char* why, const std::string& name) {
    const std::string peer = c->socket->peerAddress().toString().toStdString();
    // Only a refusal that carries a name is remembered for that account's lobby; a nameless one is
    // only logged.
    if (name.empty()) {
        log_.Event("login_refused", {{"conn", c->id}, {"result", int(result)}, {"why", why}, {"peer", peer}});
    } else {
        log_.Event("login_refused",
                   {{"conn", c->id}, {"name", name}, {"result", int(result)}, {"why", why}, {"peer", peer}});
        NoteRefusal(name, why);
    }
    // The reply frame is written before CloseSoon, and the disconnect waits for queued bytes, so
    // the client receives the result code.
    c->SendFrame(LoginReplyFrame(result, {}));
    c->CloseSoon();
}

void Server::NoteRefusal(const std::string& name, const std::string& why) {
    // Kept a few minutes, for the player's lobby to say why; bounded like the reservations.
    const int64_t now = sched_.NowMs();
    // Expired refusals are dropped first. When the map is full, a new name's refusal is not
    // stored; an existing name's refusal is replaced.
    std::erase_if(refusals_, [now](const auto& r) { return r.second.atMs + kRefusalKeptMs < now; });
    if (!refusals_.count(name) && int64_t(refusals_.size()) >= opt_.maxConnections) return;
    refusals_[name] = {why, now};
}

void Server::HandleLogin(Connection* c, const PacketFrame& f) {
    // A second login frame while the ledger read is under way is invalid, not a new attempt.
    if (c->loginPending) return Invalid(c, "second_login", f);
    const LoginRequest req = ParseLogin(f, std::nullopt);
    // The refuse option 2 or 3 turns every login away with that number as the result code.
    if (opt_.refuse == 2 || opt_.refuse == 3) return Refuse(c, uint8_t(opt_.refuse), "refuse_option");
    if (!req.valid) return Refuse(c, 3, req.problem.c_str());
    if (req.name.rfind("bot-", 0) == 0) return Refuse(c, 3, "reserved_name");
    {
        // The name counts as present if its login is pending or it sits at any open table;
        // CheckLogin is given this.
        bool present = pendingLogins_.count(req.name) > 0;
        for (auto& [id, t] : tables_) present |= t->State() != TableState::Closed && t->HasAccount(req.name);
        const std::string why = access_.CheckLogin(req.name, req.presented, present,
                                                   QDateTime::currentSecsSinceEpoch(), &c->firstTicketUse);
        // The name is the account's only once its key or ticket was good.
        if (why == "key_mismatch" || why == "not_a_ticket") return Refuse(c, 3, why.c_str());
        if (!why.empty()) return Refuse(c, 3, why.c_str(), req.name);
    }
    if (kicked_.count(req.name)) return Refuse(c, 3, "kicked", req.name);

    if (req.reconnectMark) {
        for (auto& [id, t] : tables_) {
            if (t->State() == TableState::Closed) continue;
            // A held seat matched by both name and tag is given straight back. No ledger read and
            // no login reply are needed here.
            const int seat = t->HeldSeat(req.name, req.tag);
            if (seat < 0) continue;
            Bind(c, req.name, req.tag, t->Id(), seat);
            log_.Event(
                "login",
                {{"conn", c->id}, {"name", req.name}, {"kind", "reconnect"}, {"table", t->Id()}, {"seat", seat},
                 {"peer", c->socket->peerAddress().toString().toStdString()}});
            t->Reconnect(seat, c);
            return;
        }
        // A seat of this name may be held with another tag: a wrong guess counts against it.
        bool held = false;
        for (auto& [id, t] : tables_)
            if (t->State() != TableState::Closed) held |= t->WrongTag(req.name);
        if (!held) {
            // No seat to come back to (the server was started again, or the hold ran out):
            // the client is told so, rather than seated somewhere new with the old hand.
            log_.Event("reconnect_refused", {{"conn", c->id}, {"name", req.name}, {"why", "no_held_seat"}});
            c->SendFrame(ReconnectReplyFrame(false));
            c->CloseSoon();
            return;
        }
        log_.Event("wrong_reconnect_tag", {{"conn", c->id}, {"name", req.name}});
    } else {
        // A fresh login for a held seat: the player's client was started again. The new link
        // takes the seat back.
        for (auto& [id, t] : tables_) {
            if (t->State() == TableState::Closed) continue;
            const int seat = t->HeldSeatOf(req.name);
            if (seat < 0) continue;
            // The restarted client gets a new tag and an immediate login reply, then takes over
            // the seat, skipping the ledger read.
            Bind(c, req.name, NewTag(), t->Id(), seat);
            log_.Event(
                "login",
                {{"conn", c->id}, {"name", req.name}, {"kind", "take_back"}, {"table", t->Id()}, {"seat", seat},
                 {"peer", c->socket->peerAddress().toString().toStdString()}});
            c->SendFrame(LoginReplyFrame(1, opt_.newsUrl));
            t->TakeOver(seat, c, c->tag);
            return;
        }
    }

    // A name already at a table, or seated on another link, is refused before any ledger work.
    for (auto& [id, t] : tables_)
        if (t->State() != TableState::Closed && t->HasAccount(req.name)) return Refuse(c, 3, "name_in_use", req.name);
    for (auto& [id, other] : conns_)
        if (other != c && other->name == req.name && other->phase == Connection::Phase::Seated)
            return Refuse(c, 3, "name_in_use", req.name);

    if (stopping_) return Refuse(c, 2, "stopping", req.name);
    if (!ledger_->Available()) return Refuse(c, 2, "ledger_unavailable", req.name);
    // Checked last, once the cheap checks have passed; the insert below then blocks a second login
    // for the name until LoggedIn.
    if (pendingLogins_.count(req.name)) return Refuse(c, 3, "name_in_use", req.name);
    // The account comes from the ledger; the seat is found when it is there.
    pendingLogins_.insert(req.name);
    c->loginPending = true;
    // Default rules give a reserve of (500 + 2*100) * 100 = 70000 coins.
    const LoginTerms terms{opt_.coins, ReserveCoins(opt_.rules), opt_.refillSeconds};
    // The callback captures the connection id, not the pointer, so LoggedIn can tell if the link
    // has gone while the ledger worked.
    ledger_->Login(req.name, terms,
                   [this, id = c->id, name = req.name](const LoginOutcome& out) { LoggedIn(id, name, out); });
}

void Server::LoggedIn(int connId, const std::string& name, const LoginOutcome& out) {
    // Cleared first on every path, so a failed or abandoned login does not block the name.
    pendingLogins_.erase(name);
    auto it = conns_.find(connId);
    if (it == conns_.end()) return;
    Connection* c = it->second;
    c->loginPending = false;
    // A link that timed out or closed during the read is left as it is.
    if (c->phase != Connection::Phase::AwaitLogin) return;
    if (!out.ok) return Refuse(c, 2, "ledger_unavailable", name);
    if (stopping_) return Refuse(c, 2, "stopping", name);
    if (kicked_.count(name)) return Refuse(c, 3, "kicked", name);
    if (out.refilled > 0)
        log_.Event("refill", {{"name", name}, {"coins", out.refilled}, {"every_s", opt_.refillSeconds}});
    // The same reserve as in HandleLogin's terms. An account still short after any refill is
    // refused with result 2.
    if (out.account.coins < ReserveCoins(opt_.rules)) {
        log_.Event("short_of_coins",
                   {{"name", name}, {"coins", out.account.coins}, {"needs", ReserveCoins(opt_.rules)}});
        return Refuse(c, 2, "not_enough_coins", name);
    }
    Table* t = nullptr;
    if (auto r = reserved_.find(name); r != reserved_.end()) {
        // Friends meet at the table they named; it opens with the first of them.
        const Reserved wanted = r->second;
        // A reservation is used up by the login, even when it has expired and is not honoured.
        reserved_.erase(r);
        if (wanted.untilMs >= sched_.NowMs()) {
            t = wanted.tableId > 0 ? FindTable(wanted.tableId) : TableNamed(wanted.table);
            if (t && t->State() == TableState::Closed) t = nullptr;
            // A table chosen by id that is gone refuses the login rather than seating the player
            // somewhere else.
            if (!t && wanted.tableId > 0) return Refuse(c, 2, "table_gone", name);
            if (!t) {
                // The first of the friends to log in creates the named table, with at most three
                // bots so one seat is free.
                t = NewTable(std::min(opt_.bots, 3));
                t->SetName(wanted.table);
            }
            if (!t->HasRoom()) return Refuse(c, 2, "table_full", name);
        }
    }
    if (!t) t = TableForPerson();
    // On an all-bot server no table is created for people, so the login ends as no_seat.
    if (!t && opt_.bots < 4) t = NewTable(std::min(opt_.bots, 3));
    if (!t) return Refuse(c, 2, "no_seat", name);

    Profile& account = accounts_.Load(out.account);
    // Bound with seat -1; the real seat comes from SeatHuman or, later, SeatAssigned.
    Bind(c, name, NewTag(), t->Id(), -1);
    log_.Event("login", {{"conn", c->id},
                         {"name", name},
                         {"kind", "login"},
                         {"table", t->Id()},
                         {"table_name", t->Name()},
                         {"coins", account.coins},
                         {"peer", c->socket->peerAddress().toString().toStdString()}});
    // The login reply is written before the table is told, so it precedes any frame the table
    // sends on the same socket.
    c->SendFrame(LoginReplyFrame(1, opt_.newsUrl));
    c->seat = t->SeatHuman(account, c, c->tag);
}

void Server::Bind(Connection* c, const std::string& name, uint16_t tag, int tableId, int seat) {
    // A ticket's first login has a seat: its visit begins (a take-back and a reconnect too).
    access_.Visit(c->firstTicketUse, name);
    c->firstTicketUse = {};
    // Once seated, a link has no login or no-table timeout.
    if (c->timer) sched_.Cancel(c->timer);
    c->timer = 0;
    c->name = name;
    c->tag = tag;
    c->since = UtcNow();
    c->phase = Connection::Phase::Seated;
    c->tableId = tableId;
    c->seat = seat;
}

void Server::SeatAssigned(FrameSink* sink, int seat) {
    // Finds the connection by its FrameSink pointer, a linear scan over all links.
    for (auto& [id, c] : conns_)
        if (static_cast<FrameSink*>(c) == sink) {
            c->seat = seat;
            return;
        }
}

void Server::SeatReleased(FrameSink* sink) {
    for (auto& [id, c] : conns_) {
        if (static_cast<FrameSink*>(c) != sink) continue;
        // Only a seated link becomes Detached, with 10 s to leave. A link already Closing, such as
        // one leaving or kicked, stays as it is.
        if (c->phase == Connection::Phase::Seated) {
            c->phase = Connection::Phase::Detached;
            c->tableId = -1;
            c->seat = -1;
            ArmConnectionTimer(c, kDetachedTimeoutMs);
        }
        return;
    }
}

void Server::BotSeated(Profile& bot) {
    // A seat's bots share one account from run to run; servers sharing a ledger keep theirs
    // apart by the server's instance name.
    std::string instance = opt_.instance;
    // Example: with no instance name, a Postgres ledger and port 4000, bot "bot-3-2" becomes
    // "bot-3-2@<host>:4000". Memory and other ledgers keep the bare name.
    if (instance.empty() && opt_.database.kind == LedgerLocation::Kind::Postgres)
        instance = QHostInfo::localHostName().toStdString() + ":" + std::to_string(port_);
    bot.ledgerName = instance.empty() ? bot.account : bot.account + "@" + instance;
    ledger_->SeatBot(bot.ledgerName, bot.coins);
}

int64_t Server::HandOpened(const HandOpening& hand) {
    HandOpening h = hand;
    // The hand id comes from the ledger and is written into a copy, since the argument is const.
    h.id = ledger_->NewHandId();
    ledger_->OpenHand(h);
    return h.id;
}

void Server::SettleHand(const HandSettlement& hand, std::function<void(bool)> done) {
    ledger_->Settle(hand, std::move(done));
}

void Server::HandVoided(int64_t handId) { ledger_->Void(handId); }

void Server::TableEnded(int tableId) {
    // Removed once the table's own call has returned.
    sched_.After(0, [this, tableId] {
        auto it = tables_.find(tableId);
        if (it == tables_.end()) return;
        closedLedger_ += it->second->Accounts();
        ++closedTables_;
        tables_.erase(it);
        if (opt_.bots >= 4 && !stopping_) NewTable(4);
    });
}

void Server::HandSettled(int tableId) {
    ++handsSettled_;
    // RSS is sampled after the first settled hand, to compare with the end of the run.
    if (handsSettled_ == 1) rssFirstKb_ = ReadProcStatusKb("VmRSS");
    // Only when a hand target is set, and only once. The exit code is 0 only if coins balanced and
    // every started hand is settled, abandoned or still in flight.
    if (opt_.hands > 0 && handsSettled_ >= opt_.hands && !summarised_) {
        summarised_ = true;
        const RunSummary s = Summary();
        if (onSummary) onSummary(s);
        Stop(s.conserved && s.settled + s.abandoned + s.inFlight == s.started ? 0 : 1);
    }
}

RunSummary Server::Summary() const {
    RunSummary s;
    s.hands = handsSettled_;
    s.seconds = sched_.NowMs() / 1000.0;
    Table::Ledger l = closedLedger_;
    int64_t seated = 0;
    for (const auto& [id, t] : tables_) {
        l += t->Accounts();
        seated += t->CoinsSeated();
        l.tax += t->TaxBeingSettled();
        // A hand counts as in flight while it is unfinished, or finished but still being settled.
        if (t->CurrentHand() && (!t->CurrentHand()->Over() || t->Settling())) ++s.inFlight;
    }
    s.started = l.handsStarted;
    s.settled = l.handsSettled;
    s.abandoned = l.handsAbandoned;
    s.coinsIn = l.coinsIn;
    s.coinsOut = l.coinsOut;
    s.coinsSeated = seated;
    s.tax = l.tax;
    s.tables = closedTables_ + int64_t(tables_.size());
    s.endedForCoins = l.ended_for_coins;
    // Coins are conserved when everything paid in equals what was paid out, what sits at tables
    // and the tax. For example, 10000 = 3000 + 6800 + 200.
    s.conserved = l.coinsIn == l.coinsOut + seated + l.tax;
    s.rssFirstKb = rssFirstKb_;
    s.rssEndKb = ReadProcStatusKb("VmRSS");
    s.hwmKb = ReadProcStatusKb("VmHWM");
    return s;
}

void Server::Stop(int code, const QString& text) {
    // Stop runs once; later calls return at once.
    if (stopping_) return;
    stopping_ = true;
    log_.Event("stopping", {{"code", code}});
    // No table plays on: people are told, bot tables just close, hands in play are void.
    const QString notice = text.isEmpty() ? QString::fromUtf8("服务器已关闭，游戏结束！") : text;
    for (auto& [id, t] : tables_) t->Notice(notice);
    // Let queued frames leave, and the ledger write what it was given, before the process ends.
    for (auto& [id, c] : conns_) c->CloseSoon();
    // The 300 ms lets queued frames leave before the ledger is drained, for up to 10000 ms, and
    // onStop is called.
    sched_.After(300, [this, code] {
        ledger_->Drain(10000);
        if (onStop) onStop(code);
    });
}

namespace {
// A name as an operator types it: printable single-byte text without spaces.
bool PlainName(const QString& name, int most) {
    // Accepts 1..most characters, each a printable ASCII character from 0x21 to 0x7E, which
    // excludes spaces.
    bool ok = !name.isEmpty() && name.size() <= most;
    for (QChar ch : name) ok &= ch.unicode() > 0x20 && ch.unicode() < 0x7F;
    return ok;
}
}  // namespace

void Server::Command(const QString& rawLine, Reply reply) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty()) {
        if (reply) reply(false, {"no command (try help)"});
        return;
    }
    // An empty reply marks standard input: answers then go to the log, and the "control" line is
    // not written.
    const bool fromInput = !reply;  // standard input: the answer goes to the log
    if (fromInput)
        reply = [this](bool ok, const QStringList& lines) {
            for (const QString& l : lines) log_.Event(ok ? "reply" : "command_failed", {{"line", l.toStdString()}});
        };
    // The first word is the command and the rest its arguments, trimmed.
    const QString word = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1).trimmed();
    if (!fromInput) log_.Event("control", {{"command", word.toStdString()}});
    if (word == "notice") {
        bool ok = false;
        const int id = rest.section(' ', 0, 0).toInt(&ok);
        const QString text = rest.section(' ', 1).trimmed();
        Table* t = ok ? FindTable(id) : nullptr;
        if (!t || text.isEmpty()) {
            log_.Event("command_failed", {{"command", "notice"}, {"why", t ? "no_text" : "no_such_table"}});
            if (!fromInput) reply(false, {t ? "notice TABLE TEXT: no text" : "no such table"});
            return;
        }
        log_.Event("command", {{"command", "notice"}, {"table", id}});
        t->Notice(text);
        if (!fromInput) reply(true, {QStringLiteral("table %1 told and ended").arg(id)});
    } else if (word == "kick") {
        const std::string name = rest.toStdString();
        if (!PlainName(rest, 16)) return reply(false, {"kick NAME: a login name"});
        bool found = false;
        for (auto& [id, t] : tables_) {
            if (t->State() == TableState::Closed) continue;
            // The name is looked up per table. A link bound to this table but not yet seated is
            // withdrawn from the arrivals; otherwise the seated player is made to leave.
            Connection* c = ConnectionOf(name);
            const int seat = t->SeatOf(name);
            if (seat < 0) {
                if (c && c->tableId == id && c->seat < 0) {  // waiting for a seat here
                    found = true;
                    t->DropArrival(c);
                    c->CloseSoon();
                    break;
                }
                continue;
            }
            found = true;
            // Closing before Leave keeps SeatReleased from turning the link Detached.
            if (c) c->phase = Connection::Phase::Closing;
            t->Leave(seat, "kick");
            if (c) c->CloseSoon();
            break;
        }
        // The name is added even when it was not found, so its future logins are refused.
        kicked_.insert(name);
        log_.Event("command", {{"command", "kick"}, {"name", name}, {"found", found}});
        if (!fromInput)
            reply(true, {QString::fromStdString(name) + (found ? " kicked" : " was not seated; refused from now on")});
    } else if (word == "tables") {
        QStringList lines;
        for (auto& [id, t] : tables_) {
            std::string players;
            for (int s = 0; s < 4; ++s) {
                const Profile* p = t->SeatProfile(s);
                if (!players.empty()) players += ',';
                players += p ? p->account + (t->Held(s) ? "(held)" : "") : "-";
            }
            if (fromInput)
                log_.Event("table", {{"table", id},
                                     {"state", TableStateName(t->State())},
                                     {"hands", t->Accounts().handsSettled},
                                     {"players", players},
                                     {"name", t->Name()}});
            lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                         .arg(id)
                         .arg(TableStateName(t->State()))
                         .arg(t->Accounts().handsSettled)
                         .arg(QString::fromStdString(players), QString::fromStdString(t->Name()));
        }
        if (fromInput)
            log_.Event("tables", {{"count", int64_t(tables_.size())},
                                  {"connections", int64_t(conns_.size())},
                                  {"refused_links", refusedLinks_},
                                  {"closed_waiting_links", evictedLinks_}});
        else
            reply(true, lines);
    } else if (word == "players") {
        QStringList lines;
        for (auto& [id, c] : conns_)
            if (c->phase == Connection::Phase::Seated)
                lines << QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(QString::fromStdString(c->name))
                             .arg(c->tableId)
                             .arg(c->seat)
                             .arg(QString::fromStdString(c->since));
        reply(true, lines);
    } else if (word == "account") {
        if (!PlainName(rest, 64)) return reply(false, {"account NAME"});
        ledger_->Account(rest.toStdString(), [reply](bool ok, std::optional<AccountRecord> a) {
            if (!ok) return reply(false, {"the ledger is unavailable"});
            if (!a) return reply(false, {"no such account"});
            auto n = [](int64_t v) { return QString::number(v); };
            reply(true, {"name\t" + QString::fromStdString(a->name), "coins\t" + n(a->coins), "level\t" + n(a->level),
                         "points\t" + n(a->points), "wins\t" + n(a->wins), "losses\t" + n(a->losses),
                         "logins\t" + n(a->logins), "bot\t" + n(a->bot),
                         "first_seen\t" + QString::fromStdString(a->firstSeen),
                         "last_seen\t" + QString::fromStdString(a->lastSeen),
                         "last_refill\t" + QString::fromStdString(a->lastRefill.empty() ? "-" : a->lastRefill)});
        });
    } else if (word == "accounts") {
        ledger_->Accounts([reply](bool ok, std::vector<std::pair<std::string, int64_t>> list) {
            if (!ok) return reply(false, {"the ledger is unavailable"});
            QStringList lines;
            for (const auto& [name, coins] : list)
                lines << QString::fromStdString(name) + "\t" + QString::number(coins);
            reply(true, lines);
        });
    } else if (word == "totals") {
        ledger_->Totals([reply](bool ok, LedgerTotals t) {
            if (!ok) return reply(false, {"the ledger is unavailable"});
            reply(true, {"issued\t" + QString::number(t.issued), "accounts\t" + QString::number(t.accounts),
                         "house\t" + QString::number(t.house), "in_play\t" + QString::number(t.inPlay)});
        });
    } else if (word == "grant") {
        const QString name = rest.section(' ', 0, 0);
        bool ok = false;
        const qlonglong coins = rest.section(' ', 1, 1).toLongLong(&ok);
        const QString reason = rest.section(' ', 2).trimmed();
        // A person's name, 1 to 2^40 coins and a non-empty reason are all required; bot accounts
        // cannot be granted coins.
        if (!PlainName(name, 16) || name.startsWith("bot-") || !ok || coins < 1 || coins > (qlonglong(1) << 40) ||
            reason.isEmpty())
            return reply(false, {"grant NAME COINS REASON (a person's account, 1..2^40 coins, a reason)"});
        const std::string who = name.toStdString();
        log_.Event("grant", {{"name", who}, {"coins", int64_t(coins)}, {"reason", reason.toStdString()}});
        ledger_->Grant(who, coins, reason.toStdString(), [this, reply, who, coins](GrantOutcome g) {
            if (!g.ok) return reply(false, {QString::fromStdString(g.why)});
            // A player at a table plays on with the coins granted.
            if (Profile* p = accounts_.Find(who)) p->coins += coins;
            reply(true, {QString::fromStdString(who) + "\t" + QString::number(g.coins)});
        });
    } else if (word == "ban" || word == "unban" || word == "revoke-key") {
        const QString name = rest.section(' ', 0, 0);
        const QString reason = rest.section(' ', 1).trimmed();
        if (!PlainName(name, 16) || name.startsWith("bot-"))
            return reply(false, {"ban NAME [REASON]; unban NAME; revoke-key NAME (a person's login name)"});
        if (word == "revoke-key" && !opt_.secret) return reply(false, {"revoke-key needs a server started with --secret-file"});
        const std::string who = name.toStdString();
        // The access change is made in memory first, then written to the ledger. If the write
        // fails, the change lasts only until the server stops.
        const AccessRecord record = word == "ban"     ? access_.Ban(who, reason.toStdString())
                                    : word == "unban" ? access_.Unban(who)
                                                      : access_.Revoke(who);
        log_.Event("command", {{"command", word.toStdString()}, {"name", who}, {"reason", reason.toStdString()}});
        // A ban also kicks, which removes the player now and adds the name to kicked_; unban takes
        // it out again.
        if (word == "ban") Command("kick " + name);  // out at once, and kept out across restarts
        if (word == "unban") kicked_.erase(who);
        ledger_->SetAccess(who, record, [reply, word, name, record, fromInput, this](bool ok) {
            if (!ok) return reply(false, {"the ledger is unavailable: the change holds until the server stops"});
            QStringList lines{name + "	" + (word == "ban" ? "banned" : word == "unban" ? "not banned" : "keys revoked")};
            // The new key is returned only over the control socket, so it never reaches the log.
            if (word == "revoke-key" && !fromInput)
                lines << QString::fromLatin1(access_.KeyOf(name.toStdString()));  // the account's new key
            reply(true, lines);
        });
    } else if (word == "issue-key") {
        if (!opt_.secret) return reply(false, {"issue-key needs a server started with --secret-file"});
        if (!PlainName(rest, 16)) return reply(false, {"issue-key NAME: 1..16 printable characters, no spaces"});
        const QByteArray key = access_.KeyOf(rest.toStdString());
        // From standard input the key goes to standard output alone, not into the log.
        if (fromInput) {
            // The one place a key is written out, and never to the log.
            std::printf("%s\n", key.constData());
            std::fflush(stdout);
            return;
        }
        reply(true, {QString::fromLatin1(key)});
    } else if (word == "quit" || word == "stop") {
        log_.Event("command", {{"command", word.toStdString()}});
        if (!fromInput) reply(true, {"stopping"});
        // Any text after the command becomes the notice shown at every table.
        Stop(0, rest);
    } else if (word == "help") {
        const char* commands =
            "tables; players; account NAME; accounts; totals; grant NAME COINS REASON; notice TABLE TEXT; kick NAME; "
            "ban NAME [REASON]; unban NAME; revoke-key NAME; stop [TEXT]; issue-key NAME";
        if (fromInput)
            log_.Event("help", {{"commands", commands}});
        else
            reply(true, QString::fromLatin1(commands).split("; "));
    } else {
        log_.Event("command_unknown", {{"command", word.toStdString()}});
        if (!fromInput) reply(false, {"unknown command " + word + " (try help)"});
    }
}

}  // namespace sorvik::server
