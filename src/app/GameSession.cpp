#include "app/GameSession.h"

#include <filesystem>

#include "app/CacheFolder.h"
#include "app/DataFolder.h"
#include "app/FirstScene.h"
#include "app/GhostFile.h"
#include "app/InputBindings.h"
#include "app/Registration.h"
#include "app/ServiceSetup.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/sdl/SdlLibrary.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/engine/ui/UiFonts.h"
#include "platform/engine/ui/UiSystem.h"
#include "state/CrossSceneState.h"

namespace dune {
namespace fs = std::filesystem;

std::unique_ptr<GameSession> GameSession::create(const AppOptions& options, std::string& error) {
    if (!options.headless) SdlLibrary::preload();  // while the game's own parts are set up
    registerAllComponents();
    // Choices a player would have made on the garage and carousel screens.
    if (options.car) SelectCarState::carPlay(*options.car) = true;
    if (options.level) SelectLevelState::levelPlay(*options.level) = true;

    std::unique_ptr<GameSession> s(new GameSession(options));
    fs::path data = findDataFolder(options.dataDir, error);
    if (data.empty()) return nullptr;
    s->scenes_ = std::make_shared<SceneFiles>(data);

    s->engine_ = std::make_unique<Engine>();
    Engine& engine = *s->engine_;
    engine.setSceneSource(s->scenes_);
    bindGameActions(engine.input());
    const fs::path saveFolder = options.profileDir.empty() ? PreferenceStore::defaultDirectory() : fs::path(options.profileDir);
    // The autopilot's runs keep out of the player's saves, and so run beside a game on them,
    // unless a profile is named.
    const bool scratch = (options.autopilot || options.demo) && options.profileDir.empty();
    std::string refused;
    auto prefs = scratch ? PreferenceStore::inMemory() : PreferenceStore::open(saveFolder, refused);
    if (!prefs) {
        error = refused;
        return nullptr;
    }
    const bool keepsChanges = prefs->keepsChanges();
    engine.setPrefs(std::move(prefs));
    PhysicsWorld::of(engine);  // installed before any system runs, so no body creates it mid-frame

    if (options.automation && !options.offlineServices)
        installScriptedServices(engine, options);
    else
        installOfflineServices(engine, options);

    engine.app().headless = options.headless;
    UiFonts::setCacheFolder(cacheFolder());
    if (options.headless) {
        installHeadlessSystems(engine);
        if (options.sizeGiven)
            if (auto* ui = engine.system<UiSystem>()) ui->setScreenSize({float(options.width), float(options.height)});
    } else {
        PresentationOptions p;
        p.offscreen = options.offscreen;
        p.fullscreen = options.fullscreen;
        p.gles = options.gles;
        p.width = options.width;
        p.height = options.height;
        p.audio = !options.automation && !options.offscreen;
        p.vsync = !options.offscreen;
        p.screenshotDir = saveFolder.string();
        std::string why;
        s->presentation_ = Presentation::create(engine, p, why);
        if (!s->presentation_) {
            error = (options.offscreen ? "cannot render offscreen: " : "cannot open the game window: ") + why +
                    (options.offscreen ? "" : ". Without a display, run with --headless (no drawing) or --offscreen (renders to an offscreen surface)");
            return nullptr;
        }
        engine.app().headless = false;
    }
    // The store has said why in the log; the player hears it on the screen.
    if (!keepsChanges) Toasts::of(engine).show(kChangesNotKept, kChangesNotKeptSeconds);
    if (!options.ghostFile.empty()) {
        std::string message;  // a ghost that cannot be used is told about; the game plays on
        offerGhostFile(engine, options.ghostFile, message);
    }
    return s;
}

GameSession::~GameSession() {
    endGame();
    presentation_.reset();
}

void GameSession::endGame() { engine_.reset(); }

std::string GameSession::firstScene() const { return options_.scene.empty() ? kFirstScene : options_.scene; }

bool GameSession::frame(float dt) {
    if (presentation_ && !presentation_->pumpEvents()) return false;
    if (engine_->app().suspended()) {
        // In the background the game waits for its window to come back, and nothing runs; a
        // phone may end a game in the background, so nothing is left unsaved there.
        engine_->commitPrefs();
        if (presentation_) presentation_->waitForEvents(200);
        return true;
    }
    engine_->frame(dt);
    if (presentation_) presentation_->present();
    return true;
}

}  // namespace dune
