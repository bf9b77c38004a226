// Commands of subsystems that register their own versions later in AllCommands.cpp; until they
// do, these answer that the subsystem is not there.
#include "app/automation/CoreCommands.h"

#include <nlohmann/json.hpp>

namespace dune {
namespace {

CommandHandler unavailable(const std::string& subsystem) {
    return [subsystem](CommandContext&, const Json&) -> Json { throw CommandError(subsystem + " not available yet"); };
}

}  // namespace

void registerPendingServiceCommands(CommandTable& table) {
    table.add("ads", unavailable("video ads"));
    table.add("ads.result", unavailable("video ads"));
    table.add("interstitial", unavailable("interstitial ads"));
    table.add("social", unavailable("game services"));
    table.add("focus", unavailable("level carousel"));
}

}  // namespace dune
