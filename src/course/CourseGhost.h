#pragma once
// The ghost of a course: records every run from Play, keeps the fastest finished one of each
// level and car, shows the kept one (or a friend's shared one) as a see-through car beside the
// player from Play, and offers a replay and a share of the run just made on the finish panel.
//
// It only watches the run (the staging's Play, the clock, the finish and crash flags) and
// changes none of it: the ghost has no body or collider, and the finish panel stays up (and so
// the clock stopped) while a replay plays, its card hidden.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "course/CarChange.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/ghost/GhostCar.h"
#include "platform/ghost/GhostCodec.h"
#include "platform/ghost/GhostRecorder.h"
#include "platform/ghost/ReplayCamera.h"

namespace dune {

class GhostLibrary;

class CourseGhost : public Component {
public:
    // Wired in the scene data.
    ObjectRef replayButton, shareButton;  // on the finish panel's card
    ObjectRef completeCard;               // the finish panel's card, hidden during a replay
    ComponentRef<Image> completeShade;    // the finish panel's dimming, off during a replay
    ObjectRef replayBar;                  // the replay's own buttons
    ComponentRef<ReplayCamera> replayCamera;
    ComponentRef<Text> replaySpeedText;
    ObjectRef raceGhostButton;  // before Play, when a friend's ghost of this level is here
    ComponentRef<Text> raceGhostText;
    TemplateRef ButtonClickAudioSource;

    static constexpr float kGhostOpacity = 0.4f;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    void REPLAY();
    void REPLAY_BACK();
    void REPLAY_HALF();
    void REPLAY_NORMAL();
    void REPLAY_DOUBLE();
    void REPLAY_CAMERA();
    void SHARE_GHOST();
    void RACE_GHOST();

    // For the console and tests.
    GhostCar* ghost() const;
    GhostCar* replay() const;
    const GhostRecorder& recorder() const { return recorder_; }
    bool racingShared() const { return racingShared_; }

    template <class B>
    static void describe(B& b) {
        b.field("replayButton", &CourseGhost::replayButton)
            .field("shareButton", &CourseGhost::shareButton)
            .field("completeCard", &CourseGhost::completeCard)
            .field("completeShade", &CourseGhost::completeShade)
            .field("replayBar", &CourseGhost::replayBar)
            .field("replayCamera", &CourseGhost::replayCamera)
            .field("replaySpeedText", &CourseGhost::replaySpeedText)
            .field("raceGhostButton", &CourseGhost::raceGhostButton)
            .field("raceGhostText", &CourseGhost::raceGhostText)
            .field("ButtonClickAudioSource", &CourseGhost::ButtonClickAudioSource);
        b.command("REPLAY", &CourseGhost::REPLAY)
            .command("REPLAY_BACK", &CourseGhost::REPLAY_BACK)
            .command("REPLAY_HALF", &CourseGhost::REPLAY_HALF)
            .command("REPLAY_NORMAL", &CourseGhost::REPLAY_NORMAL)
            .command("REPLAY_DOUBLE", &CourseGhost::REPLAY_DOUBLE)
            .command("REPLAY_CAMERA", &CourseGhost::REPLAY_CAMERA)
            .command("SHARE_GHOST", &CourseGhost::SHARE_GHOST)
            .command("RACE_GHOST", &CourseGhost::RACE_GHOST);
    }

private:
    GhostLibrary& library() const;
    void showGhost(const GhostRun& run);
    void finishRun();
    void setReplaySpeed(float speed);
    void setCarVisible(bool visible);

    int level_ = 0, car_ = 0;
    ObjectHandle playerCar_;
    ComponentRef<VehicleController> controller_;
    ComponentRef<CarChange> staging_;
    ObjectHandle ghostObject_, replayObject_;
    GhostRecorder recorder_;
    bool started_ = false, finished_ = false, racingShared_ = false;
    float lastClock_ = 0;
    std::vector<ComponentRef<MeshRenderer>> hiddenMeshes_;
};

}  // namespace dune
