#pragma once
// The network side: a listener (loopback unless told otherwise), one connection per client
// cut into 272-byte frames, the login check, seating at tables, reconnects, the operator's
// commands and the summary of a counted run.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Access.h"
#include "Ledger.h"
#include "Log.h"
#include "Profile.h"
#include "Rules.h"
#include "Scheduler.h"
#include "Table.h"

namespace sorvik::server {

struct ServerOptions {
    QString listen = QStringLiteral("127.0.0.1");  // the address to listen on
    int port = 20000;                              // 0: any free port in 20000..32767
    int bots = 3;                                  // at most this many bots per table; 4: bot tables only
    int tables = 1;                                // bot-only tables when every seat is a bot
    int64_t thinkMs = 1200;
    int64_t readyMs = 5000;
    int64_t dealMs = 4000;
    int64_t turnSeconds = 30;
    int64_t startSeconds = 15;
    uint64_t seed = 0;
    bool fast = false;
    std::optional<std::string> key;
    // The operator's secret: a login's key must be KeyFor(secret, name). Never logged.
    std::optional<QByteArray> secret;
    // The lobby interface's TLS certificate and key (PEM); made when missing. Used with issued
    // keys (which need TLS) or when given.
    QString tlsCertificate, tlsKey;
    int refuse = 0;  // 2 or 3: every login gets this result
    std::string newsUrl;
    int64_t hands = 0;  // stop after this many settled hands, with a summary
    Rules rules;
    int64_t coins = 500000;  // a new account's coins, and every bot's
    // Links held at once, and from one address. Over a limit the oldest link that has not
    // logged in is closed for the new one, or the new one when all have. Kept below the usual
    // limit of 1024 open files, so the listener never runs out of them.
    int maxConnections = 512;
    int maxPerAddress = 64;  // a café or a school shares one address
    // The lobby interface's port: -1 the game port + 1 (any free one with --port auto), 0 any
    // free one, -2 none.
    int lobbyPort = -1;
    // The ledger (--database); none keeps it in memory for the run.
    LedgerLocation database;
    // This server's name among the servers sharing a ledger: its bots' accounts carry it.
    // Empty: none on SQLite or in memory, the host's name and game port on PostgreSQL.
    std::string instance;
    // An account under the coins for a hand is refilled at its login at most once in this
    // long (0: never).
    int64_t refillSeconds = 86400;
};

class Server;
class LobbyService;

class Connection : public QObject, public FrameSink {
public:
    enum class Phase { AwaitLogin, Seated, Detached, Closing };
    Connection(int id, QTcpSocket* socket, Server& server);
    void SendFrame(const PacketFrame& frame) override;
    // Sends what is queued, then closes.
    void CloseSoon();

    int id;
    QTcpSocket* socket;
    Phase phase = Phase::AwaitLogin;
    int tableId = -1;
    int seat = -1;
    std::string name;
    uint16_t tag = 0;
    std::string since;          // the login's time, UTC
    bool loginPending = false;  // its account is being read from the ledger
    Access::FirstUse firstTicketUse;  // the ticket of a login being read, used for the first time
    QByteArray network;         // the /24 or /64 it comes from, for fair limits
    int invalidLogged = 0;
    int64_t invalidCount = 0;
    std::array<uint8_t, 272> partial{};
    int fill = 0;
    Scheduler::Id timer = 0;

private:
    Server& server_;
};

struct RunSummary {
    int64_t hands = 0;
    double seconds = 0;
    int64_t started = 0, settled = 0, abandoned = 0, inFlight = 0;
    int64_t coinsIn = 0, coinsOut = 0, coinsSeated = 0, tax = 0;
    int64_t tables = 0, endedForCoins = 0;
    long rssFirstKb = 0, rssEndKb = 0, hwmKb = 0;
    bool conserved = false;
    std::string Line() const;
};

long ReadProcStatusKb(const char* field);  // VmRSS, VmHWM of this process

class Server : public QObject, public TableHost {
public:
    Server(const ServerOptions& options, Scheduler& scheduler, Logger& log);
    ~Server() override;

    // Listens on the address of the options; port 0 picks a free one in 20000..32767.
    bool Listen();
    int Port() const { return port_; }
    int LobbyPort() const { return lobbyPort_; }

    // The lobby interface: the tables people sit at, and seats reserved for friends.
    QJsonObject TableList() const;
    struct Reservation {
        int status = 200;  // HTTP status
        QJsonObject body;
    };
    // A table chosen in the lobby: by its number in the list, or by a name friends agreed on.
    struct TableChoice {
        int id = 0;
        QString name;
    };
    // Reserves `name`'s next login a seat at the chosen table (a named one is opened at that
    // login when there is none) for a minute. The key is checked as a login's.
    Reservation Reserve(const QString& name, const QString& key, const TableChoice& table);
    // The account's coins and record from the ledger, where it sits, and why its last login
    // was refused (for a few minutes); the key is checked as a login's.
    void AccountOf(const QString& name, const QString& key, std::function<void(Reservation)> done);
    // A session ticket for the account's key: what the game's wire carries instead of it.
    Reservation TicketOf(const QString& name, const QString& key);
    // The lobby interface's certificate fingerprint (hex), empty without TLS.
    QByteArray TlsFingerprint() const { return tlsFingerprint_; }
    // One operator command line, from standard input (the answer is logged) or the control
    // socket (the answer goes to `reply`: whether it did, and lines of text).
    using Reply = std::function<void(bool ok, const QStringList& lines)>;
    void Command(const QString& line, Reply reply = nullptr);
    Ledger& GetLedger() { return *ledger_; }
    // Called when the server should stop (quit command, counted run done), with the exit code.
    std::function<void(int)> onStop;
    // Called once with the summary of a counted run.
    std::function<void(const RunSummary&)> onSummary;

    RunSummary Summary() const;
    int TableCount() const { return int(tables_.size()); }
    Table* FindTable(int id);

    // TableHost
    void SeatReleased(FrameSink* sink) override;
    void TableEnded(int tableId) override;
    void HandSettled(int tableId) override;
    void SeatAssigned(FrameSink* sink, int seat) override;
    void BotSeated(Profile& bot) override;
    int64_t HandOpened(const HandOpening& hand) override;
    void SettleHand(const HandSettlement& hand, std::function<void(bool)> done) override;
    void HandVoided(int64_t handId) override;
    bool LedgerAvailable() const override { return ledger_->Available(); }
    // Stops as the operator's quit does: a notice to every table, then the exit.
    void Shutdown() { Stop(0); }

    // Takes a client on this socket: the listener's connections come here, and a test can
    // hand over a socket of its own (an unconnected one sends nothing and never reports a
    // disconnect, so the test calls OnDisconnected itself).
    Connection* Accept(QTcpSocket* socket);
    // Cuts received bytes into 272-byte frames and handles each whole one, in order; bytes
    // after a frame that closes the connection are not looked at.
    void Receive(Connection* c, const char* data, qint64 size);

    // Used by Connection.
    void OnBytes(Connection* c);
    void OnDisconnected(Connection* c);

private:
    void OnNewConnection();
    // Makes room for a new link from this address under the limits; returns why there is
    // none, or nullptr when the link may be taken.
    const char* MakeRoom(const QHostAddress& from);
    void Evict(Connection* c, const char* why);
    // One log line per quiet time for what the limits did, with the counts so far.
    void NoteLimit(const char* action, const char* why);
    void HandleFrame(Connection* c, const PacketFrame& f);
    void HandleLogin(Connection* c, const PacketFrame& f);
    // The link is now `name`'s at this table and seat (-1: the seat is given later).
    void Bind(Connection* c, const std::string& name, uint16_t tag, int tableId, int seat);
    // The account is read (or made): the person is seated.
    void LoggedIn(int connId, const std::string& name, const LoginOutcome& outcome);
    // Refuses a login; with the account's name once its key has been checked.
    void Refuse(Connection* c, uint8_t result, const char* why, const std::string& name = {});
    void NoteRefusal(const std::string& name, const std::string& why);
    void Invalid(Connection* c, const char* why, const PacketFrame& f);
    friend class Connection;
    // A client that left more than kMaxQueuedBytes unread: logged once, as the link closes.
    void CutOff(Connection* c);
    void ArmConnectionTimer(Connection* c, int64_t ms);
    // A table for people, opened with this many bots.
    Table* NewTable(int bots);
    Table* TableForPerson();
    Table* TableNamed(const std::string& name);
    uint16_t NewTag();
    Connection* ConnectionOf(const std::string& name);
    void RemoveConnection(Connection* c);
    void Stop(int code, const QString& text = {});
    TableOptions TableOptionsFor(int bots) const;

    ServerOptions opt_;
    Scheduler& sched_;
    Logger& log_;
    QTcpServer listener_;
    int port_ = 0;
    int lobbyPort_ = 0;
    std::unique_ptr<LobbyService> lobby_;
    struct Reserved {
        std::string table;
        int tableId = 0;  // a table chosen from the list; 0: by name
        int64_t untilMs = 0;
    };
    struct Caller {
        std::string name;  // the account, when the key is right
        int status = 200;
        std::string why;
    };
    Caller CheckCaller(const QString& name, const QString& key) const;
    Access access_;
    QByteArray tlsFingerprint_;
    std::map<std::string, Reserved> reserved_;  // by account name
    struct Refusal {
        std::string why;
        int64_t atMs = 0;
    };
    std::map<std::string, Refusal> refusals_;  // the last refused login of each name, a while
    std::set<std::string> accountReads_;       // names whose account the lobby asked for, being read
    Rng rng_;
    std::unique_ptr<Ledger> ledger_;
    AccountBook accounts_;
    std::map<int, std::unique_ptr<Table>> tables_;
    std::map<int, Connection*> conns_;
    std::set<std::string> kicked_;
    std::set<std::string> pendingLogins_;  // names whose account is being read
    int nextTableId_ = 1;
    int nextConnId_ = 1;
    bool stopping_ = false;
    bool summarised_ = false;
    int64_t handsSettled_ = 0;
    int64_t firstHandMs_ = -1;
    long rssFirstKb_ = 0;
    Table::Ledger closedLedger_;
    int64_t closedTables_ = 0;
    int64_t refusedLinks_ = 0;    // new links closed at a limit, since the start
    int64_t evictedLinks_ = 0;    // links closed before their login to make room for a new one
    int64_t limitLoggedMs_ = -1;  // when the log last told of the limits
    // Connects, and ends of links that never logged in: a few a second written, the rest summed up.
    FloodSummary connectLines_{10000, 50}, unnamedEndLines_{10000, 50};
    void Summarised(FloodSummary& lines, const char* of, const std::function<void()>& write);
};

}  // namespace sorvik::server
