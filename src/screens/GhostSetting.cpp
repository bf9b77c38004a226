/*
 * Shows the stored ghost switch on a label and flips it on command; the component keeps no copy,
 * so show() rereads the store at start and after a toggle.
 */
#include "screens/GhostSetting.h"

#include "platform/engine/runtime/Engine.h"
#include "screens/ClickSound.h"
#include "state/GameGhosts.h"

namespace dune {

namespace {
GhostStore& ghosts(Engine& engine) { return gameGhosts(engine).store(); }
}  // namespace

void GhostSetting::start() { show(); }

void GhostSetting::show() {
    if (Text* t = label.get()) t->text = ghosts(engine()).showGhosts() ? "GHOST: ON" : "GHOST: OFF";
}

void GhostSetting::GHOST_TOGGLE() {
    playClickSound(*this, ButtonClickAudioSource);
    GhostStore& store = ghosts(engine());
    store.setShowGhosts(!store.showGhosts());
    show();
}

}  // namespace dune
