/*
 * Runs one four-seat card table: it seats people and bots, moves through the waiting,
 * between-hands, playing and closed states, plays each hand on scheduler timers, and settles each
 * hand through the host's ledger. Control comes in through SeatHuman, OnFrame, OnLinkLost,
 * Reconnect, TakeOver and Notice, and through timer callbacks armed with Arm. A hand runs
 * StartHand → BeginTurns → Publish/OfferTurn for each action → FinishHand → Settled, which then
 * gets the next hand ready or closes the table. A seat whose link drops mid-hand is held, and the
 * frames it misses are buffered until its player returns or the hold runs out. ledger_ keeps
 * running totals of coins in and out, hands and tax.
 */
#include "Table.h"

#include <algorithm>

namespace sorvik::server {

namespace {
// Table talk: a burst, then one line per 0.8 s, the pace the client keeps itself.
constexpr double kChatBurst = 5, kChatPerSecond = 1.25;
// Refused actions, each of which offers the turn to everyone again.
constexpr double kRefusedBurst = 5, kRefusedPerSecond = 1;
// What a held seat keeps for its player's return: the client takes in at most 127 frames at
// once, and the return adds its reply and the turn offer.
constexpr size_t kMaxMissed = 100;
// Talk is capped on its own, beside the kMaxMissed other frames: 100 + 16 stored frames, plus the
// reply and the offer, stay within the client's 127.
constexpr size_t kMaxMissedChats = 16;
// Calls to WrongTag for one held seat before its hold is ended at once.
constexpr int kMaxWrongTags = 8;
// Ignored-event log lines per seat occupant; one more line reports the suppression, and after that
// nothing is logged.
constexpr int kIgnoredLogLimit = 20;
}  // namespace

// Token bucket. A negative token count marks a pace that has never been used, and it starts full.
// Example with chat (burst 5, 1.25 per second): five lines at once leave 0 tokens; 800 ms later
// there are 0 + 0.8 × 1.25 = 1 token, so one more line passes.
bool Table::Pace::Take(int64_t nowMs, double burst, double perSecond) {
    if (tokens < 0) {
        tokens = burst;
        atMs = nowMs;
    }
    // Refill in proportion to the time elapsed, capped at the burst, so a long silence never banks
    // more than the burst.
    tokens = std::min(burst, tokens + double(nowMs - atMs) / 1000.0 * perSecond);
    atMs = nowMs;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

// Clears only the per-occupant state. kind, human, sink, tag and bot are left alone, so callers
// set those themselves, before or after this call.
void Table::ResetSeat(Seat& s) {
    s.ready = s.held = s.departed = false;
    s.missed.clear();
    s.missedFull = false;
    s.chat = s.refused = Pace{};
    s.wrongTags = 0;
    s.ignoredLogged = 0;
}

// Logs the first kIgnoredLogLimit ignored items per seat, then one "ignored_suppressed" line, then
// nothing until ResetSeat clears the counter for a new occupant.
void Table::Ignored(int seat, std::initializer_list<LogField> fields) {
    Seat& s = seats_[seat];
    if (s.ignoredLogged < kIgnoredLogLimit) {
        ++s.ignoredLogged;
        log_.Event("ignored", fields);
    } else if (s.ignoredLogged == kIgnoredLogLimit) {
        ++s.ignoredLogged;
        log_.Event("ignored_suppressed", {{"table", id_}, {"seat", seat}, {"after", kIgnoredLogLimit}});
    }
}

// Gives "?" for a value outside the enum.
const char* TableStateName(TableState s) {
    switch (s) {
        case TableState::Waiting: return "waiting";
        case TableState::Between: return "between";
        case TableState::Playing: return "playing";
        case TableState::Closed: return "closed";
    }
    return "?";
}

namespace {
const char* EventName(EventKind k) {
    switch (k) {
        case EventKind::Begin: return "begin";
        case EventKind::GiveUp: return "give_up";
        case EventKind::Look: return "look";
        case EventKind::Stake: return "stake";
        case EventKind::Compare: return "compare";
    }
    return "?";
}
}  // namespace

Table::Table(int id, const Rules& rules, const TableOptions& options, Scheduler& scheduler, Logger& log,
             TableHost& host, uint64_t seed)
    : id_(id), rules_(rules), opt_(options), sched_(scheduler), log_(log), host_(host), rng_(seed) {
    // Each seat's generator gets its own seed, derived from the table seed and the seat index, so
    // bots at different seats draw different streams. rng_ stays for shuffling and choosing the
    // first seat.
    for (int s = 0; s < 4; ++s) seats_[s].rng.Seed(seed ^ (0x5851F42D4C957F2Dull * (s + 1)));
}

// Clearing the shared flag stops a ledger callback from FinishHand that arrives later from
// touching this destroyed table. DisarmAll cancels the timers, which capture this and refer to its
// slots.
Table::~Table() {
    *alive_ = false;
    DisarmAll();
}

// Replaces any timer pending in the slot. The wrapper zeroes slot.id before running the task, so
// the task can re-arm the same slot, and a later Disarm never cancels an id that has already
// fired. The slot is captured by reference and must outlive the timer.
void Table::Arm(TimerSlot& slot, int64_t ms, std::function<void()> task) {
    Disarm(slot);
    slot.id = sched_.After(ms, [&slot, task = std::move(task)] {
        slot.id = 0;
        task();
    });
}

void Table::Disarm(TimerSlot& slot) {
    if (slot.id) sched_.Cancel(slot.id);
    slot.id = 0;
}

void Table::DisarmAll() {
    Disarm(startTimer_);
    Disarm(dealTimer_);
    Disarm(turnTimer_);
    for (Seat& s : seats_) {
        Disarm(s.botTimer);
        Disarm(s.holdTimer);
    }
}

// The bot count is min(bots, maxBots), clamped to 0..4, and the bots fill the highest seats: two
// bots take seats 2 and 3. With four bots the table is already full and goes straight to the
// between-hands state.
void Table::Open() {
    const int bots = std::clamp(std::min(opt_.bots, opt_.maxBots), 0, 4);
    for (int s = 4 - bots; s < 4; ++s) AddBot(s);
    log_.Event("table_open", {{"table", id_}, {"bots", bots}, {"max_bots", opt_.maxBots}});
    if (Full()) EnterBetween(false);
}

// The bot's coins count as coins brought in. Bots seated while the table is still waiting with no
// person present are not logged one by one. A bot seated between hands marks itself ready after
// readyMs.
void Table::AddBot(int seat) {
    Seat& s = seats_[seat];
    s.kind = Seat::Kind::Bot;
    s.bot = MakeBotProfile(id_, seat, opt_.botCoins, s.rng);
    host_.BotSeated(s.bot);
    ResetSeat(s);
    ledger_.coinsIn += s.bot.coins;
    if (state_ != TableState::Waiting || PeopleSeated() > 0)
        log_.Event("bot_seated", {{"table", id_}, {"seat", seat}, {"name", s.bot.account}});
    for (int o = 0; o < 4; ++o)
        if (o != seat && seats_[o].kind == Seat::Kind::Human) Deliver(o, UserInfoFrame(s.bot, seat, o, false));
    if (state_ == TableState::Between) Arm(s.botTimer, opt_.readyMs, [this, seat] { MarkReady(seat); });
}

// The name is copied first because the profile reference changes once the seat is reset. The seat
// is already Empty when the quit frame is broadcast, so only the remaining people receive it. The
// occupant's coins count as coins taken out.
void Table::Vacate(int seat) {
    Seat& s = seats_[seat];
    const std::string name = s.profile().account;
    if (s.kind == Seat::Kind::Bot) log_.Event("bot_left", {{"table", id_}, {"seat", seat}, {"name", name}});
    ledger_.coinsOut += s.profile().coins;
    Disarm(s.botTimer);
    Disarm(s.holdTimer);
    s.kind = Seat::Kind::Empty;
    s.human = nullptr;
    s.sink = nullptr;
    ResetSeat(s);
    Broadcast([&](int) { return UserQuitFrame(name); });
}

int Table::PeopleSeated() const {
    int n = 0;
    // A departed person still holds the seat but no longer counts as seated.
    for (const Seat& s : seats_) n += s.kind == Seat::Kind::Human && !s.departed ? 1 : 0;
    return n;
}

int Table::People() const { return PeopleSeated() + int(arrivals_.size()); }

int Table::Bots() const {
    int n = 0;
    for (const Seat& s : seats_) n += s.kind == Seat::Kind::Bot ? 1 : 0;
    return n;
}

// A table that allows four bots never takes people. Otherwise every non-human seat can take a
// person, because a bot makes way, less the arrivals already queued. Example: one person, three
// bots and one queued arrival give 3 − 1 = 2. Seats of departed people still count as human.
int Table::FreeSeats() const {
    if (state_ == TableState::Closed || opt_.maxBots >= 4) return 0;
    int open = 0;
    for (const Seat& s : seats_) open += s.kind != Seat::Kind::Human ? 1 : 0;
    return open - int(arrivals_.size());
}

bool Table::HasRoom() const { return FreeSeats() > 0; }

// Empty seats are used before bot seats, and the lowest index wins. Gives -1 when all four seats
// hold people.
int Table::SeatForPerson() const {
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == Seat::Kind::Empty) return s;
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == Seat::Kind::Bot) return s;
    return -1;
}

void Table::TellPeople(const QString& text, int except) {
    const PacketFrame f = SystemLineFrame(text);
    for (int s = 0; s < 4; ++s)
        if (s != except && seats_[s].kind == Seat::Kind::Human && !seats_[s].departed) Deliver(s, f);
}

// May move a between-hands table back to waiting. toldWaiting_ makes EnterBetween announce the
// full table later.
void Table::WaitForPeople() {
    state_ = TableState::Waiting;
    Disarm(startTimer_);
    const int missing = 4 - PeopleSeated() - Bots();
    log_.Event("table_waiting", {{"table", id_}, {"people", PeopleSeated()}, {"bots", Bots()}});
    TellPeople(QString::fromUtf8("等待其他玩家入座（还差%1人）").arg(missing));
    toldWaiting_ = true;
}

// Seats queued arrivals in order, each displacing a bot when no seat is empty. Closes the table if
// no person remains. Replaces bots that are below the reserve, then tops empty seats up with bots
// while fewer than maxBots sit. The table state is left to the callers.
void Table::FillSeats() {
    while (!arrivals_.empty()) {
        const int seat = SeatForPerson();
        if (seat < 0) break;
        const Arrival a = arrivals_.front();
        arrivals_.erase(arrivals_.begin());
        // Vacating first counts the bot's coins out and tells the people it has gone.
        if (seats_[seat].kind == Seat::Kind::Bot) Vacate(seat);
        SeatNow(seat, *a.account, a.sink, a.tag);
        host_.SeatAssigned(a.sink, seat);
    }
    if (PeopleSeated() == 0) {
        Close("empty");
        return;
    }
    // A bot without the coins for the next hand makes way for a fresh one.
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == Seat::Kind::Bot && seats_[s].bot.coins < ReserveCoins(rules_)) {
            Vacate(s);
            AddBot(s);
        }
    // The bot count is checked again on each pass, so AddBot stops once maxBots is reached.
    for (int s = 0; s < 4 && Bots() < opt_.maxBots; ++s)
        if (seats_[s].kind == Seat::Kind::Empty) AddBot(s);
}

bool Table::Full() const {
    for (const Seat& s : seats_)
        if (s.kind == Seat::Kind::Empty) return false;
    return true;
}

bool Table::AllReady() const {
    for (const Seat& s : seats_)
        if (!s.ready) return false;
    return true;
}

bool Table::AnyHeld() const {
    for (const Seat& s : seats_)
        if (s.held) return true;
    return false;
}

// Gives null for an index outside 0..3 or for an empty seat.
const Profile* Table::SeatProfile(int seat) const {
    if (seat < 0 || seat > 3 || seats_[seat].kind == Seat::Kind::Empty) return nullptr;
    return &seats_[seat].profile();
}

int64_t Table::CoinsSeated() const {
    if (state_ == TableState::Closed) return 0;
    int64_t sum = 0;
    for (const Seat& s : seats_)
        if (s.kind != Seat::Kind::Empty) sum += s.profile().coins;
    return sum;
}

bool Table::HasAccount(const std::string& account) const {
    if (state_ == TableState::Closed) return false;
    for (const Seat& seat : seats_)
        if (seat.kind == Seat::Kind::Human && seat.human->account == account) return true;
    return false;
}

// Finds a held seat of this account, whatever tag was sent, and counts one more bad attempt. Only
// the eighth attempt arms the expiry, with a 0 ms delay, so the hold ends from the scheduler
// rather than inside this call. Returns whether such a held seat exists.
bool Table::WrongTag(const std::string& account) {
    for (int s = 0; s < 4; ++s) {
        Seat& seat = seats_[s];
        if (seat.kind != Seat::Kind::Human || !seat.held || seat.human->account != account) continue;
        if (++seat.wrongTags == kMaxWrongTags) {
            log_.Event("hold_given_up", {{"table", id_}, {"seat", s}, {"name", account}, {"why", "wrong_tags"}});
            Arm(seat.holdTimer, 0, [this, s] { HoldExpired(s); });
        }
        return true;
    }
    return false;
}

// Departed people are not found here, although they still occupy their seat until the hand ends.
int Table::SeatOf(const std::string& account) const {
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == Seat::Kind::Human && !seats_[s].departed && seats_[s].human->account == account) return s;
    return -1;
}

// Matches the account and the tag of a held seat. HeldSeatOf matches the account alone.
int Table::HeldSeat(const std::string& account, uint16_t tag) const {
    for (int s = 0; s < 4; ++s) {
        const Seat& seat = seats_[s];
        if (seat.kind == Seat::Kind::Human && seat.held && seat.tag == tag && seat.human->account == account) return s;
    }
    return -1;
}

// Bots and departed people get nothing. A live link sends at once, and a held seat without a link
// stores the frame. A seat with neither a link nor a hold drops it.
void Table::Deliver(int seat, const PacketFrame& frame) {
    Seat& s = seats_[seat];
    if (s.kind != Seat::Kind::Human || s.departed) return;
    if (s.sink)
        s.sink->SendFrame(frame);
    else if (s.held)
        KeepMissed(seat, frame);
}

// Chats and other frames are capped apart. At 16 stored chats the oldest is dropped to make room.
// Once 100 other frames are stored, the 101st sets missedFull and arms a 0 ms expiry, which runs
// after the current broadcast. Later frames are dropped until Return clears missedFull.
void Table::KeepMissed(int seat, const PacketFrame& frame) {
    Seat& s = seats_[seat];
    if (s.missedFull) return;
    auto isChat = [](const PacketFrame& f) { return TypeOf(f) == msg::Chat; };
    const size_t chats = size_t(std::count_if(s.missed.begin(), s.missed.end(), isChat));
    if (isChat(frame)) {
        // Talk is kept as far as it fits beside the hand: the newest lines.
        if (chats >= kMaxMissedChats) s.missed.erase(std::find_if(s.missed.begin(), s.missed.end(), isChat));
    } else if (s.missed.size() - chats >= kMaxMissed) {
        // More than the client could take in on its return: the hold ends, once the frame
        // being sent has gone to everyone.
        s.missedFull = true;
        log_.Event("hold_given_up",
                   {{"table", id_}, {"seat", seat}, {"name", s.human->account}, {"why", "missed_too_much"}});
        Arm(s.holdTimer, 0, [this, seat] { HoldExpired(seat); });
        return;
    }
    s.missed.push_back(frame);
}

// build runs once per recipient, so each seat can get its own frame, such as a turn update showing
// only what that seat may see.
void Table::Broadcast(const std::function<PacketFrame(int)>& build) {
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == Seat::Kind::Human && !seats_[s].departed) Deliver(s, build(s));
}

// Gives the seat taken, or -1 when there is no room or when the person is queued until the hand
// ends. When HasRoom holds, at least one seat is not human, so SeatForPerson finds a seat. Once
// the table is full, a waiting table moves to between hands and a between-hands table keeps its
// running timers.
int Table::SeatHuman(Profile& account, FrameSink* sink, uint16_t tag) {
    if (!HasRoom()) return -1;
    if (state_ == TableState::Playing) {
        arrivals_.push_back({&account, sink, tag});
        log_.Event("seat_after_hand", {{"table", id_}, {"name", account.account}});
        sink->SendFrame(SystemLineFrame(QString::fromUtf8("本局结束后为您入座，请稍候")));
        return -1;
    }
    const int seat = SeatForPerson();
    if (seats_[seat].kind == Seat::Kind::Bot) Vacate(seat);
    SeatNow(seat, account, sink, tag);
    if (Full()) {
        if (state_ == TableState::Waiting) EnterBetween(false);
    } else {
        WaitForPeople();
    }
    return seat;
}

// Removes only the first queued entry with this sink; an unknown sink changes nothing.
void Table::DropArrival(const FrameSink* sink) {
    for (auto it = arrivals_.begin(); it != arrivals_.end(); ++it)
        if (it->sink == sink) {
            log_.Event("seat_wait_ended", {{"table", id_}, {"name", it->account->account}});
            arrivals_.erase(it);
            return;
        }
}

// ResetSeat runs after the identity is set and clears the last occupant's flags and paces. The
// newcomer is shown the table first, and then the others are told about the newcomer.
void Table::SeatNow(int seat, Profile& account, FrameSink* sink, uint16_t tag) {
    Seat& st = seats_[seat];
    st.kind = Seat::Kind::Human;
    st.human = &account;
    st.sink = sink;
    st.tag = tag;
    ResetSeat(st);
    ledger_.coinsIn += account.coins;
    log_.Event("seat", {{"table", id_}, {"seat", seat}, {"name", account.account}});

    DescribeTableTo(seat);
    for (int o = 0; o < 4; ++o)
        if (o != seat && seats_[o].kind == Seat::Kind::Human) Deliver(o, UserInfoFrame(account, seat, o, false));
}

// The seat's own profile comes first, then each other occupied seat, each with its current ready
// flag.
void Table::DescribeTableTo(int seat) {
    Deliver(seat, UserInfoFrame(seats_[seat].profile(), seat, seat, seats_[seat].ready));
    for (int o = 0; o < 4; ++o)
        if (o != seat && seats_[o].kind != Seat::Kind::Empty)
            Deliver(seat, UserInfoFrame(seats_[o].profile(), o, seat, seats_[o].ready));
}

// After a hand every ready flag is cleared, and each bot re-arms its ready timer. The start timer
// uses nextStartMs after a hand and firstStartMs otherwise. The table-full notice is sent only
// when people were told to wait and this is not the end of a hand.
void Table::EnterBetween(bool afterHand) {
    state_ = TableState::Between;
    if (toldWaiting_ && !afterHand) {
        toldWaiting_ = false;
        TellPeople(QString::fromUtf8("玩家已到齐，牌局即将开始"));
    }
    for (int s = 0; s < 4; ++s) {
        if (afterHand) seats_[s].ready = false;
        if (seats_[s].kind == Seat::Kind::Bot && !seats_[s].ready)
            Arm(seats_[s].botTimer, opt_.readyMs, [this, s] { MarkReady(s); });
    }
    Arm(startTimer_, afterHand ? opt_.nextStartMs : opt_.firstStartMs, [this] { StartTimerFired(); });
}

// This timer is not re-armed while a seat is held; Return or Departure arms it again.
void Table::StartTimerFired() {
    if (state_ != TableState::Between) return;
    // A held seat waits for its player or for the hold to run out.
    if (AnyHeld()) return;
    StartHand();
}

// A repeated ready does nothing. A ready while waiting is recorded but starts nothing. Between
// hands, the hand starts early once all four are ready and no seat is held.
void Table::MarkReady(int seat) {
    Seat& s = seats_[seat];
    if (state_ != TableState::Waiting && state_ != TableState::Between) {
        Ignored(seat, {{"table", id_}, {"seat", seat}, {"what", "ready_during_hand"}});
        return;
    }
    if (s.ready) return;
    s.ready = true;
    const std::string name = s.profile().account;
    Broadcast([&](int) { return ReadyNoticeFrame(name); });
    if (opt_.verbose) log_.Event("ready", {{"table", id_}, {"seat", seat}, {"name", name}});
    if (state_ == TableState::Between && AllReady() && !AnyHeld()) StartHand();
}

// If the ledger is unavailable, StartTimerFired retries every second and checks the state and
// holds each time.
void Table::StartHand() {
    Disarm(startTimer_);
    if (!host_.LedgerAvailable()) {
        // No hand the ledger could not record: the table waits for it.
        Arm(startTimer_, 1000, [this] { StartTimerFired(); });
        return;
    }
    for (Seat& s : seats_) {
        Disarm(s.botTimer);
        s.ready = false;
    }
    Deck deck = FreshDeck();
    Shuffle(deck, rng_);
    std::array<Hand3, 4> cards{};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 3; ++k) cards[s][k] = deck[3 * s + k];
    // The first hand picks the opening seat at random, and later hands rotate it: (3 + 1) & 3 = 0.
    first_ = first_ < 0 ? int(rng_.Below(4)) : (first_ + 1) & 3;
    hand_.emplace(rules_, cards, first_);
    HandOpening opening;
    opening.table = id_;
    opening.ante = int64_t(rules_.anteUnits) * rules_.baseStake;
    for (int s = 0; s < 4; ++s) {
        const Profile& p = seats_[s].profile();
        // The ledger gets ledgerName when one is set and the account name otherwise.
        opening.accounts[s] = p.ledgerName.empty() ? p.account : p.ledgerName;
    }
    opening.cards = HandText(cards[0]) + "|" + HandText(cards[1]) + "|" + HandText(cards[2]) + "|" + HandText(cards[3]);
    handId_ = host_.HandOpened(opening);
    events_.clear();
    // Actions are refused until dealMs has passed and BeginTurns sets begun_.
    begun_ = false;
    state_ = TableState::Playing;
    ++handNumber_;
    ++ledger_.handsStarted;
    log_.Event("hand_start", {{"table", id_}, {"hand", handNumber_}, {"first", first_}});
    const int base = rules_.baseStake, first = first_;
    Broadcast([&](int) { return GameStartFrame(first, base); });
    Arm(dealTimer_, opt_.dealMs, [this] { BeginTurns(); });
}

// The hand may have been reset by a close while the deal timer was pending.
void Table::BeginTurns() {
    if (!hand_) return;
    begun_ = true;
    Publish(hand_->Begin());
}

void Table::LogTurn(const TurnEvent& ev) {
    if (!opt_.verbose) return;
    log_.Event("turn",
               {{"table", id_},
                {"hand", handNumber_},
                {"action", EventName(ev.kind)},
                {"actor", ev.actor},
                {"units", ev.units},
                {"forced", ev.forced},
                {"next", ev.next},
                {"mask", int(ev.nextMask)},
                {"stake", ev.nextStake},
                {"pot", hand_ ? hand_->Pot() : 0},
                {"compared", ev.kind == EventKind::Compare ? std::to_string(ev.winner) + "-" + std::to_string(ev.loser)
                                                           : std::string("-")}});
}

// Each event is kept for TakeOver's replay and for ActionsText. An ending event settles the hand
// and offers no turn. Before BeginTurns has run, no turn is offered. hand_ must be present.
void Table::Publish(const TurnEvent& ev) {
    events_.push_back(ev);
    const std::array<Hand3, 4> cards = hand_->AllCards();
    Broadcast([&](int recipient) { return TurnUpdateFor(ev, cards, recipient); });
    LogTurn(ev);
    if (ev.ended) {
        FinishHand();
        return;
    }
    if (begun_) OfferTurn(ev.next);
}

// Every seat gets the turn limit; a bot also gets its think timer on its own slot.
void Table::OfferTurn(int seat) {
    Arm(turnTimer_, opt_.turnMs, [this, seat] { TurnTimedOut(seat); });
    if (seats_[seat].kind == Seat::Kind::Bot) Arm(seats_[seat].botTimer, opt_.thinkMs, [this, seat] { BotAct(seat); });
}

// A timer from an earlier turn does nothing once the turn has moved on or the hand is gone.
void Table::TurnTimedOut(int seat) {
    if (!hand_ || hand_->Current() != seat) return;
    log_.Event("turn_limit", {{"table", id_}, {"seat", seat}});
    Publish(hand_->ForceGiveUp(seat));
}

void Table::BotAct(int seat) {
    if (!hand_ || hand_->Current() != seat) return;
    Seat& s = seats_[seat];
    BotView v;
    v.looked = hand_->Looked(seat);
    if (v.looked) v.cards = hand_->Cards(seat);
    v.mask = hand_->MaskOf(seat);
    v.stake = hand_->StakeOf(seat);
    v.cap = hand_->CapOf(seat);
    v.active = hand_->ActiveCount();
    v.pot = hand_->Pot();
    v.potLimit = rules_.potLimit;
    v.contributed = hand_->Contributed(seat);
    // Targets are the other active seats in order after this one, for example 3, 0 and 1 for seat
    // 2. With only two seats active, the other one is a target whether or not it has looked;
    // otherwise only seats that have looked are.
    for (int k = 1; k < 4; ++k) {
        const int t = (seat + k) & 3;
        if (hand_->Active(t) && (v.active == 2 || hand_->Looked(t))) v.targets.push_back(t);
    }
    const BotChoice choice = DecideBot(v, s.rng);
    ActResult r = hand_->Act(seat, choice.code, choice.arg);
    // A bot choice the hand refuses becomes a forced give-up, so the hand never stalls on a bot.
    if (r.refusal != Refusal::None) {
        log_.Event("bot_refused", {{"table", id_}, {"seat", seat}, {"why", RefusalName(r.refusal)}});
        Publish(hand_->ForceGiveUp(seat));
        return;
    }
    Publish(r.event);
}

// Resends the current offer to every seat, not just the one refused.
void Table::Reoffer(int seat) {
    if (!hand_ || !begun_ || hand_->Current() != seat) return;
    const PacketFrame offer = TurnOfferFrame(seat, hand_->MaskOf(seat), hand_->StakeOf(seat));
    Broadcast([&](int) { return offer; });
}

std::optional<PacketFrame> Table::CurrentOffer() const {
    if (state_ != TableState::Playing || !hand_ || !begun_ || hand_->Over()) return std::nullopt;
    const int current = hand_->Current();
    return TurnOfferFrame(current, hand_->MaskOf(current), hand_->StakeOf(current));
}

void Table::HandleAction(int seat, const protocol::PlayerAction& action) {
    const uint8_t code = action.action;
    const int arg = action.value;
    auto ignore = [&](const char* why) {
        Ignored(seat,
                {{"table", id_}, {"seat", seat}, {"what", "action"}, {"code", int(code)}, {"arg", arg}, {"why", why}});
    };
    // A refused action offers the turn to everyone again, so the hand never waits on a frame
    // that was not taken; a player who keeps sending them is not let to flood the table.
    auto reoffer = [&] {
        // At most five re-offers at once, then one per second.
        if (seats_[seat].refused.Take(sched_.NowMs(), kRefusedBurst, kRefusedPerSecond)) Reoffer(seat);
    };
    // A wrong seat byte is re-offered even outside a hand, but Reoffer itself requires a begun
    // hand with this seat to act.
    if (SeatOfBit(action.seat) != seat) {
        ignore("seat_byte");
        reoffer();
        return;
    }
    if (state_ != TableState::Playing || !hand_ || !begun_) {
        ignore("no_hand");
        return;
    }
    ActResult r = hand_->Act(seat, code, arg);
    if (r.refusal != Refusal::None) {
        ignore(RefusalName(r.refusal));
        reoffer();
        return;
    }
    // Logs when the hand changed the asked amount or chose the compare target; the logged target
    // is whichever side of the compare is not this seat.
    if (r.amountHeld) log_.Event("held", {{"table", id_}, {"seat", seat}, {"asked", arg}, {"taken", r.event.units}});
    if (r.targetResolved)
        log_.Event("target_resolved", {{"table", id_},
                                       {"seat", seat},
                                       {"asked", arg},
                                       {"taken", r.event.winner == seat ? r.event.loser : r.event.winner}});
    Publish(r.event);
}

// Example: seat 0 stakes 10 units, seat 1 looks, then seat 1 gives up → "0s10 1l 1x". Begin events
// add nothing.
std::string Table::ActionsText() const {
    // One word per action, in order: seat, then x give up (X by the server), l look,
    // s<units> stake, c<units>:<winner>-<loser> compare; a trailing ! when the limit opened all.
    std::string out;
    for (const TurnEvent& ev : events_) {
        if (ev.kind == EventKind::Begin) continue;
        if (!out.empty()) out += ' ';
        out += std::to_string(ev.actor);
        switch (ev.kind) {
            case EventKind::GiveUp: out += ev.forced ? "X" : "x"; break;
            case EventKind::Look: out += "l"; break;
            case EventKind::Stake: out += "s" + std::to_string(ev.units); break;
            case EventKind::Compare:
                out +=
                    "c" + std::to_string(ev.units) + ":" + std::to_string(ev.winner) + "-" + std::to_string(ev.loser);
                break;
            case EventKind::Begin: break;
        }
        if (ev.opened) out += "!";
    }
    return out;
}

// Stops every hand timer first, so no turn or bot action can arrive during settlement. The results
// go into the profiles at once and are reverted in Settled if the ledger fails.
void Table::FinishHand() {
    Disarm(turnTimer_);
    Disarm(dealTimer_);
    for (Seat& s : seats_) Disarm(s.botTimer);
    const int winner = hand_->Winner();
    Pending p;
    p.results = Settle(hand_->Contributions(), winner, rules_);
    p.record.id = handId_;
    p.record.winner = winner;
    p.record.pot = hand_->Pot();
    p.record.tax = p.results[winner].tax;
    p.record.actions = ActionsText();
    for (int s = 0; s < 4; ++s) {
        Profile& pr = seats_[s].profile();
        p.profiles[s] = &pr;
        p.pointsBefore[s] = pr.points;
        const int64_t before = pr.coins;
        const SeatResult& r = p.results[s];
        if (s == winner) {
            pr.coins += r.final;
            ++pr.wins;
        } else {
            pr.coins -= r.final;
            // Coins never go below zero, and delta is taken after that floor, so a void gives back
            // exactly what was moved.
            if (pr.coins < 0) pr.coins = 0;
            ++pr.losses;
        }
        pr.points = PointsAfter(pr.points, r.final, s == winner);
        p.levels[s] = LevelForPoints(pr.points);
        p.record.delta[s] = pr.coins - before;
        // The recorded stake is in coins: units contributed × baseStake.
        p.record.stake[s] = int64_t(hand_->Contributed(s)) * rules_.baseStake;
        p.record.points[s] = pr.points;
        p.record.level[s] = p.levels[s];
    }
    // The results go out once the ledger has the settlement; until then the table waits.
    settling_ = true;
    settlingTax_ = p.record.tax;
    p.since = std::chrono::steady_clock::now();
    // Copies p into the callback, which outlives this call; the alive flag drops a reply that
    // arrives after the table is destroyed.
    host_.SettleHand(p.record, [this, alive = alive_, p](bool ok) {
        if (*alive) Settled(ok, p);
    });
}

// The ledger time is measured from when FinishHand handed over the record. On failure, each
// profile gets back its coins, win or loss count and points, and the table closes. On success,
// each live or held person receives all four seat results, and the next hand is prepared.
void Table::Settled(bool ok, const Pending& p) {
    settling_ = false;
    const int winner = p.record.winner;
    const int64_t ledgerUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - p.since).count();
    if (!ok) {
        // Not written: the hand is void, its coins back where they were, and the table ends.
        for (int s = 0; s < 4; ++s) {
            Profile& pr = *p.profiles[s];
            pr.coins -= p.record.delta[s];
            --(s == winner ? pr.wins : pr.losses);
            pr.points = p.pointsBefore[s];
        }
        ++ledger_.handsAbandoned;
        log_.Event("hand_void", {{"table", id_}, {"hand", handNumber_}, {"hand_id", p.record.id}, {"why", "ledger"}});
        if (state_ != TableState::Closed) {
            const PacketFrame f = TableNoticeFrame(QString::fromUtf8("账目暂时无法记录，本局作废，筹码已退回"));
            Broadcast([&](int) { return f; });
            for (const Arrival& a : arrivals_) a.sink->SendFrame(f);
            hand_.reset();
            Close("ledger");
        }
        return;
    }
    ledger_.tax += p.record.tax;
    ++ledger_.handsSettled;
    if (state_ == TableState::Closed) {
        host_.HandSettled(id_);
        return;
    }
    const int base = rules_.baseStake;
    for (int recipient = 0; recipient < 4; ++recipient) {
        if (seats_[recipient].kind != Seat::Kind::Human || seats_[recipient].departed) continue;
        // Each recipient gets one result frame per seat, bots included.
        for (int s = 0; s < 4; ++s) Deliver(recipient, GameResultFrame(s, p.results[s], winner, base, p.levels[s]));
    }
    log_.Event("hand_end", {{"table", id_},
                            {"hand", handNumber_},
                            {"hand_id", p.record.id},
                            {"winner", winner},
                            {"pot", p.record.pot},
                            {"tax", p.record.tax},
                            {"ledger_us", ledgerUs},
                            {"cards", HandText(hand_->Cards(0)) + "|" + HandText(hand_->Cards(1)) + "|" +
                                          HandText(hand_->Cards(2)) + "|" + HandText(hand_->Cards(3))},
                            {"coins", std::to_string(static_cast<long long>(seats_[0].profile().coins)) + "|" +
                                          std::to_string(static_cast<long long>(seats_[1].profile().coins)) + "|" +
                                          std::to_string(static_cast<long long>(seats_[2].profile().coins)) + "|" +
                                          std::to_string(static_cast<long long>(seats_[3].profile().coins))}});
    hand_.reset();
    begun_ = false;
    // The host may close the table during this call, which the state check below catches.
    host_.HandSettled(id_);
    if (state_ != TableState::Playing) return;  // the host closed the table meanwhile

    events_.clear();
    if (opt_.maxBots >= 4) {
        // A table of bots alone ends when one of them runs short; the server opens another.
        uint8_t enough = 0;
        for (int s = 0; s < 4; ++s)
            if (seats_[s].profile().coins >= ReserveCoins(rules_)) enough |= SeatBit(s);
        // 0x0F means all four seat bits are set; any bot below the reserve ends the table.
        if (enough != 0x0F) {
            ++ledger_.ended_for_coins;
            EndTable(3, enough);
            // EndTable logs any reason other than 1 as "coins".
            return;
        }
        EnterBetween(true);
        return;
    }
    // The people who left during the hand go now; the table plays on without them.
    for (int s = 0; s < 4; ++s)
        if (seats_[s].departed) Vacate(s);
    // A person without the coins for the next hand ends the table, as the client expects.
    uint8_t enough = 0;
    // Only people are checked here: a bot short of coins is swapped for a fresh one in FillSeats.
    // Example: seat 2 is a person below the reserve, so enough = 0x0B and the table ends.
    for (int s = 0; s < 4; ++s)
        if (seats_[s].kind != Seat::Kind::Human || seats_[s].profile().coins >= ReserveCoins(rules_))
            enough |= SeatBit(s);
    if (enough != 0x0F) {
        ++ledger_.ended_for_coins;
        EndTable(3, enough);
        return;
    }
    // The state is set before FillSeats so that AddBot arms ready timers for new bots; FillSeats
    // can also close the table.
    state_ = TableState::Between;
    FillSeats();
    if (state_ == TableState::Closed) return;
    if (Full())
        EnterBetween(true);
    else
        WaitForPeople();
}

void Table::OnFrame(int seat, const PacketFrame& f) {
    // Frames from bots, empty seats, out-of-range seats or a closed table are dropped silently.
    if (seat < 0 || seat > 3 || seats_[seat].kind != Seat::Kind::Human || state_ == TableState::Closed) return;
    switch (TypeOf(f)) {
        case msg::PlayerAction: HandleAction(seat, *protocol::PlayerAction::Decode(f)); return;
        case msg::ReadyOrLeave: {
            // Any choice byte other than ready or leave is only logged.
            const auto choice = protocol::ReadyOrLeave::Decode(f)->choice;
            if (choice == protocol::ReadyOrLeave::Ready)
                MarkReady(seat);
            else if (choice == protocol::ReadyOrLeave::Leave)
                Leave(seat, "leave");
            else
                Ignored(seat, {{"table", id_}, {"seat", seat}, {"what", "type16"}, {"byte15", int(choice)}});
            return;
        }
        case msg::Chat: {
            const protocol::Chat line = *protocol::Chat::Decode(f);
            // Empty lines are not relayed and do not use up the chat pace.
            if (line.text.isEmpty()) {
                Ignored(seat, {{"table", id_}, {"seat", seat}, {"what", "empty_chat"}});
                return;
            }
            // Every line goes to everyone: faster than the client's own pace, lines are dropped
            // (the other clients could not take them in).
            if (!seats_[seat].chat.Take(sched_.NowMs(), kChatBurst, kChatPerSecond)) {
                Ignored(seat, {{"table", id_}, {"seat", seat}, {"what", "chat"}, {"why", "too_fast"}});
                return;
            }
            const PacketFrame relay = ChatRelayFrame(seat, line);
            Broadcast([&](int) { return relay; });
            // Only the seat and addressee are logged, never the text.
            log_.Event("chat", {{"table", id_}, {"seat", seat}, {"to", int(line.addressee)}});
            return;
        }
        default: Ignored(seat, {{"table", id_}, {"seat", seat}, {"what", "type"}, {"type", int(TypeOf(f))}});
    }
}

// Clearing the sink before Departure stops any further frame reaching a person who chose to leave.
void Table::Leave(int seat, const char* why) {
    if (seat < 0 || seat > 3 || seats_[seat].kind != Seat::Kind::Human || seats_[seat].departed) return;
    seats_[seat].sink = nullptr;
    Departure(seat, why);
}

// Comparing sinks makes the loss of a replaced connection harmless after a takeover. During a hand
// the seat is held for holdMs and the others are told; at any other time the person simply leaves.
void Table::OnLinkLost(int seat, const FrameSink* sink) {
    if (seat < 0 || seat > 3 || seats_[seat].kind != Seat::Kind::Human || seats_[seat].departed) return;
    Seat& s = seats_[seat];
    if (s.sink != sink) return;
    s.sink = nullptr;
    if (state_ == TableState::Playing) {
        s.held = true;
        ++s.human->drops;
        log_.Event("seat_held", {{"table", id_}, {"seat", seat}, {"name", s.human->account}, {"ms", opt_.holdMs}});
        Arm(s.holdTimer, opt_.holdMs, [this, seat] { HoldExpired(seat); });
        TellPeople(QString::fromUtf8("%1掉线，座位保留%2秒").arg(s.human->nick).arg(opt_.holdMs / 1000), seat);
        return;
    }
    Departure(seat, "link_lost");
}

// A Return that comes first clears held, so a late expiry does nothing. The missed frames are
// discarded before Departure runs.
void Table::HoldExpired(int seat) {
    Seat& s = seats_[seat];
    if (!s.held) return;
    s.held = false;
    s.missed.clear();
    TellPeople(QString::fromUtf8("%1没有回来，已离开").arg(s.human->nick), seat);
    Departure(seat, "hold_expired");
}

// Between hands or while waiting, the seat is vacated at once and refilled. During a hand, the
// seat stays marked departed until Settled vacates it, and a seat still in play is given up unless
// settlement is under way. A closed table ignores departures.
void Table::Departure(int seat, const char* why) {
    Seat& s = seats_[seat];
    const std::string name = s.human->account;
    log_.Event("leave",
               {{"table", id_}, {"seat", seat}, {"name", name}, {"why", why}, {"state", TableStateName(state_)}});
    Disarm(s.holdTimer);
    s.held = false;
    s.missed.clear();
    s.sink = nullptr;
    switch (state_) {
        case TableState::Waiting:
        case TableState::Between: {
            // The others stay: a bot takes the seat where the limit allows, else the table
            // waits for a person.
            Vacate(seat);
            FillSeats();
            if (state_ == TableState::Closed) return;
            if (!Full())
                WaitForPeople();
            else if (state_ == TableState::Waiting)
                EnterBetween(false);
            else if (!startTimer_.id)  // it found a held seat and did not start the hand
                Arm(startTimer_, opt_.nextStartMs, [this] { StartTimerFired(); });
            return;
        }
        case TableState::Playing:
            // Settled with the hand as a give-up; the seat is freed when the hand ends.
            s.departed = true;
            if (hand_ && !settling_ && hand_->Active(seat)) Publish(hand_->ForceGiveUp(seat));
            return;
        case TableState::Closed: return;
    }
}

// Shared by Reconnect and TakeOver. The start timer is re-armed because StartTimerFired returns
// without rearming while a seat is held.
void Table::Return(int seat, FrameSink* sink) {
    Seat& s = seats_[seat];
    Disarm(s.holdTimer);
    s.held = false;
    s.missedFull = false;
    s.wrongTags = 0;
    s.sink = sink;
    TellPeople(QString::fromUtf8("%1回来了").arg(s.human->nick), seat);
    if (state_ == TableState::Between && !startTimer_.id)
        Arm(startTimer_, opt_.nextStartMs, [this] { StartTimerFired(); });
}

// Order matters: the reply, then the missed frames in the order they were kept, then the current
// turn offer. The swap empties the seat's buffer, and the logged count is taken before it.
void Table::Reconnect(int seat, FrameSink* sink) {
    Seat& s = seats_[seat];
    Return(seat, sink);
    log_.Event("reconnect",
               {{"table", id_}, {"seat", seat}, {"name", s.human->account}, {"replayed", int64_t(s.missed.size())}});
    sink->SendFrame(ReconnectReplyFrame(true));
    std::vector<PacketFrame> missed;
    missed.swap(s.missed);
    for (const PacketFrame& f : missed) sink->SendFrame(f);
    if (const auto offer = CurrentOffer()) sink->SendFrame(*offer);
}

// Ignores the tag; used where any held seat of the account should be found.
int Table::HeldSeatOf(const std::string& account) const {
    for (int s = 0; s < 4; ++s) {
        const Seat& seat = seats_[s];
        if (seat.kind == Seat::Kind::Human && seat.held && seat.human->account == account) return s;
    }
    return -1;
}

void Table::TakeOver(int seat, FrameSink* sink, uint16_t tag) {
    Seat& s = seats_[seat];
    // The stored frames are dropped because the full hand is replayed below from events_.
    s.missed.clear();  // a new client knows nothing of the old one's hand: it is shown whole
    s.tag = tag;
    Return(seat, sink);
    log_.Event("seat_taken_back", {{"table", id_},
                                   {"seat", seat},
                                   {"name", s.human->account},
                                   {"replayed", int64_t(hand_ ? events_.size() : 0)}});
    DescribeTableTo(seat);
    // The hand so far, as the seat's own client would have seen it (at most some sixty events:
    // every follow adds ten units up to the pot limit), then whose turn it is.
    if (state_ == TableState::Playing && hand_) {
        Deliver(seat, GameStartFrame(first_, rules_.baseStake));
        const std::array<Hand3, 4> cards = hand_->AllCards();
        for (const TurnEvent& ev : events_) Deliver(seat, TurnUpdateFor(ev, cards, seat));
        if (const auto offer = CurrentOffer()) Deliver(seat, *offer);
    }
    // Last on its message lines, after what the replay put there.
    Deliver(seat, SystemLineFrame(QString::fromUtf8("您已回到牌桌")));
}

// Tells the seated people and the queued arrivals. A hand in play is voided through the host, and
// the table closes. Close skips its own notice to arrivals for this reason, so they receive this
// one only.
void Table::Notice(const QString& text) {
    if (state_ == TableState::Closed) return;
    const PacketFrame f = TableNoticeFrame(text);
    Broadcast([&](int) { return f; });
    for (const Arrival& a : arrivals_) a.sink->SendFrame(f);
    if (hand_ && !settling_) {
        // Cut short: void, the antes back (a hand being settled is the ledger's to decide).
        ++ledger_.handsAbandoned;
        log_.Event("hand_void", {{"table", id_}, {"hand", handNumber_}, {"hand_id", handId_}, {"why", "notice"}});
        host_.HandVoided(handId_);
    }
    hand_.reset();
    Close("notice");
}

// reason 1 is logged as "players_left"; any other reason is logged as "coins".
void Table::EndTable(uint8_t reason, uint8_t remaining) {
    const PacketFrame f = TableEndFrame(reason, remaining);
    Broadcast([&](int) { return f; });
    log_.Event("table_end", {{"table", id_}, {"reason", int(reason)}, {"remaining", int(remaining)}});
    Close(reason == 1 ? "players_left" : "coins");
}

// Runs once; later calls return. Every occupied seat counts its coins out. Sinks of people still
// present are handed back to the host. Queued arrivals are told, unless a notice already told
// them, and released. TableEnded comes last, after all sinks are handed back.
void Table::Close(const char* why) {
    if (state_ == TableState::Closed) return;
    state_ = TableState::Closed;
    DisarmAll();
    hand_.reset();
    for (Seat& s : seats_) {
        if (s.kind == Seat::Kind::Empty) continue;
        ledger_.coinsOut += s.profile().coins;
        FrameSink* sink = s.sink;
        s.sink = nullptr;
        s.held = false;
        s.missed.clear();
        if (s.kind == Seat::Kind::Human && sink && !s.departed) host_.SeatReleased(sink);
    }
    // People still waiting for a seat here are told, and let go.
    std::vector<Arrival> waiting;
    waiting.swap(arrivals_);
    if (std::string(why) != "notice")
        for (const Arrival& a : waiting)
            a.sink->SendFrame(TableNoticeFrame(QString::fromUtf8("牌桌已结束，请重新入座！")));
    for (const Arrival& a : waiting) host_.SeatReleased(a.sink);
    log_.Event("table_closed", {{"table", id_}, {"why", why}, {"hands", ledger_.handsSettled}});
    host_.TableEnded(id_);
}

}  // namespace sorvik::server
