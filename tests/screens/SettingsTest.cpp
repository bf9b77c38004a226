/*
 * Checks that the garage's sliders and mode buttons, and the sound components of a separate scene,
 * meet through the static values of SelectCarState. The slider and sound tests write a value, run
 * a frame, then read the result back, while the button test calls the handlers directly. The
 * static values belong to no scene, so a value set before or after a load reaches whichever
 * objects read it.
 */
#include <gtest/gtest.h>

#include "screens/ChangeMusicVolume.h"
#include "screens/ChangeSoundFxVolume.h"
#include "screens/GarageFixture.h"

using namespace dune;
using namespace dune::testkit;

namespace {
Slider* slider(const ObjectRef& r) { return r->getComponent<Slider>(); }
Color colorOf(const ObjectRef& r) { return r->getComponent<Image>()->color; }
}  // namespace

TEST_F(GarageFixture, SlidersStartFromTheChosenVolumesAndApplyTheMasterVolumeEveryFrame) {
    // Set before the garage opens, because the slider must take this value as its starting
    // position.
    SelectCarState::MusicVolumeSliderValue = 0.8f;
    openGarage();
    EXPECT_FLOAT_EQ(slider(garage->MasterVolumeSlider)->value(), 0.5f);
    EXPECT_FLOAT_EQ(slider(garage->MusicVolumeSlider)->value(), 0.8f);
    world.engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(world.engine.app().masterVolume, 0.5f);
    slider(garage->MasterVolumeSlider)->setValue(0);
    slider(garage->SoundFxVolumeSlider)->setValue(0.25f);
    world.engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(world.engine.app().masterVolume, 0);
    EXPECT_FLOAT_EQ(SelectCarState::MasterVolumeSliderValue, 0);
    EXPECT_FLOAT_EQ(SelectCarState::SoundFxVolumeSliderValue, 0.25f);
}

TEST_F(GarageFixture, ModeButtonsSwitchTheSteeringAndSwapTheColours) {
    openGarage();
    // The second press must leave tilt on: a handler that toggled would pass a single press and
    // fail here.
    garage->TILT();
    garage->TILT();
    EXPECT_TRUE(SelectCarState::Tilt);
    EXPECT_FALSE(SelectCarState::Touch);
    EXPECT_EQ(colorOf(garage->TiltImage), Color::rgba8(58, 255, 51, 255));
    EXPECT_EQ(colorOf(garage->TouchImage), Color::rgba8(255, 255, 255, 255));
    garage->TOUCH();
    EXPECT_FALSE(SelectCarState::Tilt);
    EXPECT_TRUE(SelectCarState::Touch);
    EXPECT_EQ(colorOf(garage->TouchImage), Color::rgba8(58, 255, 51, 255));
    EXPECT_EQ(colorOf(garage->TiltImage), Color::rgba8(255, 255, 255, 255));
}

TEST_F(GarageFixture, SpawnedSoundsFollowTheVolumesAndClicksRemoveThemselvesAfterOneSecond) {
    world.scenes->add("Sounds", [](Engine& e) {
        auto* music = e.createObject("Music");
        music->addComponent<AudioSource>();
        music->addComponent<ChangeMusicVolume>();
        auto* fx = e.createObject("Fx");
        fx->addComponent<AudioSource>();
        fx->addComponent<ChangeSoundFxVolume>();
        e.createObject("Click")->addComponent<DestroyAudioSource>();
    });
    ASSERT_TRUE(world.engine.loadSceneNow("Sounds"));
    // Set after the scene is built, so volumes read only during building would not match.
    SelectCarState::MusicVolumeSliderValue = 0.3f;
    SelectCarState::SoundFxVolumeSliderValue = 0.7f;
    world.engine.frame(0.25f);
    EXPECT_FLOAT_EQ(world.engine.scene().findByName("Music")->getComponent<AudioSource>()->volume, 0.3f);
    EXPECT_FLOAT_EQ(world.engine.scene().findByName("Fx")->getComponent<AudioSource>()->volume, 0.7f);
    // Requested at t = 0.25 on its first frame: gone at 1.25, whatever later frames ask.
    world.engine.frame(0.5f);
    // The time is now 0.25 + 0.5 + 0.45 = 1.20, just short of the limit; the next 0.05 reaches it.
    world.engine.frame(0.45f);
    EXPECT_NE(world.engine.scene().findByName("Click"), nullptr);
    world.engine.frame(0.05f);
    EXPECT_EQ(world.engine.scene().findByName("Click"), nullptr);
}
