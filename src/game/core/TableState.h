#pragma once
// Who sits where, what their profiles say, the cards and the hand's flags and counters,
// with the small shared routines that read them.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "game/core/Fault.h"
#include "protocol/Messages.h"
#include "session/core/Transport.h"

namespace sorvik {

struct CardSlot {
    int32_t Code = 0;
    int16_t ImageIndex = -1;
};

struct SeatState {
    QString AccountName;
    int32_t Reserved1 = 0, Reserved2 = 0;
    uint8_t SeatBit = 0;
    int16_t AnchorX = 0, AnchorY = 0, AnchorX2 = 0, AnchorY2 = 0;
    std::array<CardSlot, 13> Cards{};
    int16_t Reserved3 = 0;
    int32_t Reserved4 = 0;
};

struct SeatProfile {
    QString NickName;
    QString FaceId;
    uint8_t IsMale = 0;
    QString Location;
    double Points = 0, Credit = 0, Coins = 0, Extra1 = 0;
    QString LevelTitle;
    double Extra2 = 0, Extra3 = 0, Extra4 = 0;
    int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    QString Account;
    QString Title;
    QString Extra5, Extra6;
    double Extra7 = 0;
};

// Where the table is: between hands (open, or armed for the next one: the view reset and the
// player's continue taken), in a hand, or over (the server ended it; a new login opens it).
enum class TablePhase : uint8_t { Open, Armed, Playing, Closed };

struct TableState {
    std::array<SeatState, 4> Seats{};
    std::array<SeatProfile, 4> Profiles{};

    int32_t BaseStake = 0;
    int16_t SeatedCount = 0;
    int16_t ProfileCount = 0;
    // The phase changes only through these steps; everyone reads it.
    TablePhase Phase = TablePhase::Open;
    bool Playing() const { return Phase == TablePhase::Playing; }
    bool Armed() const { return Phase == TablePhase::Armed; }
    bool Closed() const { return Phase == TablePhase::Closed; }
    void StartHand() { Phase = TablePhase::Playing; }
    // The hand is settled: the next one is to be armed.
    void EndHand() {
        if (Phase != TablePhase::Closed) Phase = TablePhase::Open;
    }
    // The hand stops without a settlement (a leave, a reset).
    void StopHand() {
        if (Phase == TablePhase::Playing) Phase = TablePhase::Open;
    }
    void Arm() {
        if (Phase == TablePhase::Open) Phase = TablePhase::Armed;
    }
    void Disarm() {
        if (Phase == TablePhase::Armed) Phase = TablePhase::Open;
    }
    void CloseTable() { Phase = TablePhase::Closed; }
    void Reopen() {
        if (Phase == TablePhase::Closed) Phase = TablePhase::Open;
    }
    std::array<bool, 4> LookedInHand{};
    std::array<bool, 4> HandShown{};  // position p's cards were shown face up this hand
    std::array<bool, 4> HasLooked{};
    int16_t ActiveCount = 4;
    int16_t InHandTally = 0;
    bool MyTurn = false;
    int32_t MyStakeUnits = 0;
    int32_t CurrentStake = 0;
    int32_t PendingRaise = 0;
    int16_t StakeFactor = 1;
    int16_t TurnSeconds = 0;
    int16_t CountdownReload = 10;
    int16_t LastActorPosition = 0;
    int16_t ResultFramesSinceReset = 0;
    int16_t ResultFramesTotal = 0;

    // Display position 0..3 of a seat byte, relative to the local seat.
    int PositionOfSeat(uint8_t seatByte) const;
    // Clears a position's account name and the profile fields that a departure clears.
    void ClearSeat(int position);
};

// Index of the highest set bit of a small mask; 0 and 1 give 0.
uint8_t BitIndex(int mask);

// The rank (bits 8..15, a signed byte) and the suit bit (bits 0..3) of a card code.
inline int CardRank(int32_t code) { return static_cast<int8_t>((code >> 8) & 0xFF); }
// The picture number of a card: display rank (2 shown as 15) + 16 × suit number.
int CardPictureNumber(int32_t code);
// A card as a player reads it: suit sign and rank ("♥A", "♠10").
QString CardText(int32_t code);
// A card code as a frame carries it; a top byte of 0x80 or more is a fault.
int32_t CardCodeOf(uint32_t raw);

// Whether a picture number may be drawn as a card.
bool IsDrawableCardPicture(int number);

// Sorts three card codes by rank, highest first, by the pairwise swap the table uses;
// returns a bit per slot whose code changed.
unsigned SortHandCodes(std::array<int32_t, 3>& codes);

// Fills a profile from a user-information message (its counters are checked when decoded).
void FillProfile(SeatProfile& profile, const protocol::UserInfo& info);

// An amount as the table writes it: the decimal digits of its integer part, no grouping.
QString PlainAmount(double value);

// Spaces followed by the text, up to n characters; longer text unchanged.
QString PadLeft(const QString& text, int n);
// The lines a list shows for a text wrapped at about `width` columns (double-byte
// characters count two); continuation lines start with one space.
QStringList WrapIntoList(const QString& text, int width);

}  // namespace sorvik
