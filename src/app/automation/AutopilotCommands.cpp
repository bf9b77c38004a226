// autopilot: the autopilot drives a level while the game's frames go on (the page's own frame
// loop, or step); its outcome arrives as an {"event":"autopilot"} event.
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/AutopilotRun.h"
#include "app/automation/CommandTable.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"

namespace dune {
namespace {

// Looks at the run after each frame's GUI pass and reports its end once.
class AutopilotWatch : public EngineSystem {
public:
    std::optional<AutopilotRun> run;
    void endGui(World& engine) override {
        if (!run || run->running()) return;
        Json event = Json::parse(autopilotJson(run->result()));
        event["event"] = "autopilot";
        run.reset();
        engine.events().emit(event);
    }
};

Json autopilot(CommandContext& ctx, const Json& cmd) {
    auto number = [&](const char* field) {
        if (!cmd.contains(field)) return 1;
        if (!cmd[field].is_number_integer()) throw CommandError(std::string("\"") + field + "\" must be a whole number");
        return cmd[field].get<int>();
    };
    Engine& engine = ctx.engine();
    AutopilotWatch* watch = engine.system<AutopilotWatch>();
    if (!watch) watch = engine.addSystem(std::make_unique<AutopilotWatch>());
    watch->run.emplace(engine, number("car"), number("level"));
    std::string error;
    if (!watch->run->open(error)) {
        watch->run.reset();
        throw CommandError(error);
    }
    watch->run->pressPlay();
    return {};
}

}  // namespace

void registerAutopilotCommands(CommandTable& table) { table.add("autopilot", autopilot); }

}  // namespace dune
