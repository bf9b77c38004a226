#include "platform/engine/audio/AudioSystem.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/MixerLibrary.h"
#include "platform/engine/object/World.h"
#include "platform/engine/base/Log.h"

namespace dune {

namespace {

const MixerLibrary& mixer() { return MixerLibrary::get(); }

// Replaces the channel's dry signal with its clip resampled at the voice's pitch.
void pitchEffect(int, void* stream, int len, void* udata) {
    auto* v = static_cast<AudioSystem::Voice*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int frames = len / 4;
    const Clip* clip = v->clip;
    if (!clip || clip->samples.empty()) return;
    const auto& s = clip->samples;
    const double n = static_cast<double>(s.size());
    const double step = std::clamp(v->pitch.load(std::memory_order_relaxed), 0.05f, 4.0f) * clip->rate / 44100.0;
    double phase = v->phase;
    for (int i = 0; i < frames; ++i) {
        float x = 0;
        if (phase < n) {
            size_t a = static_cast<size_t>(phase);
            size_t b = a + 1 < s.size() ? a + 1 : (v->loop ? 0 : a);
            float f = static_cast<float>(phase - a);
            x = s[a] + (s[b] - s[a]) * f;
        }
        Sint16 q = static_cast<Sint16>(std::clamp(x, -1.0f, 1.0f) * 32000.0f);
        out[2 * i] = q;
        out[2 * i + 1] = q;
        phase += step;
        if (phase >= n && v->loop) phase = std::fmod(phase, n);
    }
    v->phase = phase;
}

// The sound backends (ALSA above all) write their own complaints straight to stderr while they
// look for a device; with none there, that is a screenful of noise for one fact, which open()
// reports itself. Stderr goes to /dev/null while the device is opened.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::open(std::string& error) {
    if (!MixerLibrary::load(error)) return nullptr;
    QuietStderr quiet;
    // SDL counts the starts of its audio part: this system starts it once and stops it once,
    // whoever else may also hold it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: SDL audio would not start: ") + SDL_GetError();
        return nullptr;
    }
    // Exactly 44.1 kHz, 16-bit stereo: the pitch effect writes that format.
    if (mixer().OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = std::string("audio: no audio device opened: ") + SDL_GetError();
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer().AllocateChannels(kChannels);
    std::unique_ptr<AudioSystem> sys(new AudioSystem());
    sys->clips_ = ClipLibrary::toMake();
    return sys;
}

AudioSystem::~AudioSystem() {
    shutdown();
    if (onDestroyed) onDestroyed();
}

void AudioSystem::shutdown() {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch) release(ch);
    waiting_.clear();
    mixer().AllocateChannels(0);
    // The mixer counts its opens too; it is closed until the device is really gone, then its
    // decoders are unloaded, and SDL's audio part is stopped as often as this system started it.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    while (mixer().QuerySpec(&frequency, &format, &channels) != 0) mixer().CloseAudio();
    mixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void AudioSystem::play(AudioSource& source) {
    if (!open_) return;
    const Clip* clip = clips_.find(source.clip);
    if (!clip && ClipLibrary::lengthOf(source.clip) > 0) {
        if (ClipLibrary::lengthOf(source.clip) <= kMadeOnDemandSeconds) {
            clip = clips_.makeNow(source.clip);
        } else {
            clips_.makeNext(source.clip);
            const auto waiting = handleTo(source);
            if (std::none_of(waiting_.begin(), waiting_.end(), [&](const auto& h) { return h.bits() == waiting.bits(); }))
                waiting_.push_back(waiting);
            return;
        }
    }
    if (!clip) {
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), source.clip) == reportedMissing_.end()) {
            reportedMissing_.push_back(source.clip);
            Log::error("AudioSource on \"" + source.gameObject().path() + "\": no clip named \"" + source.clip + "\"");
        }
        return;
    }
    start(source, *clip);
}

void AudioSystem::start(AudioSource& source, const Clip& clipMade) {
    const Clip* clip = &clipMade;
    int ch = -1;
    for (int i = 0; i < kChannels; ++i)
        if (!voices_[i].owner.get() && !mixer().Playing(i)) {
            ch = i;
            break;
        }
    if (ch < 0) return;  // every channel busy: this one stays silent
    // The chunk carries the clip's length (one-shots end with it); the effect supplies the sound.
    Voice& v = voices_[ch];
    v.clip = clip;
    v.phase = 0;
    v.loop = source.loop;
    v.pitch.store(source.pitch);
    v.owner = handleTo(source);
    // A silent carrier chunk of the clip's length at the source's pitch.
    auto frames = static_cast<Uint32>(clip->samples.size() / std::clamp(source.pitch, 0.05f, 4.0f));
    if (source.loop) frames = 4410;
    auto* buffer = static_cast<Uint8*>(SDL_calloc(frames, 4));
    Mix_Chunk* chunk = mixer().QuickLoad_RAW(buffer, frames * 4);
    if (!chunk) {
        SDL_free(buffer);
        v.owner = {};
        return;
    }
    chunk->allocated = 1;  // frees the buffer with the chunk
    mixer().RegisterEffect(ch, pitchEffect, nullptr, &v);
    float master = source.world().app().masterVolume;
    mixer().Volume(ch, static_cast<int>(128 * std::clamp(source.volume, 0.0f, 1.0f) * std::clamp(master, 0.0f, 1.0f)));
    if (mixer().PlayChannelTimed(ch, chunk, source.loop ? -1 : 0, -1) < 0) {
        mixer().UnregisterAllEffects(ch);
        mixer().FreeChunk(chunk);
        v.owner = {};
        return;
    }
    carriers_[ch] = chunk;
    source.channel = ch;
    if (paused_) mixer().Pause(ch);
}

void AudioSystem::release(int ch) {
    mixer().HaltChannel(ch);
    Voice& v = voices_[ch];
    v.clip = nullptr;
    v.owner = {};
    if (Mix_Chunk* c = carriers_[ch]) {
        carriers_[ch] = nullptr;
        mixer().FreeChunk(c);
    }
}

void AudioSystem::stop(AudioSource& source) {
    if (!open_) return;
    std::erase_if(waiting_, [&](const Handle<AudioSource>& h) { return h.bits() == source.handle().bits(); });
    int ch = source.channel;
    if (ch >= 0 && ch < kChannels && voices_[ch].owner.bits() == source.handle().bits()) release(ch);
    source.channel = -1;
}

void AudioSystem::applySoundHold(const AppState& app) {
    if (!open_ || app.soundHeld() == paused_) return;
    paused_ = app.soundHeld();
    if (paused_) mixer().Pause(-1);
    else mixer().Resume(-1);
}

void AudioSystem::endGui(World& engine) {
    if (!open_) return;
    const AppState& app = engine.app();
    applySoundHold(app);
    const float master = std::clamp(app.masterVolume, 0.0f, 1.0f);
    for (int ch = 0; ch < kChannels; ++ch) {
        Voice& v = voices_[ch];
        if (!v.owner.bits()) continue;
        AudioSource* s = v.owner.get();
        if (!s) {  // its object is gone
            release(ch);
            continue;
        }
        if (!mixer().Playing(ch)) {
            s->playing_ = false;
            s->channel = -1;
            release(ch);
            continue;
        }
        v.pitch.store(s->pitch, std::memory_order_relaxed);
        mixer().Volume(ch, static_cast<int>(128 * std::clamp(s->volume, 0.0f, 1.0f) * master));
    }
    if (clips_.allMade()) return;
    clips_.makeFor(kMakingSecondsPerFrame);
    // The sources whose clip is made now start; one that stopped (or went) meanwhile does not.
    std::vector<Handle<AudioSource>> waiting;
    waiting.swap(waiting_);
    for (const Handle<AudioSource>& h : waiting) {
        AudioSource* s = h.get();
        if (!s || !s->playing_) continue;
        if (const Clip* clip = clips_.find(s->clip)) start(*s, *clip);
        else waiting_.push_back(h);
    }
}

void AudioSystem::sceneUnloading(World&) {
    if (!open_) return;
    waiting_.clear();
    for (int ch = 0; ch < kChannels; ++ch)
        if (voices_[ch].owner.bits()) release(ch);
}

}  // namespace dune
