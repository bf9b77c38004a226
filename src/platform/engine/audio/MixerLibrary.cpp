/*
 * Fills the table of SDL_mixer function pointers once per process and hands it out. The first call
 * to load() or get() runs link() through loaded(), whose static result holds the table, the
 * success flag and the error text together. On the desktop link() looks each function up by name
 * in the shared library; under Emscripten it takes the addresses directly. get() does not look at
 * the flag, so load() must have returned non-null before it.
 */
#include "platform/engine/audio/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace dune {

namespace {

struct Loaded {
    MixerLibrary lib{};
    bool ok = false;
    std::string error;
};

#ifdef __EMSCRIPTEN__
Loaded link() {
    Loaded l;
    // The initializer is positional: its order has to match the member order in MixerLibrary.
    l.lib = {&Mix_OpenAudioDevice, &Mix_AllocateChannels, &Mix_QuerySpec, &Mix_CloseAudio, &Mix_Quit,
             &Mix_Playing, &Mix_QuickLoad_RAW, &Mix_FreeChunk, &Mix_RegisterEffect, &Mix_UnregisterAllEffects,
             &Mix_Volume, &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Pause, &Mix_Paused, &Mix_Resume};
    l.ok = true;
    return l;
}
#else
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

// F is deduced from the table's member, so the symbol takes that member's type; dlsym itself
// matches the name alone.
template <class F>
bool find(void* handle, F& to, const char* name, std::string& error) {
    to = reinterpret_cast<F>(dlsym(handle, name));
    if (!to) error = std::string("audio: ") + kLibrary + " has no " + name;
    return to != nullptr;
}

Loaded link() {
    Loaded l;
    // Kept loaded for the rest of the process: the mixer's threads and callbacks live as long.
    void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror() may return null, which must not reach a std::string.
        const char* why = dlerror();
        l.error = std::string("audio: ") + kLibrary + " could not be loaded: " + (why ? why : "unknown reason");
        return l;
    }
    MixerLibrary& m = l.lib;
    std::string& e = l.error;
    // The chain stops at the first missing function, so the error names that one and the members
    // after it stay null.
    l.ok = find(h, m.OpenAudioDevice, "Mix_OpenAudioDevice", e) && find(h, m.AllocateChannels, "Mix_AllocateChannels", e) &&
           find(h, m.QuerySpec, "Mix_QuerySpec", e) && find(h, m.CloseAudio, "Mix_CloseAudio", e) && find(h, m.Quit, "Mix_Quit", e) &&
           find(h, m.Playing, "Mix_Playing", e) && find(h, m.QuickLoad_RAW, "Mix_QuickLoad_RAW", e) &&
           find(h, m.FreeChunk, "Mix_FreeChunk", e) && find(h, m.RegisterEffect, "Mix_RegisterEffect", e) &&
           find(h, m.UnregisterAllEffects, "Mix_UnregisterAllEffects", e) && find(h, m.Volume, "Mix_Volume", e) &&
           find(h, m.PlayChannelTimed, "Mix_PlayChannelTimed", e) && find(h, m.HaltChannel, "Mix_HaltChannel", e) &&
           find(h, m.Pause, "Mix_Pause", e) && find(h, m.Paused, "Mix_Paused", e) && find(h, m.Resume, "Mix_Resume", e);
    return l;
}
#endif

const Loaded& loaded() {
    // A failed link is kept too: later calls report the same error without trying again.
    static const Loaded l = link();
    return l;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    const Loaded& l = loaded();
    if (!l.ok) error = l.error;
    return l.ok ? &l.lib : nullptr;
}

const MixerLibrary& MixerLibrary::get() { return loaded().lib; }

}  // namespace dune
