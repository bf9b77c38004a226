/*
 * Checks audio sources by their play state alone, then the synthesized clips they name. Time
 * passes here through the seconds handed to engine.frame(), so no test waits on a real clock.
 * AudioScene loads an empty scene, add() puts a source in it and gives it a first frame, and run()
 * moves time on before a test reads isPlaying(). The waits are taken from ClipLibrary::lengthOf,
 * and the last test holds that figure to the length of the samples.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/ClipLibrary.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"

using namespace dune;

namespace {
struct AudioScene {
    AudioScene() {
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Empty", [](Engine&) {});
        engine.setSceneSource(scenes);
        engine.loadSceneNow("Empty");
    }
    AudioSource* add(const std::string& clip, bool loop, bool playOnAwake = true) {
        SceneObject* o = engine.createObject(clip);
        auto* s = o->addComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        engine.activateNew(*o);
        engine.frame(0.0f);  // its first frame: it starts
        return s;
    }
    void run(float seconds) {
        // Whole steps of 0.05 s, so the time passed can go beyond what was asked: run(0.12f) steps
        // at 0, 0.05 and 0.1 and passes 0.15 s.
        for (float t = 0; t < seconds; t += 0.05f) engine.frame(0.05f);
    }
    Engine engine;
};
}  // namespace

// Without an audio device the sources still keep time, so game logic sees the same states.
TEST(AudioSource, OneShotsEndWithTheirClipAndLoopsKeepPlaying) {
    AudioScene s;
    AudioSource* click = s.add("click", false);
    AudioSource* boom = s.add("explosion", false);
    AudioSource* music = s.add("music_menu", true);
    AudioSource* idle = s.add("engine", true, false);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(boom->isPlaying());
    EXPECT_FALSE(idle->isPlaying());
    s.run(0.5f);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(boom->isPlaying());
    // The explosion has had 0.5 s already, so a further full length takes it past its end whatever
    // the rounding of the steps.
    s.run(ClipLibrary::lengthOf("explosion"));
    EXPECT_FALSE(boom->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioSource, PausedAudioHoldsItsPlaceAndHiddenSourcesStop) {
    AudioScene s;
    AudioSource* boom = s.add("explosion", false);
    s.engine.app().audioPaused = true;
    s.run(5);
    EXPECT_TRUE(boom->isPlaying());
    s.engine.app().audioPaused = false;
    // If the pause had lost the clip's place, it could start over here; the extra 0.1 s, two
    // steps, covers even that.
    s.run(ClipLibrary::lengthOf("explosion") + 0.1f);
    EXPECT_FALSE(boom->isPlaying());

    AudioSource* music = s.add("music_course", true);
    music->gameObject().setActive(false);
    EXPECT_FALSE(music->isPlaying());
}

TEST(ClipLibrary, EveryClipIsAudibleAndWithinRange) {
    ClipLibrary lib = ClipLibrary::synthesizeAll();
    for (const char* name : {"engine", "click", "explosion", "finish", "coin", "star", "music_menu", "music_course"}) {
        SCOPED_TRACE(name);
        const Clip* c = lib.find(name);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->seconds(), ClipLibrary::lengthOf(name), 1e-3f);
        float peak = 0, energy = 0;
        for (float v : c->samples) {
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f);
        // The root mean square catches a silent clip, which the bound on the peak would let
        // through.
        EXPECT_GT(std::sqrt(energy / c->samples.size()), 0.01f);
    }
    // Loops join without a click: the last sample runs into the first.
    for (const char* name : {"engine", "music_menu", "music_course"}) {
        const Clip* c = lib.find(name);
        EXPECT_LT(std::fabs(c->samples.back() - c->samples.front()), 0.1f) << name;
    }
    EXPECT_EQ(lib.find("kazoo"), nullptr);
}
