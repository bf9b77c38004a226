#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneBuilders.h"

using namespace dune;

// On the mixer: each playing source holds a channel at its volume times the master volume.
TEST(AudioSystem, SourcesPlayOnMixerChannelsAtTheirVolume) {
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
    engine.frame(1.0f / 60);
    ASSERT_GE(music->channel, 0);
    ASSERT_GE(engineSound->channel, 0);
    EXPECT_NE(music->channel, engineSound->channel);
    EXPECT_EQ(Mix_Volume(music->channel, -1), 32);
    EXPECT_EQ(Mix_Volume(engineSound->channel, -1), 64);

    engine.app().audioPaused = true;
    engine.frame(1.0f / 60);
    EXPECT_EQ(Mix_Paused(music->channel), 1);
    engine.app().audioPaused = false;
    engine.frame(1.0f / 60);
    EXPECT_EQ(Mix_Paused(music->channel), 0);

    int ch = music->channel;
    music->stop();
    EXPECT_EQ(music->channel, -1);
    EXPECT_EQ(Mix_Playing(ch), 0);
    audio->shutdown();
    EXPECT_FALSE(audio->isOpen());
}
