#include "app/GameSession.h"

#include <filesystem>

#include "app/CacheFolder.h"
#include "app/DataFolder.h"
#include "app/FirstScene.h"
#include "app/GhostFile.h"
#include "app/HeapReturn.h"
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

namespace {
fs::path saveFolder(const AppOptions& options) {
    return options.profileDir.empty() ? PreferenceStore::defaultDirectory() : fs::path(options.profileDir);
}

std::string presentationError(const AppOptions& options, const std::string& why) {
    return (options.offscreen ? "cannot render offscreen: " : "cannot open the game window: ") + why +
           (options.offscreen ? "" : ". Without a display, run with --headless (no drawing) or --offscreen (renders to an offscreen surface)");
}
}  // namespace

std::unique_ptr<GameSession> GameSession::create(const AppOptions& options, std::string& error) {
    Start start(options, false);
    while (!start.done())
        if (!start.step(error)) return nullptr;
    return start.take();
}

GameSession::Start::Start(const AppOptions& options, bool spread) : session_(new GameSession(options)), spread_(spread) {}

GameSession::Start::~Start() = default;

std::string GameSession::Start::next() const {
    switch (stage_) {
        case Stage::Components: return "components";
        case Stage::Engine: return "engine";
        case Stage::Saves: return "saves";
        case Stage::Services: return "services";
        case Stage::Presentation: return presentation_ ? presentation_->next() : "presentation";
        case Stage::Finish: return "session";
        case Stage::Done: return "done";
    }
    return "done";
}

std::unique_ptr<GameSession> GameSession::Start::take() { return done() ? std::move(session_) : nullptr; }

bool GameSession::Start::step(std::string& error) {
    GameSession* s = session_.get();
    if (!s) {
        error = "the session was already taken";
        return false;
    }
    const AppOptions& options = s->options_;
    switch (stage_) {
        case Stage::Components:
            // Spread, the component types register a part a step; else makeEngine() registers them.
            if (spread_ && componentPart_ < kComponentParts) registerComponentPart(componentPart_++);
            if (!spread_ || componentPart_ >= kComponentParts) stage_ = Stage::Engine;
            return true;
        case Stage::Engine: return makeEngine(error);
        case Stage::Saves: return openSaves(error);
        case Stage::Services: break;
        case Stage::Presentation: {
            std::string why;
            if (!presentation_->step(why)) {
                error = presentationError(options, why);
                return false;
            }
            if (presentation_->done()) {
                s->presentation_ = presentation_->take();
                presentation_.reset();
                s->engine_->app().headless = false;
                stage_ = Stage::Finish;
            }
            return true;
        }
        case Stage::Finish: return finish(error);
        case Stage::Done: return true;
    }

    Engine& engine = *s->engine_;
    PhysicsWorld::of(engine);  // installed before any system runs, so no body creates it mid-frame

    if (options.automation && !options.offlineServices)
        installScriptedServices(engine, options);
    else
        installOfflineServices(engine, options);

    engine.app().headless = options.headless;
#ifndef __EMSCRIPTEN__
    // A page's files are gone with it: a bake kept there would only cost its writing.
    UiFonts::setCacheFolder(cacheFolder());
#endif
    if (options.headless) {
        installHeadlessSystems(engine);
        if (options.sizeGiven)
            if (auto* ui = engine.system<UiSystem>()) ui->setScreenSize({float(options.width), float(options.height)});
        stage_ = Stage::Finish;
        return true;
    }
    PresentationOptions p;
    p.offscreen = options.offscreen;
    p.fullscreen = options.fullscreen;
    p.gles = options.gles;
    p.width = options.width;
    p.height = options.height;
    p.audio = !options.automation && !options.offscreen;
    p.vsync = !options.offscreen;
    p.screenshotDir = saveFolder(options).string();
    std::string why;
    if (spread_) {
        presentation_ = Presentation::start(engine, p, why);
        if (presentation_) {
            stage_ = Stage::Presentation;
            return true;
        }
    } else {
        s->presentation_ = Presentation::create(engine, p, why);
        if (s->presentation_) {
            engine.app().headless = false;
            stage_ = Stage::Finish;
            return true;
        }
    }
    error = presentationError(options, why);
    return false;
}

bool GameSession::Start::openSaves(std::string& error) {
    GameSession* s = session_.get();
    const AppOptions& options = s->options_;
    // The autopilot's runs keep out of the player's saves, and so run beside a game on them,
    // unless a profile is named.
    const bool scratch = (options.autopilot || options.demo) && options.profileDir.empty();
    std::unique_ptr<PreferenceStore> prefs;
    if (scratch) {
        prefs = PreferenceStore::inMemory();
    } else {
        // Spread, the store opens a part a step (the folder, the file's check, its set-up, its values).
        if (!saves_) saves_ = std::make_unique<PreferenceStore::Opening>(saveFolder(options));
        do saves_->step();
        while (!spread_ && !saves_->done());
        if (!saves_->done()) return true;
        std::string refused;
        prefs = saves_->take(refused);
        saves_.reset();
        if (!prefs) {
            error = refused;
            return false;
        }
    }
    keepsChanges_ = prefs->keepsChanges();
    s->engine_->setPrefs(std::move(prefs));
    stage_ = Stage::Services;
    return true;
}

bool GameSession::Start::makeEngine(std::string& error) {
    GameSession* s = session_.get();
    const AppOptions& options = s->options_;
    if (!options.headless) SdlLibrary::preload();  // while the game's own parts are set up
    registerAllComponents();
    // Choices a player would have made on the garage and carousel screens.
    if (options.car) SelectCarState::carPlay(*options.car) = true;
    if (options.level) SelectLevelState::levelPlay(*options.level) = true;

    fs::path data = findDataFolder(options.dataDir, error);
    if (data.empty()) return false;
    s->scenes_ = std::make_shared<SceneFiles>(data);

    s->engine_ = std::make_unique<Engine>();
    s->engine_->setSceneSource(s->scenes_);
    bindGameActions(s->engine_->input());
    s->engine_->addSystem(std::make_unique<HeapReturn>());
    stage_ = Stage::Saves;
    return true;
}

bool GameSession::Start::finish(std::string&) {
    GameSession* s = session_.get();
    Engine& engine = *s->engine_;
    // The store has said why in the log; the player hears it on the screen.
    if (!keepsChanges_) Toasts::of(engine).show(kChangesNotKept, kChangesNotKeptSeconds);
    if (!s->options_.ghostFile.empty()) {
        std::string message;  // a ghost that cannot be used is told about; the game plays on
        offerGhostFile(engine, s->options_.ghostFile, message);
    }
    stage_ = Stage::Done;
    return true;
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
