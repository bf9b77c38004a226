// The front end's console commands: bringing a level into focus on the level carousel, and
// how the scripted game services answer a sign-in.
#include "app/automation/CommandTable.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/social/ScriptedGameServices.h"
#include "screens/LevelCarousel.h"

namespace dune {

namespace {

constexpr int kMaxSettleFrames = 600;  // ten seconds at 60 frames per second

Json focus(CommandContext& ctx, const Json& cmd) {
    // Checked before intField so that a missing or non-integer level gets focus's own message;
    // intField then still refuses numbers beyond 32 bits.
    if (!cmd.contains("level") || !cmd["level"].is_number_integer())
        throw CommandError("focus needs \"level\": the level number (1..20)");
    const int level = intField(cmd, "level");
    LevelCarousel* carousel = ctx.engine().findComponent<LevelCarousel>(true);
    if (!carousel) carousel = ctx.engine().findComponent<LevelCarousel>();
    if (!carousel) throw CommandError("focus: the scene \"" + ctx.engine().scene().name() + "\" has no level carousel");
    if (level < 1 || level > carousel->count())
        throw CommandError("focus: level " + std::to_string(level) + " is not on the carousel (1.." +
                           std::to_string(carousel->count()) + ")");
    // The frames run below can destroy the carousel, so it is looked up again through this handle
    // on each pass, not kept as a reference.
    Handle<LevelCarousel> handle = handleTo(*carousel);
    // Levels count from 1 and the carousel's indices from 0: level 5 focuses index 4.
    carousel->focusIndex(level - 1);
    int frames = 0;
    while (frames < kMaxSettleFrames) {
        LevelCarousel* live = handle.get();
        if (!live) throw CommandError("focus: the level carousel went away while settling");
        // At least one frame runs even if the carousel already reports itself settled, so a
        // successful reply has "frames" between 1 and 600.
        if (live->settled() && frames > 0) break;
        ctx.runFrames(1, 1.0f / 60);
        ++frames;
    }
    // The loop also ends at the frame cap without looking at the result of its last frame.
    // Checking again here accepts a carousel that settled exactly on frame 600 and refuses one
    // still moving or gone.
    LevelCarousel* live = handle.get();
    if (!live || !live->settled()) throw CommandError("focus: the carousel did not settle on level " + std::to_string(level));
    return {{"level", level}, {"frames", frames}};
}

Json socialAnswer(CommandContext& ctx, const Json& cmd) {
    if (!cmd.contains("auth") || !cmd["auth"].is_boolean()) throw CommandError("social needs \"auth\": true or false");
    auto* client = ctx.engine().services().get<ScriptedGameServices>();
    if (!client) throw CommandError("social: the scripted game services are not installed");
    client->setAuthAnswer(cmd["auth"].get<bool>());
    return {{"auth", client->authAnswer()}};
}

}  // namespace

void registerFrontCommands(CommandTable& table) {
    table.add("focus", focus);
    table.add("social", socialAnswer);
}

}  // namespace dune
