#pragma once
// The driver's own command groups (scenes and frames, state, objects, input, screenshots), and
// the placeholders for services whose engineers register the real commands later.
#include "app/automation/CommandTable.h"

namespace dune {

void registerSceneCommands(CommandTable& table);           // load, step, engine
void registerStateCommands(CommandTable& table);           // get, set, prefs.get, prefs.set
void registerObjectCommands(CommandTable& table);          // object, count
void registerInputCommands(CommandTable& table);           // call, click, key, hold, touch, tilt
void registerScreenshotCommands(CommandTable& table);      // screenshot
void registerPendingServiceCommands(CommandTable& table);  // ads, ads.result, interstitial, social, focus

}  // namespace dune
