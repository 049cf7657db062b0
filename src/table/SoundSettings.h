#pragma once
// The sound settings window (VosSet): music, the spare option, effects and the table's
// background, each switched at once; cancel switches back what changed since it opened.

#include <memory>

#include "game/core/TableState.h"
#include "sound/Sound.h"
#include "table/Controls.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;
class SettingsWindow;

class SoundSettings {
public:
    SoundSettings(MainForm& form, const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale,
                  Sound& sound, const TableState& state);
    ~SoundSettings();
    // The window, made on first use.
    SettingsWindow& VosSet();
    void ToggleSettings();
    void OnSettingsOption(int k);
    void SettingsAccept();
    void SettingsCancel();
    void Hide();

private:
    void ApplySettingsOption(int k);
    void ShowSettingsOptionPicture(int k);

    MainForm& form_;
    const PictureSource* pictures_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    Sound& sound_;
    const TableState& state_;
    std::unique_ptr<SettingsWindow> vosSet_;
};

}  // namespace sorvik
