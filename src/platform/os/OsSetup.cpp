/*
 * Wires up a matching pair of services, the operating system and the host bridge, for a desktop or
 * a scripted run.
 */
#include "platform/os/OsSetup.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/os/DesktopOperatingSystem.h"
#include "platform/os/FrameworkModel.h"
#include "platform/os/ScriptedOperatingSystem.h"
#include "platform/engine/ui/Toasts.h"

namespace dune {

void installDesktopOs(Engine& engine) {
    auto system = std::make_shared<DesktopOperatingSystem>();
    os::install(engine, system);
    engine.addSystem(std::make_unique<LinkFailureToasts>(system));
    hostbridge::install(engine, std::make_shared<DesktopHostBridge>(engine));
    Toasts::of(engine);  // drawn inside the GUI pass: installed before the UI system closes it
}

ScriptedOs installScriptedOs(Engine& engine) {
    auto system = std::make_shared<ScriptedOperatingSystem>(engine);
    auto bridge = std::make_shared<ScriptedHostBridge>(engine);
    os::install(engine, system);
    hostbridge::install(engine, bridge);
    // Registered a second time under the concrete types, because the lookups by interface don't
    // expose the recorded URLs and intents or the receiver switch.
    engine.services().set<ScriptedOperatingSystem>(system);
    engine.services().set<ScriptedHostBridge>(bridge);
    return {*system, *bridge};
}

}  // namespace dune
