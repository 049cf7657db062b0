/*
 * Runs one hand of the game as a state machine over four seats. The constructor takes each seat's
 * ante into the pot. Act refuses an action when the hand is over, the seat is out or it is not
 * that seat's turn; otherwise it applies a give-up, look, stake or compare and returns a
 * TurnEvent. Name fills in the next player's mask and stake from the current state, and Finish
 * records the winner and clears the turn. ForceGiveUp serves both a player's own give-up and one
 * the server imposes.
 */
#include "Hand.h"

namespace sorvik::server {

const char* RefusalName(Refusal r) {
    switch (r) {
        case Refusal::None: return "none";
        case Refusal::HandOver: return "hand_over";
        case Refusal::NotInHand: return "not_in_hand";
        case Refusal::NotYourTurn: return "not_your_turn";
        case Refusal::AlreadyLooked: return "already_looked";
        case Refusal::CompareNotAllowed: return "compare_not_allowed";
        case Refusal::UnknownAction: return "unknown_action";
    }
    return "?";
}

Hand::Hand(const Rules& rules, const std::array<Hand3, 4>& cards, int firstSeat)
    : rules_(rules), cards_(cards), level_(rules.openingLevel), current_(firstSeat & 3) {
    for (int s = 0; s < 4; ++s) contributed_[s] = rules.anteUnits;
    // Every seat antes, so with an ante of 5 the pot starts at 20.
    pot_ = 4 * rules.anteUnits;
}

int Hand::ActiveCount() const {
    int n = 0;
    for (bool a : active_) n += a;
    return n;
}

bool Hand::OpponentLooked(int seat) const {
    for (int s = 0; s < 4; ++s)
        if (s != seat && active_[s] && looked_[s]) return true;
    return false;
}

uint8_t Hand::MaskOf(int seat) const { return MaskFor(looked_[seat], ActiveCount(), OpponentLooked(seat)); }

int Hand::NextActiveAfter(int seat) const {
    // k runs from 1 to 4, so the seat itself is checked last; the result is -1 only when no seat
    // is still in.
    for (int k = 1; k <= 4; ++k) {
        const int s = (seat + k) & 3;
        if (active_[s]) return s;
    }
    return -1;
}

void Hand::Name(TurnEvent& ev, int next) const {
    ev.next = next;
    ev.nextMask = MaskOf(next);
    ev.nextStake = StakeOf(next);
}

void Hand::Finish(TurnEvent& ev, int winner) {
    winner_ = winner;
    current_ = -1;
    ev.ended = true;
    ev.handWinner = winner;
    ev.next = -1;
    ev.nextMask = 0;
    ev.nextStake = 0;
}

TurnEvent Hand::Begin() const {
    TurnEvent ev;
    ev.kind = EventKind::Begin;
    ev.actor = current_;
    // Begin may be called after the hand has ended. It then reports the winner and names nobody to
    // act.
    if (Over()) {
        ev.ended = true;
        ev.handWinner = winner_;
        return ev;
    }
    Name(ev, current_);
    return ev;
}

int Hand::ShowdownWinner(int challenger) const {
    int best = -1;
    // Scanning starts after the challenger, and the strict < keeps the earlier seat on a tie. A
    // challenger at seat 1 scans seats 2, 3, 0 and then 1, so it wins only with a strictly better
    // hand.
    for (int k = 1; k <= 4; ++k) {
        const int s = (challenger + k) & 3;
        if (!active_[s]) continue;
        if (best < 0 || RankHand(cards_[best]) < RankHand(cards_[s])) best = s;
    }
    return best;
}

int Hand::ResolveTarget(int seat, int targetBit, bool* asked) const {
    const int low = targetBit & 0x0F;
    int target = -1;
    // Only a low nibble with a single bit names a seat: 0x04 is seat 2, while 0x06 or 0 names none
    // and falls through to the search below.
    if (low == 1 || low == 2 || low == 4 || low == 8) target = low == 1 ? 0 : low == 2 ? 1 : low == 4 ? 2 : 3;
    const int active = ActiveCount();
    // With more than two players left, only a player who has looked can be compared against.
    auto valid = [&](int s) { return s >= 0 && s != seat && active_[s] && (active == 2 || looked_[s]); };
    // With two left, the own seat names the other player (the client sends it when no
    // opponent has looked).
    if (active == 2 && target == seat) {
        if (asked) *asked = true;
        return NextActiveAfter(seat);
    }
    if (asked) *asked = valid(target);
    if (valid(target)) return target;
    // Fallback: the first valid seat after the challenger in turn order. asked is already false
    // here.
    for (int k = 1; k < 4; ++k) {
        const int s = (seat + k) & 3;
        if (valid(s)) return s;
    }
    return -1;
}

TurnEvent Hand::ForceGiveUp(int seat) {
    TurnEvent ev;
    ev.kind = EventKind::GiveUp;
    ev.actor = seat;
    ev.forced = true;
    // An ended hand, or a seat already out, leaves the state alone; the event still goes back,
    // with no next player.
    if (Over() || !active_[seat]) return ev;
    active_[seat] = false;
    looked_[seat] = false;
    if (ActiveCount() == 1) {
        Finish(ev, NextActiveAfter(seat));
        return ev;
    }
    // The turn moves only when the folding seat held it. A forced give-up out of turn leaves the
    // current player in place, though the event names them again.
    if (current_ == seat) current_ = NextActiveAfter(seat);
    Name(ev, current_);
    return ev;
}

ActResult Hand::Act(int seat, uint8_t code, int arg) {
    ActResult result;
    TurnEvent& ev = result.event;
    ev.actor = seat;
    if (Over()) {
        result.refusal = Refusal::HandOver;
        return result;
    }
    if (seat < 0 || seat > 3 || !active_[seat]) {
        result.refusal = Refusal::NotInHand;
        return result;
    }
    if (seat != current_) {
        result.refusal = Refusal::NotYourTurn;
        return result;
    }

    switch (code) {
        case kGiveUp:
            result.event = ForceGiveUp(seat);
            result.event.forced = false;
            return result;

        case kLook:
            if (looked_[seat]) {
                result.refusal = Refusal::AlreadyLooked;
                return result;
            }
            looked_[seat] = true;
            // The seat stays on turn, and Name then gives its mask and stake as a player who has
            // looked.
            ev.kind = EventKind::Look;
            Name(ev, seat);  // looking does not pass the turn
            return result;

        case kStake: {
            const int stake = StakeOf(seat), cap = CapOf(seat);
            const int amount = HoldStake(arg, stake, cap);
            // HoldStake brings the amount into the stake..cap range, and amountHeld records that
            // the amount sent was different.
            result.amountHeld = amount != arg;
            contributed_[seat] += amount;
            pot_ += amount;
            level_ = LevelAfterStake(amount, looked_[seat]);
            ev.kind = EventKind::Stake;
            ev.units = amount;
            // Reaching the pot limit opens every hand still in: the showdown winner first, then
            // the rest by seat number, and the hand ends.
            if (pot_ >= rules_.potLimit) {
                ev.opened = true;
                const int winner = ShowdownWinner(seat);
                int n = 0;
                ev.openOrder[n++] = winner;
                for (int s = 0; s < 4; ++s)
                    if (active_[s] && s != winner) ev.openOrder[n++] = s;
                Finish(ev, winner);
                return result;
            }
            current_ = NextActiveAfter(seat);
            Name(ev, current_);
            return result;
        }

        case kCompare: {
            if (!(MaskOf(seat) & kCompare)) {
                result.refusal = Refusal::CompareNotAllowed;
                return result;
            }
            bool asked = false;
            const int target = ResolveTarget(seat, arg, &asked);
            if (target < 0) {
                result.refusal = Refusal::CompareNotAllowed;
                return result;
            }
            // targetResolved is true when the search picked the seat rather than the player naming
            // it.
            result.targetResolved = !asked;
            const int active = ActiveCount();
            const int cost = CompareCost(StakeOf(seat), active);
            contributed_[seat] += cost;
            pot_ += cost;
            ev.kind = EventKind::Compare;
            ev.units = cost;
            // The challenger loses a tie.
            const bool actorWins = RankHand(cards_[target]) < RankHand(cards_[seat]);
            ev.winner = actorWins ? seat : target;
            ev.loser = actorWins ? target : seat;
            active_[ev.loser] = false;
            looked_[ev.loser] = false;
            // active was counted before the loser left, so a value of 2 means this compare ends
            // the hand whichever way it went.
            if (active == 2) {
                Finish(ev, ev.winner);
                return result;
            }
            current_ = NextActiveAfter(seat);
            Name(ev, current_);
            return result;
        }

        default: result.refusal = Refusal::UnknownAction; return result;
    }
}

}  // namespace sorvik::server
