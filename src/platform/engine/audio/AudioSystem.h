#pragma once
// The audio device on SDL2_mixer: one mixer channel per playing source, the master volume and
// pause-all from the app state, pitch by resampling the clip on its channel.
// The clips are made a few milliseconds' worth each frame from the device's opening on. A clip
// asked for before it is made: a short one is made there and then; a longer one is made next
// and its source starts as soon as it is (its clip's first sample), if it still plays.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/ClipLibrary.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/object/Handles.h"

struct Mix_Chunk;

namespace dune {

struct AppState;

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Opens the device; null with `error` set when no device opens. The clips are made frame
    // by frame from then on.
    static std::unique_ptr<AudioSystem> open(std::string& error);
    ~AudioSystem() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;
    // Closes the device (before SDL shuts down); the sources keep their state, nothing sounds.
    void shutdown();
    bool isOpen() const { return open_; }

    void play(AudioSource& source);
    void stop(AudioSource& source);

    // Applies volumes, pitch, pause; notices finished clips; makes clips for a few milliseconds
    // and starts the sources that waited for theirs.
    void endGui(World& engine) override;
    // Pauses or resumes every channel as the app's sound hold now says, without waiting for
    // the next frame (the page may run none while it is hidden).
    void applySoundHold(const AppState& app);
    void sceneUnloading(World& engine) override;
    const ClipLibrary& clips() const { return clips_; }

    static constexpr int kChannels = 32;
    // A clip this short (seconds) is made when it is first asked for, if it is not made yet.
    static constexpr float kMadeOnDemandSeconds = 0.6f;
    // The time a frame gives to making clips (seconds).
    static constexpr double kMakingSecondsPerFrame = 0.003;
    struct Voice {
        const Clip* clip = nullptr;
        double phase = 0;
        bool loop = false;
        std::atomic<float> pitch{1};
        Handle<AudioSource> owner;
    };

private:
    AudioSystem() = default;
    void release(int channel);  // halts the channel and frees its carrier chunk
    void start(AudioSource& source, const Clip& clip);
    ClipLibrary clips_;
    std::vector<Handle<AudioSource>> waiting_;  // sources whose clip is still being made
    std::array<Voice, kChannels> voices_;
    std::array<Mix_Chunk*, kChannels> carriers_{};
    bool paused_ = false;
    bool open_ = true;
    std::vector<std::string> reportedMissing_;
};

}  // namespace dune
