/*
 * Ranks three-card hands, converts cards to and from two-letter text, and builds and shuffles the
 * 52-card deck. RankHand sorts the ranks high to low and returns a class with tie-break keys, so
 * HandRank's ordering decides every showdown and comparison.
 */
#include "Cards.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace sorvik::server {

namespace {
constexpr char kRankChars[] = "??23456789TJQKA";
// Suits 0..3 as the client's card pictures draw them: diamonds, clubs, hearts, spades.
constexpr char kSuitChars[] = "dchs";
}  // namespace

HandRank RankHand(const Hand3& hand) {
    std::array<uint8_t, 3> r{hand[0].rank, hand[1].rank, hand[2].rank};
    std::sort(r.begin(), r.end(), std::greater<>());
    const bool flush = hand[0].suit == hand[1].suit && hand[1].suit == hand[2].suit;
    bool straight = r[0] == r[1] + 1 && r[1] == r[2] + 1;
    // A-2-3 is the lowest straight: the ace counts as one.
    if (r[0] == 14 && r[1] == 3 && r[2] == 2) {
        straight = true;
        // Recasting A-2-3 as 3-2-1 makes it rank below 4-3-2 by its keys.
        r = {3, 2, 1};
    }
    if (r[0] == r[2]) return {HandClass::Trips, {r[0], 0, 0}};
    if (straight && flush) return {HandClass::StraightFlush, r};
    if (flush) return {HandClass::Flush, r};
    if (straight) return {HandClass::Straight, r};
    // Pair keys are the pair's rank, then the kicker: 9-9-4 gives {9,4} and K-5-5 gives {5,13}.
    if (r[0] == r[1]) return {HandClass::Pair, {r[0], r[2], 0}};
    if (r[1] == r[2]) return {HandClass::Pair, {r[1], r[0], 0}};
    return {HandClass::HighCard, r};
}

const char* ClassName(HandClass cls) {
    switch (cls) {
        case HandClass::HighCard: return "high_card";
        case HandClass::Pair: return "pair";
        case HandClass::Straight: return "straight";
        case HandClass::Flush: return "flush";
        case HandClass::StraightFlush: return "straight_flush";
        case HandClass::Trips: return "trips";
    }
    return "?";
}

std::string CardText(Card card) {
    std::string text;
    // Ranks 0 and 1 land on the table's '?' entries, as does anything past 14.
    text += card.rank <= 14 ? kRankChars[card.rank] : '?';
    text += card.suit < 4 ? kSuitChars[card.suit] : '?';
    return text;
}

std::string HandText(const Hand3& hand) {
    return CardText(hand[0]) + "," + CardText(hand[1]) + "," + CardText(hand[2]);
}

Card ParseCard(const std::string& text) {
    if (text.size() != 2) return {};
    // The search starts past the two '?' entries, so '?' is never read as a rank. The offset of a
    // match is the rank itself: 'T' sits at 10.
    const char* r = std::strchr(kRankChars + 2, text[0]);
    const char* s = std::strchr(kSuitChars, text[1]);
    // A zero character matches the string's terminator, and the !*r and !*s tests turn that match
    // away.
    if (!r || !s || !*r || !*s) return {};
    return {static_cast<uint8_t>(r - kRankChars), static_cast<uint8_t>(s - kSuitChars)};
}

Hand3 ParseHand(const std::string& text) {
    std::istringstream in(text);
    Hand3 hand{};
    for (Card& c : hand) {
        std::string word;
        in >> word;
        // A missing word leaves an empty string, which parses to a rank-0 card.
        c = ParseCard(word);
    }
    return hand;
}

Deck FreshDeck() {
    Deck deck{};
    int i = 0;
    // The deck is in suit-major order: indexes 0..12 hold suit 0's twos through aces.
    for (uint8_t suit = 0; suit < 4; ++suit)
        for (uint8_t rank = 2; rank <= 14; ++rank) deck[i++] = {rank, suit};
    return deck;
}

void Shuffle(Deck& deck, Rng& rng) {
    // Walks from the last card down to index 1 and swaps each card with the one Below(i+1) picks,
    // as in a Fisher–Yates shuffle.
    for (uint32_t i = deck.size() - 1; i > 0; --i) std::swap(deck[i], deck[rng.Below(i + 1)]);
}

}  // namespace sorvik::server
