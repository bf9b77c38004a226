/*
 * Builds in code the objects that a LevelManager works on, so that a test needs no scene file.
 * buildCourse creates the objects first, then the manager on its own host, and last copies each
 * pointer from CourseObjects into the manager's fields. The struct and the manager therefore point
 * at the same objects, and a test can look at what the manager changes. The struct's pointers are
 * null until buildCourse has run.
 */
#pragma once
// A hand-built course scene: the run controller with its panels, texts, controls and the
// twenty level roots, wired as the scene data wires them.
#include "course/LevelManager.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune::testkit {

struct CourseObjects {
    LevelManager* manager = nullptr;
    // Indexed by level number, 1 to 20; slot 0 stays null.
    SceneObject* root[21] = {};
    SceneObject *levelComplete = nullptr, *gameOverPanel = nullptr, *pausePanel = nullptr, *upgradePanel = nullptr;
    SceneObject *pauseButton = nullptr, *gas = nullptr, *brake = nullptr, *right = nullptr, *left = nullptr;
    SceneObject *click = nullptr, *music = nullptr, *fx = nullptr;
    Text *clock = nullptr, *trophy = nullptr;
};

inline SceneObject* panel(Engine& e, const char* name) {
    SceneObject* o = e.createObject(name);
    o->setActive(false);
    return o;
}

inline AnimatorState slideState(const char* name) {
    AnimatorState s;
    s.name = name;
    // Both upgrade panel states get these same two keys, so they differ in name only and the end
    // position cannot tell one from the other.
    s.keys = {{0, {0, 0}}, {0.3f, {0, 100}}};
    return s;
}

// Builds the run controller's objects into the scene being built.
inline void buildCourse(Engine& e, CourseObjects& c) {
    for (int n = 1; n <= 20; ++n) c.root[n] = panel(e, ("_Level" + std::to_string(n)).c_str());
    c.levelComplete = panel(e, "LevelCompletePanel");
    c.gameOverPanel = panel(e, "GameOverPanel");
    c.pausePanel = panel(e, "PausePanel");
    // Not made through panel(), which would switch it off: its animator has to play the slide
    // states.
    c.upgradePanel = e.createObject("UpgradePanel");
    auto* anim = c.upgradePanel->addComponent<Animator>();
    anim->states = {slideState("UpgradePanelDown"), slideState("UpgradePanelUp")};
    c.pauseButton = e.createObject("PauseButton");
    c.gas = e.createObject("Gas");
    c.brake = e.createObject("Brake");
    c.right = e.createObject("Right");
    c.left = e.createObject("Left");
    c.clock = e.createObject("TimerClockText")->addComponent<Text>();
    c.trophy = e.createObject("TrophyText")->addComponent<Text>();
    c.click = e.createTemplate("ClickSound");
    c.music = e.createTemplate("CourseMusic");
    // Off, so that the source does not start to sound by itself when it comes to life.
    c.music->addComponent<AudioSource>()->playOnAwake = false;
    c.fx = e.createTemplate("CourseFx");
    c.fx->addComponent<AudioSource>()->playOnAwake = false;

    SceneObject* host = e.createObject("LevelManager");
    LevelManager* m = host->addComponent<LevelManager>();
    // levelRoot(n) gives an assignable slot and takes the same 1 to 20 numbering as c.root.
    for (int n = 1; n <= 20; ++n) m->levelRoot(n) = c.root[n];
    m->LevelComplete = c.levelComplete;
    m->GameOverPanel = c.gameOverPanel;
    m->PausePanel = c.pausePanel;
    m->UpgradePanel = c.upgradePanel;
    m->pauseButton = c.pauseButton;
    m->gas = c.gas;
    m->brake = c.brake;
    m->right = c.right;
    m->left = c.left;
    m->TimerClockText = c.clock;
    m->TrophyText = c.trophy;
    m->ButtonClickAudioSource = c.click;
    m->MusicVolumeAudioSource = c.music;
    m->SoundFxVolumeAudioSource = c.fx;
    c.manager = m;
}

}  // namespace dune::testkit
