/*
 * Gives the player a recorded run to pass on, as a link in the browser build or as a saved file's
 * path elsewhere, and words the toast by what worked.
 */
#include "platform/os/GhostSharing.h"

#include <SDL.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Toasts.h"
#ifdef __EMSCRIPTEN__
#include "platform/os/WebPage.h"
#endif

namespace dune::ghostsharing {

bool shareLink(Engine& engine, const std::string& linkText) {
#ifdef __EMSCRIPTEN__
    // The key goes in front of the text, so "abc" is shared as the fragment "ghost=abc". A share
    // sheet needs no toast, being visible itself.
    switch (webpage::shareFragment(std::string(kFragmentKey) + linkText)) {
        case webpage::Shared::Sheet: return true;
        case webpage::Shared::Copied: Toasts::of(engine).show("Ghost link copied to the clipboard"); return true;
        case webpage::Shared::Nothing: Toasts::of(engine).show("This browser cannot share the ghost's link"); return false;
    }
    return false;
#else
    (void)engine;
    (void)linkText;
    return false;
#endif
}

void announceFile(Engine& engine, const std::filesystem::path& file) {
    bool copied = false;
#ifndef __EMSCRIPTEN__
    // SDL returns 0 on success; a failed copy falls back to the plain "Ghost saved" wording.
    if (!engine.app().headless && SDL_WasInit(SDL_INIT_VIDEO)) copied = SDL_SetClipboardText(file.string().c_str()) == 0;
#endif
    Toasts::of(engine).show(copied ? "Ghost saved, its path copied to the clipboard: " + file.string()
                                   : "Ghost saved: " + file.string());
}

}  // namespace dune::ghostsharing
