/*
 * Builds a garage scene in code and wires its objects into a SelectCarManager, so screen tests
 * need no stored scene. A test sets firstCar if it wants another car shown, then calls
 * openGarage(), which registers the scene and loads it; the load runs buildGarage() and fills in
 * the garage pointer. After that the test works on the manager directly and moves time on by
 * running frames.
 */
#pragma once
// A hand-built garage: five cars with details panels and lock marks, the panels with their
// animators, the sliders, the mode images and the sound templates.
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiWidgets.h"
#include "screens/DestroyAudioSource.h"
#include "screens/ScreenTestKit.h"
#include "screens/SelectCarManager.h"

namespace dune::testkit {

struct GarageFixture : ::testing::Test {
    ScreenWorld world;
    SelectCarManager* garage = nullptr;
    // Read while the scene is built, so it must be set before openGarage(). It has to lie between
    // 1 and 5; with another number no car and no details panel would be active.
    int firstCar = 1;  // the car the scene shows when it opens

    // Gives the panel two states of 0.3 s each: one moves it from 0 to -600, the other from -600
    // back to 0. Each begins where the other ends, so playing them in turn makes no jump.
    static Animator* panelAnimator(SceneObject* panel, const char* down, const char* up) {
        auto* a = panel->addComponent<Animator>();
        AnimatorState d, u;
        d.name = down;
        d.keys = {{0, {0, 0}}, {0.3f, {0, -600}}};
        u.name = up;
        u.keys = {{0, {0, -600}}, {0.3f, {0, 0}}};
        a->states = {d, u};
        return a;
    }

    void buildGarage(Engine& e) {
        auto* m = e.createObject("Garage")->addComponent<SelectCarManager>();
        garage = m;
        auto obj = [&e](const std::string& name, bool active = true) {
            SceneObject* o = e.createObject(name);
            o->setActive(active);
            return o;
        };
        m->SettingPanel = obj("SettingPanel");
        panelAnimator(m->SettingPanel.get(), "SettingPanelDown", "SettingPanelUp");
        m->MoreCoinsPanel = obj("MoreCoinsPanel");
        panelAnimator(m->MoreCoinsPanel.get(), "MoreCoinsPanelDown", "MoreCoinsPanelUp");
        m->TiltImage = obj("TiltImage");
        m->TiltImage->addComponent<Image>();
        m->TouchImage = obj("TouchImage");
        // Only the touch image gets the selected colour, so the garage opens with touch marked as
        // the chosen mode and tilt not.
        m->TouchImage->addComponent<Image>()->color = SelectCarManager::selectedColor();
        m->ExitPanel = obj("ExitPanel", false);
        // Pointers to the manager's separate fields let one loop fill them. Car n is at index n -
        // 1, and its car and details panel are shown or hidden together.
        ObjectRef* cars[] = {&m->Car1, &m->Car2, &m->Car3, &m->Car4, &m->Car5};
        ObjectRef* details[] = {&m->Car1Details, &m->Car2Details, &m->Car3Details, &m->Car4Details, &m->Car5Details};
        for (int n = 1; n <= 5; ++n) {
            *cars[n - 1] = obj("Car" + std::to_string(n), n == firstCar);
            *details[n - 1] = obj("Car" + std::to_string(n) + "Details", n == firstCar);
        }
        m->car2UnlockImage = obj("Lock2");
        m->car3UnlockImage = obj("Lock3");
        m->car4UnlockImage = obj("Lock4");
        m->car5UnlockImage = obj("Lock5");
        m->addCoinText = obj("Coins")->addComponent<Text>();
        for (ObjectRef* s : {&m->MasterVolumeSlider, &m->MusicVolumeSlider, &m->SoundFxVolumeSlider}) {
            *s = obj("Slider");
            (*s)->addComponent<Slider>();
        }
        SceneObject* music = e.createTemplate("MenuMusic");
        music->addComponent<AudioSource>();
        m->MusicVolumeAudioSource = music;
        // This template carries no component, unlike the music and click ones, so a test that
        // needs a sound source on it has to add one.
        m->SoundFxVolumeAudioSource = e.createTemplate("MenuFx");
        SceneObject* click = e.createTemplate("Click");
        click->addComponent<DestroyAudioSource>();
        m->ButtonClickAudioSource = click;
        m->privacy_img = obj("PrivacyImage");
        m->privacy_btn = obj("PrivacyButton");
    }

    void openGarage() {
        world.scenes->add("SelectCarScene", [this](Engine& e) { buildGarage(e); });
        // A failed assertion leaves only this function and the calling test goes on, so garage may
        // still be null there.
        ASSERT_TRUE(world.engine.loadSceneNow("SelectCarScene"));
    }
    PreferenceStore& prefs() { return world.engine.prefs(); }
    // Queued input is taken up by a frame, so one is run at once and callers can check the effect
    // straight after the call.
    void pressBack() {
        world.engine.queueInput([](InputState& in) { in.pressBack(); });
        world.engine.frame(1.0f / 60);
    }
};

}  // namespace dune::testkit
