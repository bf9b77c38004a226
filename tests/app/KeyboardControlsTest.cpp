// The game's own scenes played from a keyboard and a gamepad through the engine's input path:
// synthesised key events reach the same buttons a tap presses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "course/LevelManager.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/input/InputTestKit.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"
#include "support/TempDir.h"

using namespace dune;
using dune::test::keyEvent;
using dune::test::padButtonEvent;

namespace {

// Runs a headless session on the test assets and gives its engine an input system that takes
// synthesised key and gamepad events. Tests open a scene, send events, step frames and then look
// at which objects are active, the time scale and the selection flags. Those flags are shared
// state outside the session, so tests set the ones a scene needs before opening it.
class KeyboardControls : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        o.dataDir = DUNEBOLT_TEST_ASSETS;
        o.profileDir = (profile / "p").string();
        // With ads off, a pause in these tests brings up no video that would hold the frames.
        o.ads = "off";
        std::string error;
        session = GameSession::create(o, error);
        ASSERT_TRUE(session) << error;
        // The keyboard and gamepads of a window, fed with synthesised events.
        keys = engine().addSystem(std::make_unique<InputSystem>(engine().system<UiSystem>(), true));
        // Counts spawned objects whose template name contains "Click", which is how a button's
        // sound is noticed without audio. The empty defaults let events without these fields pass
        // uncounted.
        engine().events().addListener([this](const nlohmann::json& e) {
            if (e.value("event", "") == "spawn" && e.value("template", "").find("Click") != std::string::npos) ++clicks;
        });
    }
    Engine& engine() { return session->engine(); }
    void open(const std::string& scene) {
        ASSERT_TRUE(engine().loadSceneNow(scene));
        // Ten frames let the new scene start up before a test sends input or looks at its objects.
        run(10);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine().frame(1.0f / 60);
    }
    // A frame runs between key down and key up, so the engine sees the key held for one frame and
    // released in the next. A press therefore costs two frames of game time.
    void press(SDL_Scancode key) {
        keys->handleEvent(keyEvent(key, true));
        run(1);
        keys->handleEvent(keyEvent(key, false));
        run(1);
    }
    // Sends a single event with no release after it, then runs two frames, as many as a key press
    // takes.
    void pad(SDL_GameControllerButton button) {
        keys->handleEvent(padButtonEvent(button));
        run(2);
    }
    // A name with a slash is looked up as a path, otherwise as a plain name. A missing object
    // throws, which ends the test with its name instead of dereferencing null.
    SceneObject& object(const std::string& path) {
        SceneObject* o = path.find('/') == std::string::npos ? engine().scene().findByName(path) : engine().scene().findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Asks about the whole hierarchy: an object that is itself on still counts as inactive under a
    // parent that is off.
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }

    // Declared before the session, so it is destroyed after it: the folder is still there while
    // the session shuts down.
    test::TempDir profile;
    std::unique_ptr<GameSession> session;
    // Not owned: the engine holds the system, so this pointer is good only as long as the session
    // lives.
    InputSystem* keys = nullptr;
    int clicks = 0;
};

TEST_F(KeyboardControls, GarageArrowsChangeTheCarEscapeOpensAndClosesTheQuitDialogEnterPlays) {
    open("SelectCarScene");
    ASSERT_TRUE(active("Car1"));
    // Only the difference counts, so clicks from opening the scene do not matter.
    const int before = clicks;
    press(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(active("Car2"));
    EXPECT_FALSE(active("Car1"));
    press(SDL_SCANCODE_LEFT);
    EXPECT_TRUE(active("Car1"));
    EXPECT_EQ(clicks - before, 2) << "each key plays the click of the button it presses";

    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(active("Canvas/ExitPanel"));
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(engine().scene().name(), "SelectCarScene") << "PLAY is behind the quit dialog";
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(active("Canvas/ExitPanel")) << "Escape closes the quit dialog as No does";
    EXPECT_FALSE(engine().app().quitRequested);

    press(SDL_SCANCODE_RETURN);
    run(2);
    EXPECT_TRUE(SelectCarState::car1Play);
    EXPECT_EQ(engine().scene().name(), "SelectLevel");
}

TEST_F(KeyboardControls, CarouselArrowsMoveTheLevelAndEnterPressesTheBigOne) {
    SelectCarState::car1Play = true;
    // Level 2 has to be unlocked before the scene opens for the carousel to offer it as playable.
    engine().prefs().setInt("Level2Unlock", 1);
    open("SelectLevel");
    EXPECT_TRUE(active("Canvas/KeyHint")) << "the desktop's hint names the keys";
    EXPECT_FALSE(active("Canvas/Hint")) << "not the swipe of a touch screen";
    press(SDL_SCANCODE_RIGHT);
    // One second at 60 frames a second, for the carousel to come to rest on level 2.
    run(60);
    EXPECT_TRUE(SelectLevelState::Level2_Play);
    EXPECT_FALSE(SelectLevelState::Level1_Play);
    pad(SDL_CONTROLLER_BUTTON_A);
    run(2);
    EXPECT_EQ(engine().scene().name(), "Car1_Level");
    EXPECT_TRUE(active("_Level2"));
}

TEST_F(KeyboardControls, CourseEnterStartsPTogglesPauseEnterGoesOnToTheNextLevel) {
    SelectCarState::car1Play = true;
    SelectLevelState::Level1_Play = true;
    open("Car1_Level");
    auto* car = engine().findComponent<VehicleController>();
    ASSERT_TRUE(car);
    press(SDL_SCANCODE_P);
    EXPECT_EQ(engine().time().timeScale, 1.0f) << "no pause during staging";
    press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(active("CourseCanvas/PlayButton"));
    run(2);

    press(SDL_SCANCODE_P);
    // Frames still run and take input at time scale 0, which is why the gamepad's Start below can
    // end the pause.
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_TRUE(active("CourseCanvas/PausePanel"));
    pad(SDL_CONTROLLER_BUTTON_START);  // Start: the main button where one shows, else pause
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_FALSE(active("CourseCanvas/PausePanel"));

    // A finish: the level-complete panel's NEXT LEVEL is the main button now.
    SceneObject& zone = object("_Level1/FinishZone");
    // The car is put one unit short of the zone's position along z, moving at 8 towards it. Five
    // frames at 1/60 s cover about 0.67 units, so it meets the zone's extent before reaching its
    // middle.
    car->gameObject().getComponent<RigidBody>()->teleport(zone.position() - Vec3(0, 0, 1), car->gameObject().rotation(), {0, 0, 8});
    run(5);
    ASSERT_TRUE(active("CourseCanvas/LevelCompletePanel"));
    run(200);  // rolled out: the pause button shows beside the panel
    pad(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(SelectLevelState::Level2_Play);
    EXPECT_EQ(engine().time().timeScale, 1.0f) << "one press, one button: not paused as well";
    run(2);
    EXPECT_TRUE(active("_Level2"));
}

TEST_F(KeyboardControls, EnterOrRPressRestartOnTheGameOverPanelWithItsClick) {
    // Both keys go through the same steps. The flags are set and the scene loaded anew each round,
    // so the second key does not start from what the first left behind.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_R}) {
        SCOPED_TRACE(key == SDL_SCANCODE_R ? "R" : "Enter");
        SelectCarState::car1Play = true;
        SelectLevelState::Level1_Play = true;
        open("Car1_Level");
        press(SDL_SCANCODE_R);
        EXPECT_TRUE(active("CourseCanvas/PlayButton")) << "R restarts only from the game-over panel";
        press(SDL_SCANCODE_RETURN);
        run(2);
        object("CourseCanvas/GameOverPanel").setActive(true);  // as a crash leaves it
        run(1);
        // Taken after the panel is shown, so the click of the Enter that started the course is not
        // counted.
        const int before = clicks;
        press(key);
        EXPECT_EQ(clicks, before + 1) << "the button's click, as a tap plays it";
        run(2);
        EXPECT_TRUE(active("CourseCanvas/PlayButton")) << "the course is loaded again, back at staging";
        EXPECT_FALSE(active("CourseCanvas/GameOverPanel"));
    }
}

}  // namespace
