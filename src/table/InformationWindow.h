#pragma once
// The player card: nine facts about one seated player.

#include <QWidget>
#include <array>

#include "game/core/TableState.h"
#include "table/Controls.h"

namespace sorvik {

class InformationWindow : public QWidget {
    Q_OBJECT
public:
    // Sized for the table's layout scale: smaller on the compact table.
    InformationWindow(const LayoutScale* scale, QWidget* owner);
    void Fill(const SeatProfile& profile);
    std::array<TextLabel*, 9> Label{};  // Label1 .. Label9, the row titles
    std::array<TextLabel*, 9> Inf{};
    static constexpr int kWidth = 200;  // the card's width unless a value needs more (design units)
    int MinimumWidth() const;

private:
    const LayoutScale* scale_;
};

}  // namespace sorvik
