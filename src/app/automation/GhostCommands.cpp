// ghost: the course's ghost and recording, the kept best run of the level and car being driven,
// and the ghost setting; "on" (bool) changes the setting as the settings panel's switch does.
// ghost.share: hands in a shared ghost as a link's "#ghost=" text would ("text"); the reply says
// whether it was taken and the message the player sees.
#include <nlohmann/json.hpp>

#include "app/GhostFile.h"
#include "app/automation/CommandTable.h"
#include "course/CourseGhost.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/ghost/GhostLibrary.h"
#include "state/GameGhosts.h"

namespace dune {
namespace {

GhostLibrary& library(Engine& engine) { return gameGhosts(engine); }

Json ghost(CommandContext& ctx, const Json& cmd) {
    Engine& engine = ctx.engine();
    GhostStore& store = library(engine).store();
    if (cmd.contains("on")) {
        if (!cmd["on"].is_boolean()) throw CommandError("\"on\" must be true or false");
        store.setShowGhosts(cmd["on"].get<bool>());
    }
    const int level = chosenLevel();
    const int car = chosenCar();
    Json out = {{"on", store.showGhosts()}, {"level", level}, {"car", car}, {"samplesHeld", store.samplesHeld()}};
    const GhostRun* best = level && car ? store.best(level, car) : nullptr;
    out["bestClock"] = best ? Json(best->clock) : Json(nullptr);
    out["bestFinish"] = best ? Json(best->finishTime) : Json(nullptr);
    out["bestSamples"] = best ? best->samples.size() : 0;
    out["shared"] = level && store.shared(level) != nullptr;
    if (const CourseGhost* course = engine.findComponent<CourseGhost>()) {
        const GhostRecorder& r = course->recorder();
        out["recording"] = r.recording();
        out["recordedSamples"] = r.samples();
        out["recordedBytes"] = r.bytesHeld();
        const GhostCar* g = course->ghost();
        out["ghostShown"] = g != nullptr;
        out["ghostTime"] = g ? g->time : 0.f;
        out["ghostParts"] = g ? g->parts() : 0;
        out["racingShared"] = course->racingShared();
        out["replaying"] = course->replay() != nullptr;
    }
    if (const auto& last = library(engine).lastFinished()) {
        out["lastClock"] = last->run->clock;
        out["lastSamples"] = last->run->samples.size();
        out["lastBytes"] = last->bytes.size();
        // What SHARE puts after "#ghost=".
        out["lastLink"] = ghostcodec::toLinkText(ghostcodec::encodeForLink(*last->run, ghostcodec::kLinkTextBudget));
    }
    return out;
}

Json ghostShare(CommandContext& ctx, const Json& cmd) {
    if (!cmd.contains("text") || !cmd["text"].is_string()) throw CommandError("missing field \"text\" (a ghost link's fragment)");
    std::string message;
    const bool taken = offerGhostLink(ctx.engine(), cmd["text"].get<std::string>(), message);
    return {{"taken", taken}, {"message", message}};
}

}  // namespace

void registerGhostCommands(CommandTable& table) {
    table.add("ghost", ghost);
    table.add("ghost.share", ghostShare);
}

}  // namespace dune
