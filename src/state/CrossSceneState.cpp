/*
 * Gives the cross-scene flags numbered access, restores their initial values and publishes them by
 * name. carPlay() and levelPlay() look a number up in a table of member addresses through
 * flagAt(), and the resets and the registration go through the same accessors.
 * registerCrossSceneState() also hooks the common reset into StaticState, so a newly added state
 * struct needs a line both there and in resetCrossSceneState().
 */
#include "state/CrossSceneState.h"

#include <string>

#include "platform/engine/base/Assert.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/data/RegistryBuilders.h"

namespace dune {

namespace {

// Flag n (1..count) of a table whose entry 0 is unused. A number outside it is a caller's fault:
// it stops a checked build; a release build hands out a flag that names no car or level, cleared
// on every such call, so a read says "not chosen" and a write changes nothing.
bool& flagAt(bool* const* flags, int count, int n, const char* what) {
    // The lower bound keeps 0 away from the null entry, the upper bound keeps car 6 or level 21
    // from reading past the table.
    const bool inside = n >= 1 && n <= count;
    DUNE_ASSERT(inside, std::string(what) + " number " + std::to_string(n) + " is outside 1.." + std::to_string(count));
    if (inside) return *flags[n];
    static bool nowhere;
    // Cleared on every call, since an earlier caller may have written true through the reference
    // it was given.
    nowhere = false;
    return nowhere;
}

}  // namespace

bool& SelectCarState::carPlay(int n) {
    // The null at index 0 lets the car number serve as the index: carPlay(3) yields car3Play
    // itself, so assigning to the result changes the member.
    static bool* const flags[] = {nullptr, &car1Play, &car2Play, &car3Play, &car4Play, &car5Play};
    return flagAt(flags, kCarCount, n, "car");
}

// These values repeat the initializers in the header; change both together, or a reset game will
// differ from a freshly started one. Touch goes back to true because Tilt goes to false.
void SelectCarState::reset() {
    car1Play = car2Play = car3Play = car4Play = car5Play = false;
    Tilt = false;
    Touch = true;
    MasterVolumeSliderValue = MusicVolumeSliderValue = SoundFxVolumeSliderValue = 0.5f;
    adCounter = 0;
}

bool& SelectLevelState::levelPlay(int n) {
    // Order matters: the position in this list is the level number, and kLevels must equal the
    // entries after the null.
    static bool* const flags[] = {nullptr, &Level1_Play, &Level2_Play, &Level3_Play, &Level4_Play, &Level5_Play, &Level6_Play, &Level7_Play, &Level8_Play, &Level9_Play, &Level10_Play, &Level11_Play, &Level12_Play, &Level13_Play, &Level14_Play, &Level15_Play, &Level16_Play, &Level17_Play, &Level18_Play, &Level19_Play, &Level20_Play};
    return flagAt(flags, kLevels, n, "level");
}

void SelectLevelState::reset() {
    for (int n = 1; n <= kLevels; ++n) levelPlay(n) = false;
}

void SplashState::reset() { waitTime = 5; }

void LevelRunState::reset() {
    TimerClockValue = 0;
    Timer = false;
    TrophyValue = 0;
    skipLevel = false;
}

// The two counters start differently: adCounter at 0, adCounterRandom at 1.
void GameOverState::reset() {
    gameOverValue = false;
    adCounter = 0;
    adCounterRandom = 1;
}

void LevelCompletedState::reset() { LevelCompleteValue = false; }

// Resets assign plain values and do not depend on one another, so their order is free.
void resetCrossSceneState() {
    SelectCarState::reset();
    SelectLevelState::reset();
    SplashState::reset();
    LevelRunState::reset();
    GameOverState::reset();
    LevelCompletedState::reset();
}

void registerCrossSceneState() {
    auto& r = Registry::global();
    auto car = r.statics("SelectCarManager");
    // Registers car1Play to car5Play. The address taken is that of the static member behind the
    // reference, so it stays valid for the whole process.
    for (int n = 1; n <= SelectCarState::kCarCount; ++n) car.member("car" + std::to_string(n) + "Play", &SelectCarState::carPlay(n));
    car.member("Tilt", &SelectCarState::Tilt)
        .member("Touch", &SelectCarState::Touch)
        .member("MasterVolumeSliderValue", &SelectCarState::MasterVolumeSliderValue)
        .member("MusicVolumeSliderValue", &SelectCarState::MusicVolumeSliderValue)
        .member("SoundFxVolumeSliderValue", &SelectCarState::SoundFxVolumeSliderValue)
        .member("adCounter", &SelectCarState::adCounter);
    auto level = r.statics("SelectLevelManager");
    // The names run from Level1_Play to Level20_Play, matching the members.
    for (int n = 1; n <= SelectLevelState::kLevels; ++n)
        level.member("Level" + std::to_string(n) + "_Play", &SelectLevelState::levelPlay(n));
    r.statics("SplashScreenManager").member("waitTime", &SplashState::waitTime);
    r.statics("LevelManager")
        .member("TimerClockValue", &LevelRunState::TimerClockValue)
        .member("Timer", &LevelRunState::Timer)
        .member("TrophyValue", &LevelRunState::TrophyValue)
        .member("skipLevel", &LevelRunState::skipLevel);
    r.statics("GameOver")
        .member("gameOverValue", &GameOverState::gameOverValue)
        .member("adCounter", &GameOverState::adCounter)
        .member("adCounterRandom", &GameOverState::adCounterRandom);
    r.statics("LevelCompleted").member("LevelCompleteValue", &LevelCompletedState::LevelCompleteValue);
    // From here on StaticState's reset also restores everything above.
    StaticState::addReset(resetCrossSceneState);
}

}  // namespace dune
