#include "platform/engine/runtime/Engine.h"
#include "platform/os/FrameworkModel.h"
#include "platform/os/OsSetup.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/os/WebHostBridge.h"
#include "platform/os/WebOperatingSystem.h"

namespace dune {

void installWebOs(Engine& engine) {
    os::install(engine, std::make_shared<WebOperatingSystem>());
    hostbridge::install(engine, std::make_shared<WebHostBridge>(engine));
    Toasts::of(engine);  // drawn inside the GUI pass: installed before the UI system closes it
}

}  // namespace dune
