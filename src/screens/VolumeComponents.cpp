/*
 * Copies the cross-scene music and effects volumes into the audio source on the same object every
 * frame, so a moved slider is heard from the next update, and schedules finished sound objects for
 * destruction.
 */
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/runtime/Engine.h"
#include "screens/ChangeMusicVolume.h"
#include "screens/ChangeSoundFxVolume.h"
#include "screens/DestroyAudioSource.h"
#include "state/CrossSceneState.h"

namespace dune {

void ChangeMusicVolume::update() {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->volume = SelectCarState::MusicVolumeSliderValue;
}

void ChangeSoundFxVolume::update() {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->volume = SelectCarState::SoundFxVolumeSliderValue;
}

// The first update books the destruction with kLifetime as its delay; the flag keeps later frames
// from booking it again.
void DestroyAudioSource::update() {
    if (requested_) return;
    requested_ = true;
    engine().destroy(&gameObject(), kLifetime);
}

}  // namespace dune
