#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/MixerLibrary.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"

using namespace dune;

namespace {
// Frames until every clip is made (the device makes them a few milliseconds a frame).
void untilClipsAreMade(Engine& engine, AudioSystem& audio) {
    for (int i = 0; i < 100000 && !audio.clips().allMade(); ++i) engine.frame(1.0f / 60);
}
}  // namespace

// On the mixer: each playing source holds a channel at its volume times the master volume.
TEST(AudioSystem, SourcesPlayOnMixerChannelsAtTheirVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device that needs no sound card
    Engine engine;
    std::string error;
    auto opened = AudioSystem::open(error);
    if (!opened) GTEST_SKIP() << error;
    AudioSystem* audio = engine.addSystem(std::move(opened));
    auto scenes = std::make_shared<SceneBuilders>();
    AudioSource* music = nullptr;
    AudioSource* engineSound = nullptr;
    scenes->add("S", [&](Engine& e) {
        music = e.createObject("Music")->addComponent<AudioSource>();
        music->clip = "music_menu";
        music->loop = true;
        music->volume = 0.5f;
        engineSound = e.createObject("Engine")->addComponent<AudioSource>();
        engineSound->clip = "engine";
        engineSound->loop = true;
    });
    engine.setSceneSource(scenes);
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.app().masterVolume = 0.5f;
    untilClipsAreMade(engine, *audio);
    ASSERT_GE(music->channel, 0);
    ASSERT_GE(engineSound->channel, 0);
    EXPECT_NE(music->channel, engineSound->channel);
    EXPECT_EQ(MixerLibrary::get().Volume(music->channel, -1), 32);
    EXPECT_EQ(MixerLibrary::get().Volume(engineSound->channel, -1), 64);

    engine.app().audioPaused = true;
    engine.frame(1.0f / 60);
    EXPECT_EQ(MixerLibrary::get().Paused(music->channel), 1);
    engine.app().audioPaused = false;
    engine.frame(1.0f / 60);
    EXPECT_EQ(MixerLibrary::get().Paused(music->channel), 0);

    int ch = music->channel;
    music->stop();
    EXPECT_EQ(music->channel, -1);
    EXPECT_EQ(MixerLibrary::get().Playing(ch), 0);
    audio->shutdown();
    EXPECT_FALSE(audio->isOpen());
}

// Opening the device makes no clip: each is made over the frames after. A short one asked for
// before that sounds at once; a long one sounds from its start once made, unless its source
// stopped meanwhile.
TEST(AudioSystem, ClipsAreMadeOverFramesAndSourcesAskingEarlyStillSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine engine;
    std::string error;
    auto opened = AudioSystem::open(error);
    if (!opened) GTEST_SKIP() << error;
    AudioSystem* audio = engine.addSystem(std::move(opened));
    EXPECT_TRUE(audio->clips().clips().empty()) << "clips were made while the device opened";
    auto scenes = std::make_shared<SceneBuilders>();
    AudioSource *click = nullptr, *music = nullptr, *boom = nullptr;
    scenes->add("S", [&](Engine& e) {
        auto source = [&](const char* clip, bool loop, bool playOnAwake) {
            auto* s = e.createObject(clip)->addComponent<AudioSource>();
            s->clip = clip;
            s->loop = loop;
            s->playOnAwake = playOnAwake;
            return s;
        };
        click = source("click", false, true);
        music = source("music_course", true, true);
        boom = source("explosion", false, false);
    });
    engine.setSceneSource(scenes);
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.frame(1.0f / 60);
    EXPECT_GE(click->channel, 0) << "a short clip waited to be made";
    EXPECT_EQ(music->channel, -1);
    EXPECT_TRUE(music->isPlaying());
    boom->play();
    boom->stop();
    int frames = 0;
    while (music->channel < 0 && frames < 100000) {
        engine.frame(1.0f / 60);
        ++frames;
    }
    ASSERT_GE(music->channel, 0) << "the music never started";
    EXPECT_FALSE(audio->clips().find("music_menu")) << "the music asked for was not made before the clips that waited longer";
    untilClipsAreMade(engine, *audio);
    EXPECT_EQ(boom->channel, -1) << "a source stopped before its clip was made sounded";
    EXPECT_FALSE(boom->isPlaying());
    EXPECT_GE(music->channel, 0);
}

// Looking for a sound device writes nothing to the terminal, found or not: the backends' own
// complaints (ALSA's screenful without a sound card) stay out of it, and open() says why.
TEST(AudioSystem, OpeningWritesNothingToStderrWithOrWithoutADevice) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);  // the backend that complains most when there is no card
    std::FILE* capture = std::tmpfile();
    ASSERT_TRUE(capture);
    std::fflush(stderr);
    int original = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    std::string error;
    auto opened = AudioSystem::open(error);
    std::fflush(stderr);
    dup2(original, STDERR_FILENO);
    close(original);
    opened.reset();
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    std::string written;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) written += static_cast<char>(c);
    std::fclose(capture);
    EXPECT_EQ(written, "") << "while opening the sound device";
    if (!opened && error.empty()) ADD_FAILURE() << "no device and no reason given";
}

// At exit the mixer is closed to the end and SDL's audio part stopped; an audio part that
// something else also started stays up for it.
TEST(AudioSystem, ShutdownClosesTheMixerAndStopsOnlyItsOwnStartOfSdlAudio) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device that needs no sound card
    for (bool othersHoldAudio : {false, true}) {
        SCOPED_TRACE(othersHoldAudio ? "another part holds SDL audio" : "alone");
        if (othersHoldAudio) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        std::string error;
        auto audio = AudioSystem::open(error);
        if (!audio) GTEST_SKIP() << error;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(MixerLibrary::get().QuerySpec(&frequency, &format, &channels), 0);
        audio.reset();
        EXPECT_EQ(MixerLibrary::get().QuerySpec(&frequency, &format, &channels), 0) << "the mixer's device is closed";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, othersHoldAudio);
        if (othersHoldAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

// The mixer is found and complete wherever the game is installed, sound device or not.
TEST(MixerLibrary, LoadsWithEveryFunctionTheGameCalls) {
    std::string error;
    EXPECT_NE(MixerLibrary::load(error), nullptr) << error;
}
