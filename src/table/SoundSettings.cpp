/*
 * Owns the settings window and drives it. VosSet builds the window once, connects its option
 * buttons and its accept and cancel buttons, and shows each switch's current state. Each option
 * click takes effect at once through ApplySettingsOption and flips that option's Changed mark.
 * Cancel applies every marked option a second time, which toggles it back; accept only hides.
 * Because the window's hideEvent clears the marks, each open starts with none marked.
 */
#include "table/SoundSettings.h"

#include "table/MainForm.h"
#include "table/SettingsWindow.h"

namespace sorvik {

SoundSettings::SoundSettings(MainForm& form, const PictureSource* pictures, const PictureTables& tables,
                             const LayoutScale& scale, Sound& sound, const TableState& state)
    : form_(form), pictures_(pictures), tables_(tables), scale_(scale), sound_(sound), state_(state) {}

SoundSettings::~SoundSettings() = default;

SettingsWindow& SoundSettings::VosSet() {
    if (!vosSet_) {
        vosSet_ = std::make_unique<SettingsWindow>(pictures_, &scale_, &form_);
        for (int k = 0; k < 4; ++k)
            QObject::connect(vosSet_->Command2[k], &PictureBox::clicked, vosSet_.get(),
                             [this, k] { OnSettingsOption(k); });
        QObject::connect(vosSet_->Command1[0], &PictureBox::clicked, vosSet_.get(), [this] { SettingsAccept(); });
        QObject::connect(vosSet_->Command1[1], &PictureBox::clicked, vosSet_.get(), [this] { SettingsCancel(); });
        vosSet_->Changed.fill(false);
        // Only the three sound switches come from Sound; the background button is set from the
        // profile just below.
        for (int k = 0; k < 3; ++k) ShowSettingsOptionPicture(k);
        // The background option starts on the picture the player's profile names.
        const bool first = state_.Profiles[0].Extra5 == QStringLiteral("00");
        // The background button's first picture and label come from the profile's Extra5, not from
        // AltBackground.
        vosSet_->Command2[3]->SetPicture(tables_.DialogButtonPictures[first ? 6 : 7]);
        vosSet_->Command2[3]->SetFallbackText(first ? QStringLiteral("蓝底") : QStringLiteral("绿底"));
        vosSet_->Command1[0]->SetPicture(tables_.DialogButtonPictures[0]);
        vosSet_->Command1[1]->SetPicture(tables_.DialogButtonPictures[2]);
    }
    return *vosSet_;
}

void SoundSettings::ToggleSettings() {
    SettingsWindow& w = VosSet();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    // The switches as they are now: a sound device that failed since has turned effects off.
    for (int k = 0; k < 3; ++k) ShowSettingsOptionPicture(k);
    const QPoint origin = form_.mapToGlobal(QPoint(0, 0));
    // Near the settings button, but never over the turn's buttons: the turn clock runs on.
    form_.PlaceClearOfPlay(&w, {origin.x() + static_cast<int>(form_.width() - 1.1 * w.width()),
                                origin.y() + static_cast<int>(form_.height() - 1.35 * w.height())});
    w.show();
    w.raise();
}

void SoundSettings::ShowSettingsOptionPicture(int k) {
    // k = 0 is music, 1 the spare option, and any other k reads effects. Picture 5 means on,
    // picture 4 off.
    const bool on = k == 0 ? sound_.MusicOn : k == 1 ? sound_.SpareOption : sound_.SoundOn;
    PictureBox* b = VosSet().Command2[k];
    b->SetPicture(tables_.DialogButtonPictures[on ? 5 : 4]);
    b->SetFallbackText(on ? QStringLiteral("开启") : QStringLiteral("关闭"));
}

void SoundSettings::ApplySettingsOption(int k) {
    switch (k) {
        case 0:
            sound_.MusicOn = !sound_.MusicOn;
            // Switching music on starts it; switching it off stops all sound.
            if (sound_.MusicOn)
                sound_.StartMusic();
            else
                sound_.StopSound();
            break;
        case 1: sound_.SpareOption = !sound_.SpareOption; break;
        case 2: sound_.SoundOn = !sound_.SoundOn; break;
        case 3: {
            // On the compact table nothing changes. The Changed mark still flips, but cancel's
            // second call returns here too, so nothing is undone.
            if (scale_.ScaleX < 1.0) return;  // the compact table has one background
            sound_.AltBackground = !sound_.AltBackground;
            form_.SetBackground(sound_.AltBackground);
            PictureBox* b = VosSet().Command2[3];
            b->SetPicture(tables_.DialogButtonPictures[sound_.AltBackground ? 7 : 6]);
            b->SetFallbackText(sound_.AltBackground ? QStringLiteral("蓝底") : QStringLiteral("绿底"));
            // Returning skips ShowSettingsOptionPicture, which would read the effects switch for k
            // = 3 and overwrite the background button.
            return;
        }
        default: return;
    }
    ShowSettingsOptionPicture(k);
}

void SoundSettings::OnSettingsOption(int k) {
    ApplySettingsOption(k);
    // The mark flips rather than being set. Two clicks on one option leave it unmarked, so cancel
    // leaves an option that is already back where it started.
    VosSet().Changed[k] = !VosSet().Changed[k];
}

void SoundSettings::SettingsAccept() {
    VosSet().hide();  // the hide clears the changed marks
}

void SoundSettings::SettingsCancel() {
    SettingsWindow& w = VosSet();
    for (int k = 0; k < 4; ++k)
        if (w.Changed[k]) ApplySettingsOption(k);
    // The hide comes after the undo, so hideEvent clears the marks only once everything has been
    // switched back.
    w.hide();
}

void SoundSettings::Hide() {
    if (vosSet_) vosSet_->hide();
}

}  // namespace sorvik
