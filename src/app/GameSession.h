#pragma once
// One run of the game: the engine with its scene data, saved progress, services and systems,
// and the window (or offscreen surface) when the run renders.
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/Presentation.h"

namespace dune {

class SceneFiles;

class GameSession {
public:
    // Shown when the save folder cannot be written: the progress shown is the saved one, and
    // what is earned in this run is lost at exit.
    static constexpr const char* kChangesNotKept = "Saves are read-only: progress made now will not be kept";
    static constexpr float kChangesNotKeptSeconds = 8.0f;

    // Builds everything the options ask for. Null with `error` set when something is missing
    // (no display for a window, no scene folder) or the save folder is held by another game.
    static std::unique_ptr<GameSession> create(const AppOptions& options, std::string& error);

    // The same a step at a time, for a page that gives each step a frame of its own: the
    // engine with its data, saves and services, then the presentation's steps
    // (PresentationStart: with every mesh program handed to the driver ahead of its first
    // use), then what follows them. Not `spread`, the presentation opens in one step, as
    // create() opens it.
    class Start {
    public:
        Start(const AppOptions& options, bool spread);
        ~Start();
        // Runs the next step; false with `error` set when the session cannot be had.
        bool step(std::string& error);
        bool done() const { return stage_ == Stage::Done; }
        // The step that runs next ("components", a part a step when spread, "engine", "saves",
        // "services", then the presentation's, then "session").
        std::string next() const;
        // The session, once done.
        std::unique_ptr<GameSession> take();

    private:
        enum class Stage {
            Components,
            Engine,
            Saves,
            Services,
            Presentation,
            Finish,
            Done
        };
        bool makeEngine(std::string& error);
        bool openSaves(std::string& error);
        bool finish(std::string& error);
        std::unique_ptr<GameSession> session_;
        std::unique_ptr<PresentationStart> presentation_;
        std::unique_ptr<PreferenceStore::Opening> saves_;  // while the saves open a part a step
        Stage stage_ = Stage::Components;
        int componentPart_ = 0;
        bool spread_ = false;
        bool keepsChanges_ = true;
    };
    ~GameSession();

    Engine& engine() { return *engine_; }
    Presentation* presentation() { return presentation_.get(); }
    SceneFiles& scenes() { return *scenes_; }
    const AppOptions& options() const { return options_; }

    // The scene a run opens: --scene, else the game's first scene.
    std::string firstScene() const;
    // Runs one whole frame: device events, the engine's frame, presenting it. While the game is
    // suspended (its window in the background) it only waits for the window's events.
    // False once the player closed the window.
    bool frame(float realDeltaSeconds);
    // Ends the game: the engine's end runs (components, systems, the saves committed and closed);
    // the window stays until the session goes. Nothing may run a frame after it.
    void endGame();

private:
    explicit GameSession(const AppOptions& options) : options_(options) {}
    AppOptions options_;
    std::shared_ptr<SceneFiles> scenes_;
    // Declared before the engine so that the engine (with the systems the presentation put into
    // it) goes first and the window closes last.
    std::unique_ptr<Presentation> presentation_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dune
