#pragma once
// The audio device on SDL2_mixer: one mixer channel per playing source, the master volume and
// pause-all from the app state, pitch by resampling the clip on its channel.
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
    // Opens the device and synthesizes the clips; null with `error` set when no device opens.
    static std::unique_ptr<AudioSystem> open(std::string& error);
    ~AudioSystem() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;
    // Closes the device (before SDL shuts down); the sources keep their state, nothing sounds.
    void shutdown();
    bool isOpen() const { return open_; }

    void play(AudioSource& source);
    void stop(AudioSource& source);

    void endGui(World& engine) override;  // applies volumes, pitch, pause; notices finished clips
    // Pauses or resumes every channel as the app's sound hold now says, without waiting for
    // the next frame (the page may run none while it is hidden).
    void applySoundHold(const AppState& app);
    void sceneUnloading(World& engine) override;
    const ClipLibrary& clips() const { return clips_; }

    static constexpr int kChannels = 32;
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
    ClipLibrary clips_;
    std::array<Voice, kChannels> voices_;
    std::array<Mix_Chunk*, kChannels> carriers_{};
    bool paused_ = false;
    bool open_ = true;
    std::vector<std::string> reportedMissing_;
};

}  // namespace dune
