#pragma once
// Values that cross scene loads. Loading a scene destroys its objects, so the choices made on one
// screen and the few facts the components of a course share live here, in class-level members
// named as the screens that own them. They last for the process and are never saved.
// StaticState::resetAll() restores every initial value.

namespace dune {

// The garage's members (SelectCarManager derives from this).
struct SelectCarState {
    static inline bool car1Play = false;
    static inline bool car2Play = false;
    static inline bool car3Play = false;
    static inline bool car4Play = false;
    static inline bool car5Play = false;
    static inline bool Tilt = false;  // steering by tilting the device
    static inline bool Touch = true;  // steering by the on-screen buttons; always !Tilt
    static inline float MasterVolumeSliderValue = 0.5f;
    static inline float MusicVolumeSliderValue = 0.5f;
    static inline float SoundFxVolumeSliderValue = 0.5f;
    static inline int adCounter = 0;  // garage openings in this run of the game

    static constexpr int kCarCount = 5;
    // The flag of car n (1..5).
    static bool& carPlay(int n);
    static void reset();
};

// The level screen's members (SelectLevelManager derives from this): the enlarged level on the
// carousel; inside a course, the level being driven.
struct SelectLevelState {
    static inline bool Level1_Play = false;
    static inline bool Level2_Play = false;
    static inline bool Level3_Play = false;
    static inline bool Level4_Play = false;
    static inline bool Level5_Play = false;
    static inline bool Level6_Play = false;
    static inline bool Level7_Play = false;
    static inline bool Level8_Play = false;
    static inline bool Level9_Play = false;
    static inline bool Level10_Play = false;
    static inline bool Level11_Play = false;
    static inline bool Level12_Play = false;
    static inline bool Level13_Play = false;
    static inline bool Level14_Play = false;
    static inline bool Level15_Play = false;
    static inline bool Level16_Play = false;
    static inline bool Level17_Play = false;
    static inline bool Level18_Play = false;
    static inline bool Level19_Play = false;
    static inline bool Level20_Play = false;

    static constexpr int kLevels = 20;
    // The flag of level n (1..20).
    static bool& levelPlay(int n);
    static void reset();
};

struct SplashState {
    static inline float waitTime = 5;  // seconds the loading bar takes to fill
    static void reset();
};

// The run of a course (LevelManager derives from this).
struct LevelRunState {
    static inline float TimerClockValue = 0;  // whole seconds counted since the run started
    static inline bool Timer = false;         // the clock may count its next second
    static inline float TrophyValue = 0;      // target time of the level being driven
    static inline bool skipLevel = false;     // the player asked to skip the level by a video
    static void reset();
};

struct GameOverState {
    static inline bool gameOverValue = false;
    static inline int adCounter = 0;        // game-over sequences in the current course scene
    static inline int adCounterRandom = 1;  // rotation between the two ad kinds, whole run
    static void reset();
};

struct LevelCompletedState {
    static inline bool LevelCompleteValue = false;  // finish reached, car rolling out
    static void reset();
};

// Restores every member above and registers them for get/set static under their class names
// (SelectCarManager, SelectLevelManager, SplashScreenManager, LevelManager, GameOver, LevelCompleted).
void registerCrossSceneState();
void resetCrossSceneState();

}  // namespace dune
