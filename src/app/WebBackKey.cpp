#include "app/WebBackKey.h"

#include <emscripten.h>

#include "app/BackSteps.h"
#include "platform/engine/runtime/Engine.h"
#include "screens/SelectLevelManager.h"

extern "C" {
// web/page.js
void dune_page_set_back_steps(int steps);
void dune_page_leave();
}

namespace dune::webbackkey {
namespace {
Engine* latest = nullptr;  // the engine of the last frame
}  // namespace

void afterFrame(Engine& engine) {
    latest = &engine;
    AppState& app = engine.app();
    if (app.quitRequested) {
        app.quitRequested = false;
        if (engine.scene().name() != SelectLevelManager::kGarageScene) engine.loadScene(SelectLevelManager::kGarageScene);
        else dune_page_leave();
    }
    // Every frame: after a system Back that closed nothing the page pushes its entry again.
    dune_page_set_back_steps(backSteps(engine));
}

}  // namespace dune::webbackkey

// The system Back took one of the page's entries: the game's back key, in the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void dunebolt_back_key() {
    if (dune::Engine* engine = dune::webbackkey::latest) engine->queueInput([](dune::InputState& in) { in.pressBack(); });
}
