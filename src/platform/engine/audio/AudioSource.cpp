#include "platform/engine/audio/AudioSource.h"

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/ClipLibrary.h"
#include "platform/engine/object/World.h"

namespace dune {

void AudioSource::play() {
    // A hidden or disabled source stays silent, as does a template.
    if (!object() || !isActiveAndEnabled()) return;
    if (playing_) stop();
    playing_ = true;
    played_ = 0;
    if (auto* audio = world().system<AudioSystem>()) audio->play(*this);
}

void AudioSource::stop() {
    if (!playing_) return;
    if (object())
        if (auto* audio = world().system<AudioSystem>()) audio->stop(*this);
    playing_ = false;
    channel = -1;
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::update() {
    if (!playing_ || world().app().soundHeld()) return;
    played_ += world().time().unscaledDeltaTime;
    // Without a mixer channel a one-shot ends when its clip would have; with one the audio system tells.
    if (!loop && channel < 0) {
        float length = ClipLibrary::lengthOf(clip) / (pitch > 0.01f ? pitch : 0.01f);
        if (played_ >= length) playing_ = false;
    }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace dune
