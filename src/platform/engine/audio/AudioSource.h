#pragma once
// Plays a clip (synthesized by the game, by name) at its volume, scaled by the master volume.
// Code may change volume and pitch at any time (the car's engine sound follows its rpm through
// `pitch`); the audio system applies them every frame.
#include <string>

#include "platform/engine/audio/ClipLibrary.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/data/KnownNames.h"

namespace dune {

class AudioSource : public Component {
public:
    std::string clip;  // a clip of the ClipLibrary: "click", "explosion", "music_menu", a registered one, ...
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool isMusic = false;
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    template <class B>
    static void describe(B& b) {
        b.field("clip", &AudioSource::clip, KnownNames{"sound clip", ClipLibrary::known})
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("isMusic", &AudioSource::isMusic);
        b.command("Play", &AudioSource::play).command("Stop", &AudioSource::stop);
    }
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    int channel = -1;  // mixer channel while playing (audio system's)
    // Seconds since play() (game time), for one-shot clips without a device.
    float playedSeconds() const { return played_; }

private:
    friend class AudioSystem;
    bool playing_ = false;
    float played_ = 0;
};

}  // namespace dune
