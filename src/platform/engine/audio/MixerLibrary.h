#pragma once
// SDL_mixer's functions, reached through one table. On the desktop the library is loaded when a
// run opens its sound device: runs that play no sound (headless, offscreen, the QA console)
// never load it, nor the dozens of codec and sound-server libraries it brings along, which is a
// good share of the game's start-up. The browser build links it in.
#include <string>

#include <SDL_mixer.h>

namespace dune {

struct MixerLibrary {
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_RegisterEffect) RegisterEffect;
    decltype(&Mix_UnregisterAllEffects) UnregisterAllEffects;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Paused) Paused;
    decltype(&Mix_Resume) Resume;

    // The library, loaded on the first call (from the main thread). Null, with `error` naming
    // the library or the function that is missing, where it cannot be loaded.
    static const MixerLibrary* load(std::string& error);
    // The library once load() succeeded.
    static const MixerLibrary& get();
};

}  // namespace dune
