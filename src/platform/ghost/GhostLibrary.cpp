/*
 * Keeps one library among the engine's services, and in it a ghost store tied to the current
 * progress store. Ghosts from outside are decoded before they reach that store.
 */
#include "platform/ghost/GhostLibrary.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/prefs/PreferenceStore.h"

namespace dune {

// `limits` counts only on the call that makes the library.
GhostLibrary& GhostLibrary::of(Engine& engine, GhostLimits limits) {
    if (auto* library = engine.services().get<GhostLibrary>()) return *library;
    auto library = std::make_shared<GhostLibrary>(engine, limits);
    GhostLibrary& ref = *library;
    engine.services().set<GhostLibrary>(std::move(library));
    return ref;
}

GhostStore& GhostLibrary::store() {
    PreferenceStore& prefs = engine_.prefs();
    // A changed serial means another progress store; replacing the ghost store ends references and
    // run pointers taken from the old one.
    if (!store_ || store_->prefsSerial() != prefs.serial()) store_ = std::make_unique<GhostStore>(prefs, limits_);
    return *store_;
}

bool GhostLibrary::acceptShared(const std::vector<uint8_t>& bytes, std::string& message) {
    std::string why;
    auto run = ghostcodec::decode(bytes, limits_, why);
    if (!run) {
        message = "This ghost cannot be raced: " + why + ".";
        return false;
    }
    message = "A ghost of level " + std::to_string(run->level) + " is ready: open level " + std::to_string(run->level) +
              " and press \"Race this ghost\".";
    store().setShared(*run);
    return true;
}

}  // namespace dune
