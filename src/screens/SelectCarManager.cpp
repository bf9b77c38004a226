/*
 * Runs the garage screen: which car is shown, whether it is bought, and which panels are down.
 * Coins and unlocks live in the preferences, while the chosen car, control mode and volumes sit in
 * class-level state that the level screen can read. awake() marks the bought cars, start()
 * restores the sliders and clears the car choice, and update() then polls the back key, sliders
 * and achievements. PLAY() joins the two stores: it buys the car or checks that it is owned, sets
 * its flag and loads the level screen.
 */
#include "screens/SelectCarManager.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/os/OperatingSystem.h"
#include "platform/social/SocialPlatform.h"
#include "screens/ClickSound.h"
#include "screens/StoreLinks.h"
#include "services/AchievementResource.h"
#include "state/Counters.h"
#include "state/PrefKeys.h"

namespace dune {

namespace {
using Member = ObjectRef SelectCarManager::*;
// The tables are indexed by car number, 1 to 5; entry 0 is a null member pointer and must not be
// used.
const Member kCars[] = {nullptr, &SelectCarManager::Car1, &SelectCarManager::Car2, &SelectCarManager::Car3,
                        &SelectCarManager::Car4, &SelectCarManager::Car5};
const Member kDetails[] = {nullptr, &SelectCarManager::Car1Details, &SelectCarManager::Car2Details,
                           &SelectCarManager::Car3Details, &SelectCarManager::Car4Details, &SelectCarManager::Car5Details};
// Car 1 has no lock mark, so lockMark() and markOwned() may only be called with 2 to 5.
const Member kLockMarks[] = {nullptr, nullptr, &SelectCarManager::car2UnlockImage, &SelectCarManager::car3UnlockImage,
                             &SelectCarManager::car4UnlockImage, &SelectCarManager::car5UnlockImage};
}  // namespace

const ObjectRef& SelectCarManager::car(int n) const { return this->*kCars[n]; }
const ObjectRef& SelectCarManager::details(int n) const { return this->*kDetails[n]; }
const ObjectRef& SelectCarManager::lockMark(int n) const { return this->*kLockMarks[n]; }

namespace {
void setActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
Slider* sliderOf(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o ? o->getComponent<Slider>() : nullptr;
}
}  // namespace

void SelectCarManager::clickSound() { playClickSound(*this, ButtonClickAudioSource); }

void SelectCarManager::setImageColor(const ObjectRef& object, const Color& color) {
    if (SceneObject* o = object.get())
        if (Image* image = o->getComponent<Image>()) image->color = color;
}

// The shown car is read from the scene objects rather than stored, so showCar() has no index to
// keep in step.
int SelectCarManager::shownCar() const {
    for (int n = 1; n <= 5; ++n)
        if (SceneObject* o = car(n).get(); o && o->activeInHierarchy()) return n;
    return 0;
}

// ---------------------------------------------------------------- hooks

void SelectCarManager::awake() {
    // Starts at 2 because car 1 is free and has no lock to remove.
    for (int n = 2; n <= 5; ++n)
        if (prefs().getInt(prefkeys::carUnlock(n)) == 1) markOwned(n);
}

// A bought car's details drop the lock and the price: "OWNED" stands where the coins were.
void SelectCarManager::markOwned(int n) {
    // Reached from awake() for earlier purchases and from PLAY() for a new one; running it again
    // on an owned car gives the same result.
    setActive(lockMark(n), false);
    SceneObject* panel = details(n).get();
    if (!panel) return;
    if (SceneObject* coin = panel->findPath("Price/CoinIcon")) coin->setActive(false);
    if (SceneObject* value = panel->findPath("Price/Value")) {
        if (Text* label = value->getComponent<Text>()) label->text = kOwnedLabel;
        if (auto* rect = value->getComponent<RectTransform>()) rect->anchoredPosition.x = 0;
    }
}

void SelectCarManager::start() {
    // The animator references differ from the panel objects only in their first letter. They are
    // not among the described fields, so they are filled here; without a panel they stay null and
    // the play calls are skipped.
    settingPanel = SettingPanel ? SettingPanel->getComponent<Animator>() : nullptr;
    moreCoinsPanel = MoreCoinsPanel ? MoreCoinsPanel->getComponent<Animator>() : nullptr;

    const SceneObject& self = gameObject();
    if (SceneObject* music = MusicVolumeAudioSource.get()) engine().spawn(*music, self.position(), self.rotation());
    if (SceneObject* fx = SoundFxVolumeAudioSource.get()) engine().spawn(*fx, self.position(), self.rotation());

    // The sliders take the kept values before the first readVolumes(); otherwise their initial
    // positions would overwrite what was kept from the last visit.
    if (Slider* s = sliderOf(MasterVolumeSlider)) s->setValue(MasterVolumeSliderValue);
    if (Slider* s = sliderOf(MusicVolumeSlider)) s->setValue(MusicVolumeSliderValue);
    if (Slider* s = sliderOf(SoundFxVolumeSlider)) s->setValue(SoundFxVolumeSliderValue);

    // Counted before the test, so the video belongs to the start that brings the counter to 1.
    countUp(adCounter);
    if (adCounter == 1) videoAds->ShowFiveSecondVideo(engine());

    // Drops the choice of an earlier visit. The level screen acts on each flag that is set, so a
    // stale one would load a second course.
    car1Play = car2Play = car3Play = car4Play = car5Play = false;
}

void SelectCarManager::update() {
    backKey();
    if (Text* label = addCoinText.get()) label->text = std::to_string(prefs().getInt(prefkeys::kTotalCoins)) + "  ";
    readVolumes();
    reportAchievements();
}

void SelectCarManager::backKey() {
    if (!engine().input().backDown()) return;
    // One press closes one thing: the settings panel first, then the coins panel, then the quit
    // question; with nothing open, it raises the question. The flags set by SETTING() and
    // MORE_COINS() decide this, not the animators.
    if (SettingPanelDownAnimation) {
        // Gives back the button that SETTING() hid.
        setActive(privacy_btn, true);
        if (Animator* a = settingPanel.get()) a->play("SettingPanelUp");
        SettingPanelDownAnimation = false;
    } else if (moreCoinsPanelDownAnimation) {
        setActive(privacy_btn, true);
        if (Animator* a = moreCoinsPanel.get()) a->play("MoreCoinsPanelUp");
        moreCoinsPanelDownAnimation = false;
    } else if (const SceneObject* exit = ExitPanel.get(); exit && exit->activeInHierarchy()) {
        NO();  // the quit question is up and no panel is down: the back key answers it as NO does
    } else {
        setActive(ExitPanel, true);
    }
}

// Example: settings down while the quit question is up gives 2.
int SelectCarManager::openPanels() const {
    const SceneObject* exit = ExitPanel.get();
    return (SettingPanelDownAnimation ? 1 : 0) + (moreCoinsPanelDownAnimation ? 1 : 0) + (exit && exit->activeInHierarchy() ? 1 : 0);
}

void SelectCarManager::readVolumes() {
    if (Slider* s = sliderOf(MasterVolumeSlider)) MasterVolumeSliderValue = s->value();
    if (Slider* s = sliderOf(MusicVolumeSlider)) MusicVolumeSliderValue = s->value();
    if (Slider* s = sliderOf(SoundFxVolumeSlider)) SoundFxVolumeSliderValue = s->value();
    // Applied each frame, so moving the slider is heard at once.
    engine().app().masterVolume = MasterVolumeSliderValue;
}

void SelectCarManager::reportAchievements() {
    // The reports' outcomes change nothing in the game.
    static const SocialCallback reported = [](bool) {};
    PreferenceStore& p = prefs();
    // Tests the present balance, not the sum ever earned: 16000 coins qualify, but after buying
    // car 2 the remaining 1000 do not.
    if (p.getInt(prefkeys::kTotalCoins) >= kCoinedItBalance)
        social::reportProgress(engine(), AchievementResource::achievement_coined_it, 100.0, reported);
    if (p.getInt(prefkeys::carUnlock(2)) == 1)
        social::reportProgress(engine(), AchievementResource::achievement_groovy, 100.0, reported);
    // Needs all four paid cars; car 1 does not count.
    if (p.getInt(prefkeys::carUnlock(2)) == 1 && p.getInt(prefkeys::carUnlock(3)) == 1 &&
        p.getInt(prefkeys::carUnlock(4)) == 1 && p.getInt(prefkeys::carUnlock(5)) == 1)
        social::reportProgress(engine(), AchievementResource::achievement_car_love, 100.0, reported);
}

// ---------------------------------------------------------------- play and the cars

void SelectCarManager::PLAY() {
    clickSound();
    // Car 1 skips the purchase and markOwned(), having neither a price nor a lock mark.
    if (SceneObject* c1 = Car1.get(); c1 && c1->activeInHierarchy()) {
        car1Play = true;
    } else {
        int n = 0;
        for (int c = 2; c <= 5 && !n; ++c)
            if (SceneObject* o = car(c).get(); o && o->activeInHierarchy()) n = c;
        // No car is active, so there is nothing to buy or drive and the garage stays.
        if (!n) return;
        PreferenceStore& p = prefs();
        const std::string key = prefkeys::carUnlock(n);
        // Buys only a car not yet owned, so an owned one is never charged again. Example: with
        // 16000 coins, car 2 at 15000 leaves 1000, which is stored before the unlock is written.
        if (p.getInt(prefkeys::kTotalCoins) >= kPrices[n] && p.getInt(key) == 0) {
            addCoin = p.getInt(prefkeys::kTotalCoins) - kPrices[n];
            p.setInt(prefkeys::kTotalCoins, addCoin);
            carPlay(n) = true;
            p.setInt(key, 1);
        } else if (p.getInt(key) == 1) {
            carPlay(n) = true;
        } else {
            // Too few coins: the coins panel comes down and the return keeps the level screen from
            // loading with no car chosen.
            MORE_COINS();
            return;
        }
        markOwned(n);
    }
    engine().loadScene(kLevelScene);
}

// Switches all five cars and their details, so exactly one number is left on whatever was active
// before.
void SelectCarManager::showCar(int target) {
    for (int n = 1; n <= 5; ++n) setActive(details(n), n == target);
    for (int n = 1; n <= 5; ++n) setActive(car(n), n == target);
}

void SelectCarManager::NEXT_CAR() {
    clickSound();
    // Wraps round: 2 % 5 + 1 is 3, and 5 % 5 + 1 is 1. When no car is shown, shownCar() gives 0
    // and nothing changes.
    if (int shown = shownCar()) showCar(shown % 5 + 1);
}

void SelectCarManager::PREVIOUS_CAR() {
    clickSound();
    if (int shown = shownCar()) showCar(shown == 1 ? 5 : shown - 1);
}

// ---------------------------------------------------------------- panels

void SelectCarManager::SETTING() {
    // The privacy button stays hidden while the panel is down; backKey() shows it again.
    setActive(privacy_btn, false);
    if (Animator* a = settingPanel.get()) a->play("SettingPanelDown");
    SettingPanelDownAnimation = true;
    clickSound();
}

void SelectCarManager::MORE_COINS() {
    setActive(privacy_btn, false);
    if (Animator* a = moreCoinsPanel.get()) a->play("MoreCoinsPanelDown");
    moreCoinsPanelDownAnimation = true;
    clickSound();
}

void SelectCarManager::VIDEO_AD() {
    clickSound();
    videoAds->ShowRewardedAd(engine());
}

void SelectCarManager::FREE_COINS() { VIDEO_AD(); }

void SelectCarManager::ACHIVEMENT() {
    social::showAchievementsUI(engine());
    clickSound();
}

void SelectCarManager::EXIT() {
    os::quit(engine());
    clickSound();
}

void SelectCarManager::YES() {
    clickSound();
    os::quit(engine());
}

void SelectCarManager::NO() {
    clickSound();
    setActive(ExitPanel, false);
}

// ---------------------------------------------------------------- control mode

void SelectCarManager::TILT() {
    // Both flags are written together so that exactly one control mode is on, and the two images
    // are coloured to match.
    clickSound();
    Tilt = true;
    Touch = false;
    setImageColor(TiltImage, selectedColor());
    setImageColor(TouchImage, unselectedColor());
}

void SelectCarManager::TOUCH() {
    clickSound();
    Tilt = false;
    Touch = true;
    setImageColor(TouchImage, selectedColor());
    setImageColor(TiltImage, unselectedColor());
}

// ---------------------------------------------------------------- links

void SelectCarManager::MORE_GAMES() {
    os::openURL(engine(), links::storeSearch(os::applicationIdentifier(engine())));
    clickSound();
}

void SelectCarManager::Privacy_click() { os::openURL(engine(), links::dataOptOut()); }

void SelectCarManager::privacy_imgg() { setActive(privacy_img, false); }

}  // namespace dune
