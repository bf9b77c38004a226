// load, step, engine: scenes and frames.
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/FirstScene.h"
#include "app/automation/CoreCommands.h"
#include "app/automation/ObjectAddress.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/render/SceneRenderer.h"

namespace dune {
namespace {

// A stalled device can deliver one long frame; a minute is the longest a step may stand for.
constexpr double kMaxStepSeconds = 60;

// Game time as the frames added it up, to the microsecond (float frame times leave dust).
double seconds(double t) { return std::round(t * 1e6) / 1e6; }

Json load(CommandContext& ctx, const Json& cmd) {
    std::string scene = cmd.contains("scene") ? stringField(cmd, "scene") : kFirstScene;
    Engine& engine = ctx.engine();
    if (!engine.sceneSource() || !engine.sceneSource()->has(scene)) {
        engine.loadScene(scene);  // logs the engine's error line, as the game's own request would
        throw CommandError("there is no scene \"" + scene + "\"");
    }
    if (!engine.loadSceneNow(scene))
        throw CommandError("scene \"" + scene + "\" could not be loaded (see the error log line)");
    return {{"scene", scene}};
}

Json step(CommandContext& ctx, const Json& cmd) {
    int frames = cmd.contains("frames") ? intField(cmd, "frames") : 1;
    double dt = cmd.contains("dt") ? numberField(cmd, "dt") : 1.0 / 60.0;
    if (frames < 0 || frames > 1000000) throw CommandError("field \"frames\" must be 0 to 1000000");
    if (!(dt > 0 && dt <= kMaxStepSeconds)) throw CommandError("field \"dt\" must be more than 0 and at most 60 seconds");
    ctx.runFrames(frames, static_cast<float>(dt));
    const Engine& e = ctx.engine();
    return {{"frame", e.time().frameCount}, {"time", seconds(e.time().time)}};
}

Json engineState(CommandContext& ctx, const Json&) {
    Engine& e = ctx.engine();
    // Draw calls of the last drawn frame (0 where nothing is drawn).
    const SceneRenderer* renderer = e.system<SceneRenderer>();
    return {{"scene", e.scene().name()},
            {"drawCalls", renderer ? renderer->drawCallsLastFrame() : 0},
            // The 3D view's share of the frame's width and height (below 1 while frames come slowly).
            {"viewShare", codec::floatJson(renderer ? renderer->viewShare() : 1.0f)},
            {"visible", e.app().visible},
            {"framesHeld", e.app().framesHeld},  // a full-screen card (a video) covers the game
            {"timeScale", codec::floatJson(e.time().timeScale)},
            {"masterVolume", codec::floatJson(e.app().masterVolume)},
            {"audioPaused", e.app().audioPaused},
            {"sleepTimeout", e.app().sleepTimeout},
            {"frame", e.time().frameCount},
            {"time", seconds(e.time().time)}};
}

}  // namespace

void registerSceneCommands(CommandTable& table) {
    table.add("load", load);
    table.add("step", step);
    table.add("engine", engineState);
}

}  // namespace dune
