#pragma once
// Which outside services (advertising, game services, the operating system) a run talks to.
#include "app/AppOptions.h"

namespace dune {

class Engine;

// A normal run: the offline stand-ins, configured by --ads and --social.
void installOfflineServices(Engine& engine, const AppOptions& options);
// Under the automation driver: the scripted fakes that the QA console drives.
void installScriptedServices(Engine& engine, const AppOptions& options);

}  // namespace dune
