/*
 * Finds or installs the engine's operating-system service and implements its scripted form.
 * Callers go through os::current(), which creates a scripted instance on first use if none was
 * installed, while quit and the sleep timeout bypass the service and write straight to the
 * application state.
 */
#include "platform/os/OperatingSystem.h"

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/os/BuildSettings.h"
#include "platform/os/ScriptedOperatingSystem.h"

namespace dune {

OperatingSystem& os::current(Engine& engine) {
    if (OperatingSystem* o = engine.services().get<OperatingSystem>()) return *o;
    // Nothing installed (a tool or a test that set up no services): nothing leaves the process.
    auto contained = std::make_shared<ScriptedOperatingSystem>(engine);
    // Stored under the interface type, the key looked up above, so the next call returns this
    // instance.
    engine.services().set<OperatingSystem>(contained);
    return *contained;
}

void os::install(Engine& engine, std::shared_ptr<OperatingSystem> system) {
    engine.services().set<OperatingSystem>(std::move(system));
}

void os::quit(Engine& engine) { engine.app().quitRequested = true; }

void os::setSleepTimeout(Engine& engine, int timeout) { engine.app().sleepTimeout = timeout; }

void ScriptedOperatingSystem::openURL(const std::string& url) {
    opened_.push_back(url);
    engine_.events().emit({{"event", "url"}, {"url", url}});
}

std::string ScriptedOperatingSystem::applicationIdentifier() const { return std::string(build::applicationId()); }

}  // namespace dune
