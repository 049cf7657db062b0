/*
 * Plays one sound at a time through Qt, keeping one QSoundEffect per file path. The effects are
 * cached in effects_ for reuse and deleted together in the destructor. Init must run first: until
 * it finds a default output device, Play fails. Play stops whatever is current before trying, so a
 * failed Play leaves silence.
 */
#include "sound/QtSoundDevice.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>

namespace sorvik {

QtSoundDevice::QtSoundDevice() = default;

QtSoundDevice::~QtSoundDevice() { qDeleteAll(effects_); }

bool QtSoundDevice::Init() {
    available_ = !QMediaDevices::defaultAudioOutput().isNull();
    return available_;
}

bool QtSoundDevice::Play(const QString& path, bool looping) {
    if (current_) current_->stop();
    current_ = nullptr;
    if (!available_ || !QFileInfo(path).isFile()) return false;
    // operator[] inserts a null entry for a new path, which is filled in just below, so each path
    // is loaded once.
    QSoundEffect*& effect = effects_[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
    }
    // An effect that failed to load stays cached, so later plays of that path keep returning
    // false.
    if (effect->status() == QSoundEffect::Error) return false;
    effect->setLoopCount(looping ? QSoundEffect::Infinite : 1);
    // Each play resets the volume to full, so a level set by SetVolume lasts only until the next
    // Play.
    effect->setVolume(1.0);
    effect->play();  // a sound still loading starts once loaded
    current_ = effect;
    return true;
}

bool QtSoundDevice::Stop() {
    if (current_) current_->stop();
    return true;
}

bool QtSoundDevice::SetVolume(int hundredthsOfDecibel) {
    if (!current_) return true;
    // Hundredths of a decibel become decibels, then a linear gain: -2000 is -20 dB, which gives
    // 0.1.
    const qreal linear =
        QAudio::convertVolume(hundredthsOfDecibel / 100.0, QAudio::DecibelVolumeScale, QAudio::LinearVolumeScale);
    current_->setVolume(static_cast<float>(linear));
    return true;
}

}  // namespace sorvik
