/*
 * Loads the practice scene through the engine when PLAY runs.
 */
#include "screens/MenuManager.h"

#include "platform/engine/core/Engine.h"

namespace dune {

void MenuManager::PLAY() { engine().loadScene(kPracticeScene); }

}  // namespace dune
