/*
 * Brings an engine to a running course, drawn offscreen. Components, preferences, the scene source
 * and the presentation are set up first, then the chosen car and level are marked in static state,
 * and only then is the scene loaded and play started. Both openCourse forms share that path: the
 * benchmark form takes its arguments from the state and turns a failure into a skip, while the
 * other hands back the error text.
 */
#include "support/OffscreenCourse.h"

#include <filesystem>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "course/CarChange.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"

using namespace dune;

namespace benchwork {

namespace {
std::unique_ptr<Presentation> open(Engine& engine, std::string& error) {
    PresentationOptions options;
    options.offscreen = true;
    options.audio = false;
    options.width = 1280;
    options.height = 720;
    auto presentation = Presentation::create(engine, options, error);
    if (!presentation) error = "no GL context: " + error;
    return presentation;
}
}  // namespace

std::unique_ptr<Presentation> openOffscreen(Engine& engine, benchmark::State& state) {
    std::string error;
    auto presentation = open(engine, error);
    if (!presentation) state.SkipWithError(error.c_str());
    return presentation;
}

bool openCourse(Engine& engine, int car, int level, std::unique_ptr<Presentation>& presentation, std::string& error) {
    registerAllComponents();
    Log::setEchoToStderr(false);
    resetCrossSceneState();
    engine.setPrefs(PreferenceStore::inMemory());
    const std::filesystem::path data = findDataFolder({}, error);
    if (data.empty()) return false;
    engine.setSceneSource(std::make_shared<SceneFiles>(data));
    // The presentation goes straight into the caller's pointer, so the caller still holds it when
    // a later step fails.
    presentation = open(engine, error);
    if (!presentation) return false;
    // Both flags are set after the reset above and before the load below, so the scene starts with
    // this choice in place.
    SelectCarState::carPlay(car) = true;
    SelectLevelState::levelPlay(level) = true;
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    if (!engine.loadSceneNow(scene)) {
        error = "cannot open " + scene;
        return false;
    }
    engine.frame(1.0f / 60);
    auto* staging = engine.findComponent<CarChange>(true);
    if (!staging) {
        error = scene + " has no staging";
        return false;
    }
    staging->GAME_PLAY();
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
    return true;
}

bool openCourse(benchmark::State& state, Engine& engine, std::unique_ptr<Presentation>& presentation) {
    // The benchmark must be registered with two arguments, car first: 3 and 2 open Car3_Level with
    // level 2.
    const int car = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    std::string error;
    if (!openCourse(engine, car, level, presentation, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    state.SetLabel("Car" + std::to_string(car) + "_Level, level " + std::to_string(level));
    return true;
}

}  // namespace benchwork
