#include "app/automation/CommandTable.h"

#include <nlohmann/json.hpp>

#include "app/automation/CoreCommands.h"

namespace dune {

void registerAdsCommands(CommandTable& table);        // AdsCommands.cpp
void registerFrontCommands(CommandTable& table);      // FrontCommands.cpp
void registerAutopilotCommands(CommandTable& table);  // AutopilotCommands.cpp
void registerToastCommands(CommandTable& table);      // ToastCommands.cpp
void registerGhostCommands(CommandTable& table);      // GhostCommands.cpp

// One line per command group. A later add() of a name replaces an earlier one, so the
// placeholders come first and the subsystems' own groups after them.
void registerAllCommands(CommandTable& table) {
    registerPendingServiceCommands(table);
    registerSceneCommands(table);
    registerStateCommands(table);
    registerObjectCommands(table);
    registerInputCommands(table);
    registerScreenshotCommands(table);
    registerAdsCommands(table);
    registerFrontCommands(table);
    registerAutopilotCommands(table);
    registerToastCommands(table);
    registerGhostCommands(table);
}

}  // namespace dune
