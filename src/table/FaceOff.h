#pragma once
// The compare face-off: the two hands meet in the middle under the VS picture, wait, and go
// home again, each cycle drawn while events run.

#include <array>
#include <cstdint>

#include "platform/Epoch.h"
#include "platform/EventLoop.h"
#include "sound/Sound.h"
#include "table/Controls.h"
#include "table/Facets.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;

class FaceOff {
public:
    // `table` moves when the table is left, which can happen inside the face-off's waits.
    // `form` shows the VS picture between the two hands.
    FaceOff(MainForm& form, CardImages& cards, EventLoop& loop, const PictureTables& tables, const LayoutScale& scale,
            Sound& sound, const Epoch& table)
        : form_(form), cards_(cards), loop_(loop), tables_(tables), scale_(scale), sound_(sound), table_(table) {}
    // Positions a and b compare; a two in the card data (ranks at the odd entries) becomes 15.
    // False when the table was left during the face-off: it stopped there, and nothing more
    // of the compare may be shown.
    bool ShowCompare(int a, int b, std::array<int16_t, 24>& cards);

private:
    MainForm& form_;
    CardImages& cards_;
    EventLoop& loop_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    Sound& sound_;
    const Epoch& table_;
};

}  // namespace sorvik
