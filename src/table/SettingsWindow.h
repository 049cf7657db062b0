#pragma once
// The sound settings window (VosSet): four option pictures and accept/cancel.

#include <QWidget>
#include <array>

#include "table/Controls.h"

namespace sorvik {

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // Sized for the table's layout scale.
    SettingsWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner);
    std::array<PictureBox*, 4> Command2{};  // options: music, spare, effects, background
    std::array<PictureBox*, 2> Command1{};  // accept, cancel
    std::array<TextLabel*, 4> Titles{};
    // Options switched since the window opened; cancel switches them back. Cleared however
    // the window closes, so a later cancel never undoes a change already kept.
    std::array<bool, 4> Changed{};

protected:
    void hideEvent(QHideEvent* e) override;
};

}  // namespace sorvik
