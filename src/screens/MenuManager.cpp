/*
 * Loads the practice scene when the PLAY command is run.
 */
#include "screens/MenuManager.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

void MenuManager::PLAY() { engine().loadScene(kPracticeScene); }

}  // namespace dune
