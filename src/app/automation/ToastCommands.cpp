// toasts: the short notices on the screen now, oldest first, with the seconds each has left.
#include <nlohmann/json.hpp>

#include "app/automation/CommandTable.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Toasts.h"

namespace dune {
namespace {

Json toasts(CommandContext& ctx, const Json&) {
    Json shown = Json::array();
    if (const Toasts* t = ctx.engine().system<Toasts>())
        for (const Toasts::Toast& toast : t->shown()) shown.push_back({{"text", toast.text}, {"secondsLeft", toast.secondsLeft}});
    return {{"toasts", shown}};
}

}  // namespace

void registerToastCommands(CommandTable& table) { table.add("toasts", toasts); }

}  // namespace dune
