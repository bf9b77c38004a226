/*
 * Runs the level screen, where the enlarged button is the chosen level. update() turns button
 * scales into the shared level flags, and PLAY() combines those with the car flags set in the
 * garage to decide whether a course loads. Unlocks and stars are read from the preferences in
 * awake() and start(), so the lock and star images are not refreshed afterwards.
 */
#include "screens/SelectLevelManager.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/os/BuildSettings.h"
#include "platform/os/HostBridge.h"
#include "platform/os/OperatingSystem.h"
#include "screens/ClickSound.h"
#include "screens/ShareIntent.h"
#include "screens/StoreLinks.h"
#include "state/PrefKeys.h"

namespace dune {

// The share text names the application the platform reports for the running game: the
// engine's operating system, reached once the manager belongs to one (awake). Until then it
// names the identifier the game was built with, the same on every platform today.
SelectLevelManager::SelectLevelManager() : subject(kTitle), body(links::productPage(build::applicationId())) {}

Button* SelectLevelManager::levelButton(int n) const {
    // Indexed by level number, with a null entry at 0, so n runs from 1 to kLevels. The macro adds
    // one entry per level in list order, which must therefore be ascending.
    static ComponentRef<Button> SelectLevelManager::*const buttons[] = {nullptr,
#define DUNE_LEVEL_BUTTON_PTR(n) &SelectLevelManager::Level##n##_Button,
                                                                        DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_BUTTON_PTR)
#undef DUNE_LEVEL_BUTTON_PTR
    };
    return (this->*buttons[n]).get();
}

SceneObject* SelectLevelManager::starImage(int n, int star) const {
    // Both numbers count from 1: level 3, star 2 is stars[3][1].
    static ObjectRef SelectLevelManager::*const stars[][3] = {{nullptr, nullptr, nullptr},
#define DUNE_LEVEL_STAR_PTRS(n) \
    {&SelectLevelManager::Level##n##Star1Fill, &SelectLevelManager::Level##n##Star2Fill, &SelectLevelManager::Level##n##Star3Fill},
                                                              DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_STAR_PTRS)
#undef DUNE_LEVEL_STAR_PTRS
    };
    return (this->*stars[n][star - 1]).get();
}

SceneObject* SelectLevelManager::lockImage(int n) const {
    // Level 1 has no lock image, hence two null entries; n must be at least 2.
    static ObjectRef SelectLevelManager::*const locks[] = {nullptr, nullptr,
#define DUNE_LEVEL_LOCK_PTR(n) &SelectLevelManager::LockImageLeve##n,
                                                           DUNE_FOR_EACH_LOCKED_LEVEL(DUNE_LEVEL_LOCK_PTR)
#undef DUNE_LEVEL_LOCK_PTR
    };
    return (this->*locks[n]).get();
}

void SelectLevelManager::clickSound() { playClickSound(*this, ButtonClickAudioSource); }

// ---------------------------------------------------------------- hooks

void SelectLevelManager::awake() {
    body = links::productPage(os::applicationIdentifier(engine()));
    for (int n = 2; n <= kLevels; ++n)
        if (prefs().getInt(prefkeys::levelUnlock(n)) == 1)
            if (SceneObject* lock = lockImage(n)) lock->setActive(false);
}

void SelectLevelManager::start() {
    const SceneObject& self = gameObject();
    if (SceneObject* music = MusicVolumeAudioSource.get()) engine().spawn(*music, self.position(), self.rotation());
    if (SceneObject* fx = SoundFxVolumeAudioSource.get()) engine().spawn(*fx, self.position(), self.rotation());
    for (int n = 1; n <= kLevels; ++n) {
        const int stars = prefs().getInt(prefkeys::levelStarValue(n));
        // A value outside 1 to 3, such as 0, lights no star and also keeps starImage() within its
        // three columns. A value of 2 lights stars 1 and 2.
        if (stars < 1 || stars > 3) continue;
        for (int s = 1; s <= stars; ++s)
            if (SceneObject* image = starImage(n, s)) image->setActive(true);
    }
}

void SelectLevelManager::update() {
    // The back key quits the game here; returning to the garage is left to BACK().
    if (engine().input().backDown()) os::quit(engine());
    // This screen applies the master volume last read from the garage's slider.
    engine().app().masterVolume = SelectCarState::MasterVolumeSliderValue;
    for (int n = 1; n <= kLevels; ++n) {
        Button* button = levelButton(n);
        if (!button) continue;
        // The carousel holds its nearest button at 1.5 or more and the others below, so the scale
        // tells which level is chosen. Changing those limits changes what can be played.
        const bool chosen = button->gameObject().localScale().x >= kChosenScale;
        levelPlay(n) = chosen;
        // Only the chosen button takes presses; the carousel handles taps on the others by
        // bringing them to the centre.
        button->interactable = chosen;
    }
}

// ---------------------------------------------------------------- commands

void SelectLevelManager::pressLevelButton() {
    clickSound();
    PLAY();
}

bool SelectLevelManager::chosenLevelOpen() {
    // Level 1 needs no unlock. Any other level must be both flagged and unlocked, so centring a
    // locked level gives false.
    if (Level1_Play) return true;
    for (int n = 2; n <= kLevels; ++n)
        if (levelPlay(n) && prefs().getInt(prefkeys::levelUnlock(n)) == 1) return true;
    return false;
}

void SelectLevelManager::PLAY() {
    clickSound();
    for (int c = 1; c <= 5; ++c) {
        // The garage clears the flags at its start and sets one on leaving, so normally one car
        // passes. With none set, nothing loads.
        if (!SelectCarState::carPlay(c)) continue;
        if (chosenLevelOpen()) {
            // The loading overlay goes up before the scene change is requested.
            if (SceneObject* overlay = LoadingScree.get()) overlay->setActive(true);
            // The scene is picked by car number alone; the level choice stays in the shared flags.
            engine().loadScene(courseScene(c));
        } else {
            Log::debug("Not Load");
        }
    }
}

void SelectLevelManager::BACK() {
    clickSound();
    engine().loadScene(kGarageScene);
}

void SelectLevelManager::COINS_500() {
    clickSound();
    videoAds->ShowRewardedAd(engine());
}

void SelectLevelManager::RATE_US() {
    clickSound();
    os::openURL(engine(), links::productPage(os::applicationIdentifier(engine())));
}

void SelectLevelManager::share() {
    clickSound();
    // A host failure is logged and the screen carries on; other exception types are not caught
    // here.
    try {
        startShareIntent(hostbridge::current(engine()), subject, body);
    } catch (const HostError& e) {
        Log::error(std::string("Sharing from the level screen: ") + e.what());
    }
}

void SelectLevelManager::SHARE() { share(); }

void SelectLevelManager::FACEBOOK() { share(); }

}  // namespace dune
