#pragma once
// The facts the table shows that its rules read back, kept here as the screen shows them:
// each position's stake caption, the local coin caption, whether a position shows a player,
// and the ready marks. One writer updates a fact here and then its control.

#include <QString>
#include <array>

namespace sorvik {

struct TableDisplay {
    std::array<QString, 4> StakeCaption;  // Label1 .. Label4: units in the pot, or a result
    QString CoinCaption;                  // Cash(0)
    std::array<bool, 4> NameShown{};      // Nid(p) holds a name
    std::array<bool, 4> ReadyShown{};     // OK(p) is shown

    // A position's stake caption as a number; a caption that is not a number counts as 0.
    int StakeNumber(int position) const;
    // The stake after adding `units`; a sum outside 16 bits is a fault.
    int StakeAfterAdding(int position, int units) const;
    // The local coins as the caption shows them (its leading number; 0 without one).
    double Coins() const;
};

}  // namespace sorvik
