#pragma once
// Chooses the operating-system side at start-up: the desktop's (or the page's) in a normal run, scripted ones
// (URL and intent events) under the automation driver and in tests.

namespace dune {

class Engine;
class ScriptedOperatingSystem;
class ScriptedHostBridge;

void installDesktopOs(Engine& engine);
// The browser build's: new tabs for URLs, the Web Share API for the share intent (WebOsSetup.cpp).
void installWebOs(Engine& engine);
struct ScriptedOs {
    ScriptedOperatingSystem& os;
    ScriptedHostBridge& bridge;
};
ScriptedOs installScriptedOs(Engine& engine);

}  // namespace dune
