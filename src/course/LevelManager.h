#pragma once
// The course's run controller: activates the chosen level, sets its target time and runs the
// one-second run clock, the heads-up texts, the volumes and the end-of-run hiding of the
// controls; its commands pause, resume, leave, restart, skip and advance the level.
#include "course/LevelRoots.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/social/SocialPlatform.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "services/OwnedVideoAds.h"
#include "state/CrossSceneState.h"

namespace dune {

class LevelManager : public Component, public LevelRoots, public LevelRunState {
public:
    // Wired in the scene data.
    ObjectRef LevelComplete, GameOverPanel, UpgradePanel, PausePanel;
    ComponentRef<Text> TimerClockText, TrophyText;
    TemplateRef MusicVolumeAudioSource, SoundFxVolumeAudioSource, ButtonClickAudioSource;
    ObjectRef gas, brake, right, left, pauseButton;

    // Set by the component.
    ComponentRef<Animator> upgradePanel;
    bool upgradePanelDownAnimation = false;
    ComponentRef<VehicleController> vehicleController;
    ComponentRef<ChaseCamera> chaseCamera;
    OwnedVideoAds videoAds;

    static constexpr float kTopSpeed = 150;
    static constexpr int kFirstCompletionAward = 500;  // paid by Next Level, once per level

    void awake() override;
    void start() override;
    void update() override;
    // How many back-key presses close what is open (the lowered upgrade panel).
    int openPanels() const { return upgradePanelDownAnimation ? 1 : 0; }

    // The clock's re-arm: after `waitTime` game seconds, sets Timer.
    void WaitAndActive1(float waitTime);

    void PAUSE();
    void PLAY();
    void HOME();
    void UPGRADE();
    void RESTART();
    void SKIP_LEVEL();
    void FREE_COINS();
    void NEXTLEVEL();

    template <class B>
    static void describe(B& b) {
        describeRoots<LevelManager>(b);
        b.field("LevelComplete", &LevelManager::LevelComplete)
            .field("GameOverPanel", &LevelManager::GameOverPanel)
            .field("UpgradePanel", &LevelManager::UpgradePanel)
            .field("PausePanel", &LevelManager::PausePanel)
            .field("TimerClockText", &LevelManager::TimerClockText)
            .field("TrophyText", &LevelManager::TrophyText)
            .field("MusicVolumeAudioSource", &LevelManager::MusicVolumeAudioSource)
            .field("SoundFxVolumeAudioSource", &LevelManager::SoundFxVolumeAudioSource)
            .field("ButtonClickAudioSource", &LevelManager::ButtonClickAudioSource)
            .field("gas", &LevelManager::gas)
            .field("brake", &LevelManager::brake)
            .field("right", &LevelManager::right)
            .field("left", &LevelManager::left)
            .field("pauseButton", &LevelManager::pauseButton)
            .field("upgradePanel", &LevelManager::upgradePanel)
            .field("upgradePanelDownAnimation", &LevelManager::upgradePanelDownAnimation)
            .field("vehicleController", &LevelManager::vehicleController)
            .field("chaseCamera", &LevelManager::chaseCamera)
            .field("videoAds", &LevelManager::videoAds);
        b.command("PAUSE", &LevelManager::PAUSE)
            .command("PLAY", &LevelManager::PLAY)
            .command("HOME", &LevelManager::HOME)
            .command("UPGRADE", &LevelManager::UPGRADE)
            .command("RESTART", &LevelManager::RESTART)
            .command("SKIP_LEVEL", &LevelManager::SKIP_LEVEL)
            .command("FREE_COINS", &LevelManager::FREE_COINS)
            .command("NEXTLEVEL", &LevelManager::NEXTLEVEL);
    }

private:
    void chooseTheCourseCar();
    void showPauseWhileTiming();
    void raisePanelOnBack();
    void tickClock();
    void refreshTexts();
    void applyVolumes();
    void hideControlsAfterRun();
    void reportTopSpeed();
    void holdCameraHigh();
    void setCameraHeight(float height);
    void carryOutSkip();
    // What the clock's and the trophy's texts were last set to, from which value: a text is
    // written again when its value changes (or something else changed the text).
    struct ShownValue {
        bool known = false;
        float value = 0;
        std::string text;
    };
    static void show(Text* text, float value, ShownValue& shown);
    ShownValue shownClock_, shownTrophy_;
    SocialCallback topSpeedReported_;
    bool clockRunning_ = false;  // the clock has made its first tick in this scene
    double nextTickDue_ = 0;     // game time at which the pending second is due
};

// Text of a clock or target value on the heads-up display: fixed point with two decimals.
std::string formatClock(float seconds);

}  // namespace dune
