// screenshot: the current frame as PNG, where the run renders.
#include "app/automation/CoreCommands.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/engine/runtime/Presentation.h"

namespace dune {
namespace {

// The path is read before the check for a presentation, so a command without one gets the field
// error even in a run that does not render.
Json screenshot(CommandContext& ctx, const Json& cmd) {
    std::string path = stringField(cmd, "path");
    Presentation* p = ctx.presentation();
    if (!p) throw CommandError("screenshots need a rendering run: start with --offscreen instead of --headless");
    std::string error;
    // The reason for a failure comes back through error and goes into the reply, next to the path.
    if (!p->screenshot(path, error)) throw CommandError("screenshot " + path + " could not be written: " + error);
    return {{"path", path}};
}

}  // namespace

void registerScreenshotCommands(CommandTable& table) { table.add("screenshot", screenshot); }

}  // namespace dune
