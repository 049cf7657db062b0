#pragma once
// One table of four seats: humans and bots, readiness, the hand, the frames for every
// recipient, held seats and their replay, and the ways a table ends.

#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Bot.h"
#include "Frames.h"
#include "Hand.h"
#include "Ledger.h"
#include "Log.h"
#include "Profile.h"
#include "Rng.h"
#include "Rules.h"
#include "Scheduler.h"

namespace sorvik::server {

// Where a seated human's frames go (a connection, or a test's recorder).
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void SendFrame(const PacketFrame& frame) = 0;
};

class TableHost {
public:
    virtual ~TableHost() = default;
    // The table has ended and no longer holds this connection's seat.
    virtual void SeatReleased(FrameSink* sink) = 0;
    // The table has ended; the host removes it after the current call has returned.
    virtual void TableEnded(int tableId) = 0;
    virtual void HandSettled(int tableId) = 0;
    // A person who waited for the hand being played to end now has this seat.
    virtual void SeatAssigned(FrameSink* sink, int seat) = 0;

    // The ledger's side of the table. By default nothing is recorded and a settlement stands
    // at once.
    // A new bot sits down: its account (the profile's ledger name) is made, with its coins.
    virtual void BotSeated(Profile& bot) { bot.ledgerName = bot.account; }
    // A hand begins: every seat's ante goes into play. Returns the hand's id.
    virtual int64_t HandOpened(const HandOpening& hand) {
        (void)hand;
        return 0;
    }
    // The hand's settlement; `done` says whether it is durable (only then are results sent).
    virtual void SettleHand(const HandSettlement& hand, std::function<void(bool)> done) {
        (void)hand;
        done(true);
    }
    // A hand cut short: the antes go back.
    virtual void HandVoided(int64_t handId) { (void)handId; }
    // New hands start only while the ledger can record them.
    virtual bool LedgerAvailable() const { return true; }
};

struct TableOptions {
    int bots = 3;                  // bots seated when the table opens, in the highest seats
    int maxBots = 3;               // bots at once: they fill seats people leave; 4: no people
    int64_t thinkMs = 1200;        // a bot's think time per action
    int64_t readyMs = 5000;        // a bot gets ready this long after a settlement
    int64_t turnMs = 30000;        // the server gives up for a player after this
    int64_t dealMs = 4000;         // the client's deal before the first turn
    int64_t firstStartMs = 15000;  // the first hand starts this long after the table filled
    int64_t nextStartMs = 30000;   // and a later hand this long after a settlement
    int64_t holdMs = 70000;        // a seat whose link dropped during a hand is kept this long
    int64_t botCoins = 500000;
    bool verbose = true;  // a log line per turn
};

enum class TableState { Waiting, Between, Playing, Closed };

class Table {
public:
    Table(int id, const Rules& rules, const TableOptions& options, Scheduler& scheduler, Logger& log, TableHost& host,
          uint64_t seed);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Seats the bots; a table of bots alone starts playing.
    void Open();

    int Id() const { return id_; }
    // A table friends chose by name (through a reservation); empty for the others.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int64_t HandsSettled() const { return ledger_.handsSettled; }
    // Seats a person could take now or after the hand: free ones and bots', less those promised.
    int FreeSeats() const;
    TableState State() const { return state_; }
    // A person can sit here: a free seat or a bot's, not all promised to people waiting.
    bool HasRoom() const;
    // People seated (a held seat counts) and people waiting for the hand to end.
    int People() const;
    int Bots() const;
    // Seats a person: at once when no hand is being played (a free seat first, else a bot's
    // seat, the bot leaving), otherwise when the hand ends. Frames start at once (its own
    // profile first). Returns the seat, or -1 while the person waits for it.
    int SeatHuman(Profile& account, FrameSink* sink, uint16_t tag);
    // A person waiting for a seat here has gone.
    void DropArrival(const FrameSink* sink);
    // An inbound action (7), ready or leave (16) or chat (19) from a seated person.
    void OnFrame(int seat, const PacketFrame& frame);
    // The link `sink` of this seat closed (whatever the reason): the seat is held during a
    // hand, given up otherwise. Nothing when the seat is no longer that link's.
    void OnLinkLost(int seat, const FrameSink* sink);
    // The person leaves (leave frame, or the operator's kick).
    void Leave(int seat, const char* why);
    // A held seat of this account with this session tag, or -1.
    int HeldSeat(const std::string& account, uint16_t tag) const;
    // A held seat of this account whatever the tag, or -1.
    int HeldSeatOf(const std::string& account) const;
    // A fresh login for a held seat (its client was started again): the new link takes the
    // seat, is described the table and is shown the hand being played from its start.
    void TakeOver(int seat, FrameSink* sink, uint16_t tag);
    // A marked login for this account came with a wrong session tag. After a few, a held seat
    // of the account is given up rather than left to guessing. False when none is held here.
    bool WrongTag(const std::string& account);
    // The account's coins are at this table: seated, or gone from a hand still being played.
    bool HasAccount(const std::string& account) const;
    int SeatOf(const std::string& account) const;
    // The reconnect reply, the frames missed since the link dropped, and the turn offer.
    void Reconnect(int seat, FrameSink* sink);
    // The operator's notice: shown to every person, and the table ends.
    void Notice(const QString& text);

    const Profile* SeatProfile(int seat) const;
    bool Ready(int seat) const { return seats_[seat].ready; }
    bool Held(int seat) const { return seats_[seat].held; }
    const Hand* CurrentHand() const { return hand_ ? &*hand_ : nullptr; }
    bool HandBegun() const { return begun_; }
    // The hand is over and its settlement is being written.
    bool Settling() const { return settling_; }
    // The tax of that settlement: the seats' coins already show the hand.
    int64_t TaxBeingSettled() const { return settling_ ? settlingTax_ : 0; }

    struct Ledger {
        int64_t handsStarted = 0, handsSettled = 0, handsAbandoned = 0;
        int64_t coinsIn = 0;   // coins of every player when seated
        int64_t coinsOut = 0;  // coins of every player when gone
        int64_t tax = 0;
        int64_t ended_for_coins = 0;
        Ledger& operator+=(const Ledger& o) {
            handsStarted += o.handsStarted;
            handsSettled += o.handsSettled;
            handsAbandoned += o.handsAbandoned;
            coinsIn += o.coinsIn;
            coinsOut += o.coinsOut;
            tax += o.tax;
            ended_for_coins += o.ended_for_coins;
            return *this;
        }
    };
    const Ledger& Accounts() const { return ledger_; }
    int64_t CoinsSeated() const;  // coins of the players still seated

private:
    struct TimerSlot {
        Scheduler::Id id = 0;
    };
    // A seat's allowance for frames that make the table send to everyone: a burst, then a
    // steady rate.
    struct Pace {
        double tokens = -1;  // not started
        int64_t atMs = 0;
        bool Take(int64_t nowMs, double burst, double perSecond);
    };
    struct Seat {
        enum class Kind { Empty, Human, Bot } kind = Kind::Empty;
        Profile* human = nullptr;
        Profile bot;
        FrameSink* sink = nullptr;
        uint16_t tag = 0;
        bool ready = false;
        bool held = false;
        bool departed = false;
        std::vector<PacketFrame> missed;
        bool missedFull = false;  // more was missed than the player's client could take in
        Pace chat, refused;       // its table talk, and its actions refused (each re-offers the turn)
        int wrongTags = 0;        // marked logins for this held seat with a wrong session tag
        int ignoredLogged = 0;    // 'ignored' lines logged about this player
        TimerSlot botTimer, holdTimer;
        Rng rng;
        Profile& profile() { return kind == Kind::Bot ? bot : *human; }
        const Profile& profile() const { return kind == Kind::Bot ? bot : *human; }
    };

    void Arm(TimerSlot& slot, int64_t ms, std::function<void()> task);
    void Disarm(TimerSlot& slot);
    void DisarmAll();

    struct Arrival {
        Profile* account = nullptr;
        FrameSink* sink = nullptr;
        uint16_t tag = 0;
    };

    void Deliver(int seat, const PacketFrame& frame);
    // A line on the message lines of every person at the table but `except`.
    void TellPeople(const QString& text, int except = -1);
    // A free seat for a person, else a bot's seat, else -1.
    int SeatForPerson() const;
    void SeatNow(int seat, Profile& account, FrameSink* sink, uint16_t tag);
    // The occupant of a seat goes (the people are told with a quit message); the seat is free.
    void Vacate(int seat);
    void AddBot(int seat);
    // Between hands: people waiting take seats, bots fill the rest up to the limit, and the
    // table plays on when it is full or waits for people when it is not.
    void FillSeats();
    void WaitForPeople();
    int PeopleSeated() const;
    void KeepMissed(int seat, const PacketFrame& frame);
    // Logs what was ignored from a player, up to a limit per player; the rest is only counted.
    void Ignored(int seat, std::initializer_list<LogField> fields);
    // Makes a seat new for its next occupant.
    static void ResetSeat(Seat& s);
    void Broadcast(const std::function<PacketFrame(int)>& build);
    bool Full() const;
    bool AllReady() const;
    bool AnyHeld() const;

    void EnterBetween(bool afterHand);
    void StartTimerFired();
    void MarkReady(int seat);
    void StartHand();
    void BeginTurns();
    void Publish(const TurnEvent& ev);
    void OfferTurn(int seat);
    void TurnTimedOut(int seat);
    void BotAct(int seat);
    void HandleAction(int seat, const protocol::PlayerAction& action);
    void Reoffer(int seat);
    // The turn offer of the hand being played, once its turns have begun.
    std::optional<PacketFrame> CurrentOffer() const;
    // The seat's own profile, then everyone else's, to the seat's client.
    void DescribeTableTo(int seat);
    // A held seat's player is back on `sink`: the hold ends and the others are told.
    void Return(int seat, FrameSink* sink);
    void FinishHand();
    struct Pending {
        HandSettlement record;
        std::array<SeatResult, 4> results;
        std::array<int, 4> levels{};
        std::array<Profile*, 4> profiles{};
        std::array<int64_t, 4> pointsBefore{};
        std::chrono::steady_clock::time_point since;
    };
    // The ledger's answer on a settlement: the results go out, or the hand is void.
    void Settled(bool ok, const Pending& p);
    std::string ActionsText() const;
    void Departure(int seat, const char* why);
    void HoldExpired(int seat);
    void EndTable(uint8_t reason, uint8_t remaining);
    void Close(const char* why);
    void LogTurn(const TurnEvent& ev);

    int id_;
    std::string name_;
    Rules rules_;
    TableOptions opt_;
    Scheduler& sched_;
    Logger& log_;
    TableHost& host_;
    Rng rng_;
    TableState state_ = TableState::Waiting;
    std::array<Seat, 4> seats_;
    std::optional<Hand> hand_;
    bool begun_ = false;
    int first_ = -1;
    int64_t handNumber_ = 0;
    std::vector<TurnEvent> events_;  // the hand's events so far, for a client started again
    std::vector<Arrival> arrivals_;  // people waiting for the hand to end
    bool toldWaiting_ = false;       // the people were told the table waits for more
    TimerSlot startTimer_, dealTimer_, turnTimer_;
    Ledger ledger_;
    int64_t handId_ = 0;     // the ledger's id of the hand being played
    bool settling_ = false;  // its settlement is being written
    int64_t settlingTax_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the ledger's late answers
};

const char* TableStateName(TableState s);

}  // namespace sorvik::server
