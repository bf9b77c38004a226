/*
 * Follows one run from Play to its end and turns it into a ghost that can be raced, replayed and
 * shared. start readies the buttons and a ghost to race. fixedUpdate waits for the staging to end,
 * starts the recorder and the ghost in the same step, and then feeds the recorder on later steps.
 * update passes on the run clock and ends the recording at a crash or a finish. finishRun leaves a
 * finished run in the ghost library, where REPLAY and SHARE_GHOST pick it up. The raced ghost and
 * the replay are separate objects held by handle.
 */
#include "course/CourseGhost.h"

#include <fstream>

#include "course/CourseHelpers.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/ghost/GhostLibrary.h"
#include "platform/os/GhostSharing.h"
#include "state/CrossSceneState.h"
#include "state/GameGhosts.h"

namespace fs = std::filesystem;

namespace dune {

namespace {
void setActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
}  // namespace

GhostLibrary& CourseGhost::library() const {
    return gameGhosts(engine());
}

GhostCar* CourseGhost::ghost() const {
    SceneObject* o = ghostObject_.get();
    return o ? o->getComponent<GhostCar>() : nullptr;
}

GhostCar* CourseGhost::replay() const {
    SceneObject* o = replayObject_.get();
    return o ? o->getComponent<GhostCar>() : nullptr;
}

void CourseGhost::start() {
    level_ = chosenLevel();
    car_ = chosenCar();
    SceneObject* car = engine().findWithTag("Player");
    playerCar_ = car ? car->handle() : ObjectHandle{};
    controller_ = car ? car->getComponent<VehicleController>() : nullptr;
    staging_ = engine().findComponent<CarChange>();
    // All hidden before the early returns below, so a run without a level, car or player shows
    // none of them.
    setActive(replayButton, false);
    setActive(shareButton, false);
    setActive(replayBar, false);
    setActive(raceGhostButton, false);
    if (!level_ || !car_ || !car) return;
    GhostStore& store = library().store();
    if (!store.showGhosts()) return;
    if (const GhostRun* best = store.best(level_, car_)) showGhost(*best);
    setActive(raceGhostButton, store.shared(level_) != nullptr);
}

void CourseGhost::showGhost(const GhostRun& run) {
    SceneObject* car = playerCar_.get();
    if (!car) return;
    // One ghost at a time: choosing a friend's ghost replaces the kept best one.
    if (SceneObject* old = ghostObject_.get()) engine().destroy(old);
    SceneObject* o = engine().createObject("Ghost");
    auto* g = o->addComponent<GhostCar>();
    g->opacity = kGhostOpacity;
    // The run is copied into shared ownership, so the ghost does not depend on the store keeping
    // its own run in place.
    g->show(std::make_shared<const GhostRun>(run), *car, controller_.get());
    // False before Play; fixedUpdate then sets it running in the step that starts the recorder.
    g->running = started_;
    ghostObject_ = o->handle();
}

void CourseGhost::fixedUpdate() {
    VehicleController* car = controller_.get();
    if (!car || finished_) return;
    if (!started_) {
        CarChange* staging = staging_.get();
        if (!staging || staging->selectScreen) return;
        // Play: the run and its recording start, and so does the ghost.
        started_ = true;
        recorder_.start(*car);
        // Counting starts from the clock's present value, so update does not report ticks from
        // before Play.
        lastClock_ = LevelRunState::TimerClockValue;
        setActive(raceGhostButton, false);
        if (GhostCar* g = ghost()) g->running = true;
        return;
    }
    recorder_.step(*car, engine().time().fixedDeltaTime);
}

void CourseGhost::update() {
    if (!recorder_.recording()) return;
    // Catches up when the clock moved by more than one between frames: from 10 to 12 gives two
    // ticks.
    while (lastClock_ < LevelRunState::TimerClockValue) {
        recorder_.tick();
        lastClock_ += 1;
    }
    // Tested before the finish, so a run with both flags set counts as crashed and is not kept.
    if (GameOverState::gameOverValue) {
        recorder_.stop();
        return;
    }
    if (LevelCompletedState::LevelCompleteValue) finishRun();
}

void CourseGhost::finishRun() {
    // Set before anything can fail, so fixedUpdate stops stepping the recorder even when no run
    // comes out.
    finished_ = true;
    auto bytes = recorder_.finish(level_, car_, static_cast<int>(LevelRunState::TimerClockValue));
    if (!bytes) return;
    GhostLibrary& lib = library();
    std::string error;
    // The run is read back from its own encoded bytes, under the library's limits, so what is
    // replayed and offered is what a reader of those bytes would get.
    auto run = ghostcodec::decode(*bytes, lib.limits(), error);
    if (!run) {
        Log::error("Ghost: the run just made could not be kept (" + error + ")");
        return;
    }
    auto shared = std::make_shared<const GhostRun>(std::move(*run));
    lib.setLastFinished({shared, std::move(*bytes)});
    // Only the log line depends on the offer: a run that is not a new best can be replayed and
    // shared too.
    if (lib.store().offer(*shared)) Log::debug("Ghost: a new best run of level " + std::to_string(level_));
    setActive(replayButton, true);
    setActive(shareButton, true);
}

// --- Replay ---

void CourseGhost::setCarVisible(bool visible) {
    if (!visible) {
        hiddenMeshes_.clear();
        if (SceneObject* car = playerCar_.get()) {
            // Walks the car's whole object tree with a stack. Only meshes visible now are hidden
            // and remembered, so parts that were already off stay off when the car comes back.
            std::vector<SceneObject*> open{car};
            while (!open.empty()) {
                SceneObject* o = open.back();
                open.pop_back();
                if (auto* mesh = o->getComponent<MeshRenderer>(); mesh && mesh->visible) {
                    mesh->visible = false;
                    hiddenMeshes_.emplace_back(mesh);
                }
                for (SceneObject* c : o->children()) open.push_back(c);
            }
        }
    } else {
        for (auto& ref : hiddenMeshes_)
            if (MeshRenderer* mesh = ref.get()) mesh->visible = true;
        hiddenMeshes_.clear();
    }
    if (GhostCar* g = ghost()) g->setVisible(visible);
}

void CourseGhost::REPLAY() {
    const auto& last = library().lastFinished();
    SceneObject* car = playerCar_.get();
    // A replay already on screen blocks a second one; REPLAY_BACK clears the handle to allow the
    // next.
    if (!last || !car || replayObject_.get()) return;
    playCommandClick(*this, ButtonClickAudioSource);
    setActive(completeCard, false);
    if (Image* shade = completeShade.get()) shade->setEnabled(false);
    setActive(replayBar, true);
    // The replay's car is a solid copy of the player's, which hides while it plays.
    SceneObject* o = engine().createObject("Replay");
    auto* r = o->addComponent<GhostCar>();
    r->opacity = 1;
    r->show(last->run, *car, controller_.get());
    r->running = true;
    replayObject_ = o->handle();
    setCarVisible(false);
    setReplaySpeed(1);
    if (ReplayCamera* cam = replayCamera.get()) {
        cam->orbit = false;
        cam->follow(o->handle());
    }
}

void CourseGhost::REPLAY_BACK() {
    SceneObject* o = replayObject_.get();
    if (!o) return;
    playCommandClick(*this, ButtonClickAudioSource);
    engine().destroy(o);
    replayObject_ = {};
    if (ReplayCamera* cam = replayCamera.get()) cam->release();
    setCarVisible(true);
    setActive(replayBar, false);
    if (Image* shade = completeShade.get()) shade->setEnabled(true);
    setActive(completeCard, true);
}

void CourseGhost::setReplaySpeed(float speed) {
    GhostCar* r = replay();
    if (!r) return;
    if (r->finished()) r->time = 0;  // a finished replay starts again at the new speed
    r->speed = speed;
    r->running = true;
    // Comparing exactly works because 0.5 and 2 have exact float values and arrive as the same
    // constants.
    if (Text* t = replaySpeedText.get()) t->text = speed == 0.5f ? "0.5x" : speed == 2 ? "2x"
                                                                                       : "1x";
}

void CourseGhost::REPLAY_HALF() {
    playCommandClick(*this, ButtonClickAudioSource);
    setReplaySpeed(0.5f);
}
void CourseGhost::REPLAY_NORMAL() {
    playCommandClick(*this, ButtonClickAudioSource);
    setReplaySpeed(1);
}
void CourseGhost::REPLAY_DOUBLE() {
    playCommandClick(*this, ButtonClickAudioSource);
    setReplaySpeed(2);
}

void CourseGhost::REPLAY_CAMERA() {
    playCommandClick(*this, ButtonClickAudioSource);
    if (ReplayCamera* cam = replayCamera.get()) {
        cam->orbit = !cam->orbit;
        if (cam->orbit) cam->yaw = 40;  // a three-quarter view to start turning from
    }
}

// --- Sharing and racing a friend's ghost ---

void CourseGhost::SHARE_GHOST() {
    const auto& last = library().lastFinished();
    if (!last) return;
    playCommandClick(*this, ButtonClickAudioSource);
    const auto link = ghostcodec::toLinkText(ghostcodec::encodeForLink(*last->run, ghostcodec::kLinkTextBudget));
    if (ghostsharing::shareLink(engine(), link)) return;
    // The desktop: a file in the save folder, its path to the clipboard.
    const fs::path store = library().store().file();
    if (store.empty()) {
        Toasts::of(engine()).show("This run's ghost cannot be saved: nothing is kept in this run");
        return;
    }
    const fs::path folder = store.parent_path() / "ghosts";
    // Level 7 with car 2 becomes level7-car2.ghost, so a later share of the same pair replaces the
    // earlier file.
    const fs::path file = folder / ("level" + std::to_string(last->run->level) + "-car" + std::to_string(last->run->car) + ".ghost");
    // Written under a temporary name and renamed when complete, so a failed write does not leave
    // half a file in place of an earlier good one.
    fs::path temp = file;
    temp += ".part";
    std::error_code ec;
    fs::create_directories(folder, ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(last->bytes.data()), static_cast<std::streamsize>(last->bytes.size()));
        // Closed before the check because the last bytes may be written only now; the stream's
        // state then covers a failed open, write or close.
        out.close();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        Toasts::of(engine()).show("The ghost could not be saved in " + folder.string());
        Log::error("Ghost: writing " + file.string() + " failed");
        return;
    }
    ghostsharing::announceFile(engine(), file);
}

void CourseGhost::RACE_GHOST() {
    // The ghost can be changed only before Play, as a new one would start its run from the
    // beginning.
    if (started_) return;
    const GhostRun* shared = library().store().shared(level_);
    if (!shared) return;
    playCommandClick(*this, ButtonClickAudioSource);
    racingShared_ = true;
    showGhost(*shared);
    if (Text* t = raceGhostText.get()) t->text = "Racing your friend's ghost";
    // The button stays in view until Play hides it, but takes no second press.
    if (SceneObject* o = raceGhostButton.get())
        if (auto* b = o->getComponent<Button>()) b->interactable = false;
}

}  // namespace dune
