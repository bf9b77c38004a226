#include "course/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "course/CourseHelpers.h"
#include "course/LevelTable.h"
#include "course/VehicleRules.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "services/AchievementResource.h"
#include "state/Coins.h"
#include "state/PrefKeys.h"

namespace dune {

// The largest float prints 39 integer digits, so with sign, point, two decimals and terminator it
// needs 44 of the 48 bytes. A clock of 7 reads "7.00".
std::string formatClock(float seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
    return text;
}

namespace {
void setActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
// An unset reference counts as not showing, so a scene without one of the panels still lets the
// clock run.
bool activeInHierarchy(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o && o->activeInHierarchy();
}
void setSourceVolume(const TemplateRef& ref, float volume) {
    if (SceneObject* o = ref.get())
        if (auto* source = o->getComponent<AudioSource>()) source->volume = volume;
}
}  // namespace

void LevelManager::awake() {
    chooseTheCourseCar();
    // The game's rules for each car: speed by the chosen car, controls laid out by mode.
    installCourseVehicleRules(engine());
}

// A course opened without the garage (a QA load, the command line without a car) drives the
// car its scene is named for, as if the garage had chosen it: without a chosen car the car
// would have no speed value (steering at its standstill lock, the speed chip at 0) and RESTART
// and NEXT LEVEL would have no course to reload.
void LevelManager::chooseTheCourseCar() {
    for (int n = 1; n <= SelectCarState::kCarCount; ++n)
        if (SelectCarState::carPlay(n)) return;
    if (int car = courseSceneCar(engine().scene().name())) SelectCarState::carPlay(car) = true;
}

void LevelManager::start() {
    vehicleController = engine().findComponent<VehicleController>();
    chaseCamera = engine().findComponent<ChaseCamera>();

    // Timer is static and outlives the scene, so a value left by an earlier run is cleared here.
    TimerClockValue = 0;
    Timer = false;

    // The playing copies are spawned from the templates, and the volumes are only ever written to
    // the templates: write them once before the copies are made, so the course's music and
    // effects play at the volumes chosen in the garage.
    applyVolumes();
    if (SceneObject* music = MusicVolumeAudioSource.get()) engine().spawn(*music, music->position(), music->rotation());
    if (SceneObject* fx = SoundFxVolumeAudioSource.get()) engine().spawn(*fx, fx->position(), fx->rotation());

    setActive(pauseButton, false);

    if (SceneObject* panel = UpgradePanel.get()) upgradePanel = panel->getComponent<Animator>();

    // The loop does not stop at the first set flag: each flagged root is raised, and the highest
    // flagged level leaves its target in TrophyValue. Level 3 alone gives 20.
    for (int n = 1; n <= kLevels; ++n) {
        if (!SelectLevelState::levelPlay(n)) continue;
        TrophyValue = leveltable::targetTime(n);
        setActive(levelRoot(n), true);
        if (leveltable::highCameraAtStart(n)) setCameraHeight(leveltable::kHighCamera);
    }
}

void LevelManager::setCameraHeight(float height) {
    if (ChaseCamera* cam = chaseCamera.get()) cam->height = height;
}

// The course's steps of each frame, in this order.
void LevelManager::update() {
    showPauseWhileTiming();
    raisePanelOnBack();
    tickClock();
    refreshTexts();
    applyVolumes();
    hideControlsAfterRun();
    reportTopSpeed();
    holdCameraHigh();
    if (videoAds->skipLevelVideo) carryOutSkip();  // a finished skip video carries the player on
}

void LevelManager::showPauseWhileTiming() {
    // Not over the pause panel: a pause pressed on the frame a second came due would otherwise
    // leave the button up there, and a second press would pause again (and ask for another video).
    if (Timer && !activeInHierarchy(PausePanel)) setActive(pauseButton, true);
}

// The back key raises a lowered upgrade panel.
void LevelManager::raisePanelOnBack() {
    if (!engine().input().backDown() || !upgradePanelDownAnimation) return;
    if (Animator* anim = upgradePanel.get()) anim->play("UpgradePanelUp");
    upgradePanelDownAnimation = false;
}

void LevelManager::reportTopSpeed() {
    if (VehicleController* car = vehicleController.get())
        if (car->speed >= kTopSpeed) reportAchievement(*this, AchievementResource::achievement_like_the_wind, topSpeedReported_);
}

// Levels whose camera the table holds high on every frame keep it there.
void LevelManager::holdCameraHigh() {
    for (int n = 1; n <= kLevels; ++n)
        if (leveltable::highCameraEveryFrame(n) && SelectLevelState::levelPlay(n)) setCameraHeight(leveltable::kHighCamera);
}

void LevelManager::carryOutSkip() {
    // The level skipped to is opened for good: the player paid for it with the video, and
    // without its unlock key it would be locked again on the carousel once they left it.
    const int skipped = firstActiveLevel();
    NEXTLEVEL();
    if (skipped >= 1 && skipped < kLevels) engine().prefs().setInt(prefkeys::levelUnlock(skipped + 1), 1);
    videoAds->skipLevelVideo = false;
}

void LevelManager::tickClock() {
    if (!Timer || activeInHierarchy(LevelComplete) || activeInHierarchy(GameOverPanel)) return;
    Timer = false;
    TimerClockValue += 1;
    // Each second is counted from when the one before it was due, not from the frame that
    // ticked it: a tick lands late by up to a frame, and waiting a whole second from there would
    // make the clock run slow by a frame a second, slower the lower the frame rate.
    const double now = engine().time().time;
    nextTickDue_ = clockRunning_ ? nextTickDue_ + 1 : now + 1;
    clockRunning_ = true;
    WaitAndActive1(static_cast<float>(std::max(0.0, nextTickDue_ - now)));
}

void LevelManager::WaitAndActive1(float waitTime) {
    // The callback captures nothing and touches only static state, so it does not depend on this
    // component.
    invoke(waitTime, [] { LevelRunState::Timer = true; });
}

void LevelManager::refreshTexts() {
    show(TimerClockText.get(), TimerClockValue, shownClock_);
    show(TrophyText.get(), TrophyValue, shownTrophy_);
}

void LevelManager::show(Text* text, float value, ShownValue& shown) {
    if (!text) return;
    if (!shown.known || shown.value != value) shown = {true, value, formatClock(value)};
    if (text->text != shown.text) text->text = shown.text;
}

void LevelManager::applyVolumes() {
    setSourceVolume(MusicVolumeAudioSource, SelectCarState::MusicVolumeSliderValue);
    setSourceVolume(SoundFxVolumeAudioSource, SelectCarState::SoundFxVolumeSliderValue);
    engine().app().masterVolume = SelectCarState::MasterVolumeSliderValue;
}

void LevelManager::hideControlsAfterRun() {
    if (!GameOverState::gameOverValue && !LevelCompletedState::LevelCompleteValue) return;
    setActive(gas, false);
    setActive(brake, false);
    setActive(right, false);
    setActive(left, false);
    setActive(pauseButton, false);
}

// --- Commands ---

void LevelManager::PAUSE() {
    playCommandClick(*this, ButtonClickAudioSource);
    engine().time().timeScale = 0;
    setActive(PausePanel, true);
    setActive(pauseButton, false);
    // A pause the platform made, with the game out of sight (a hidden page, a minimized
    // window), shows no video: nobody would see it play, and the player comes back to the
    // pause panel.
    if (engine().app().visible) videoAds->ShowAd(engine());
    engine().app().audioPaused = true;
}

void LevelManager::PLAY() {
    playCommandClick(*this, ButtonClickAudioSource);
    engine().time().timeScale = 1;
    setActive(PausePanel, false);
    setActive(pauseButton, true);
    engine().app().audioPaused = false;
}

void LevelManager::HOME() {
    playCommandClick(*this, ButtonClickAudioSource);
    // Leaving from the pause panel finds the scale at 0, so it is restored before the scene is
    // requested.
    engine().time().timeScale = 1;
    engine().loadScene("SelectCarScene");
    setActive(PausePanel, false);
    setActive(pauseButton, true);
    engine().app().audioPaused = false;
}

void LevelManager::UPGRADE() {
    playCommandClick(*this, ButtonClickAudioSource);
    if (Animator* anim = upgradePanel.get()) anim->play("UpgradePanelDown");
    // Lets the back key in update raise the panel again; without it the key does nothing.
    upgradePanelDownAnimation = true;
    engine().app().audioPaused = false;
}

void LevelManager::RESTART() {
    playCommandClick(*this, ButtonClickAudioSource);
    engine().time().timeScale = 1;
    setActive(GameOverPanel, false);
    setActive(PausePanel, false);
    setActive(pauseButton, true);
    std::string scene = chosenCourseScene();
    // With no scene name nothing is loaded, and the current run carries on with its panels closed.
    if (!scene.empty()) engine().loadScene(scene);
    engine().app().audioPaused = false;
}

void LevelManager::SKIP_LEVEL() {
    playCommandClick(*this, ButtonClickAudioSource);
    skipLevel = true;
    videoAds->ShowRewardedAd(engine());
}

void LevelManager::FREE_COINS() {
    playCommandClick(*this, ButtonClickAudioSource);
    videoAds->ShowRewardedAd(engine());
}

void LevelManager::NEXTLEVEL() {
    playCommandClick(*this, ButtonClickAudioSource);
    setActive(LevelComplete, false);
    setActive(pauseButton, true);
    // The finished level is read from the active root, not the flags. When none is active,
    // progress and coins stay untouched, but the scene load below is still tried.
    if (int level = firstActiveLevel()) {
        SelectLevelState::levelPlay(level) = false;
        // The old flag is dropped first because start raises every flagged level. Level 7 leads to
        // 8, and 20 wraps to 1.
        SelectLevelState::levelPlay(level == kLevels ? 1 : level + 1) = true;
        PreferenceStore& prefs = engine().prefs();
        const std::string key = prefkeys::levelComplete(level);
        // The stored mark limits the award to the first completion: 0 becomes 1 and pays 500, and
        // replays pay nothing.
        if (prefs.getInt(key) == 0) {
            prefs.setInt(key, 1);
            addCoins(prefs, kFirstCompletionAward);  // every level adds its award; none replaces the balance
        }
    }
    std::string scene = chosenCourseScene();
    if (!scene.empty()) engine().loadScene(scene);
}

}  // namespace dune
