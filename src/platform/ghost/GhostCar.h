#pragma once
// A car that drives a recorded run: a copy of a car's looks only (its meshes, see-through, with
// no shadow), with no body, collider or behaviour of its own, so nothing on the course feels it
// and no rule counts it. It waits at the run's first pose until started and stops at its last.
// A replay shows a run the same way, solid and at another speed.
#include <memory>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/ghost/GhostRun.h"

namespace dune {

class SceneObject;
class VehicleController;

class GhostCar : public Component {
public:
    float opacity = 0.4f;  // 1: solid
    float speed = 1;       // game seconds of the run per game second
    bool running = false;  // advancing through the run
    float time = 0;        // seconds into the run

    // Builds the looks from `car` (its object and every child with a mesh) and shows the run
    // from its start. `controller` tells which parts are wheels and which of them steer.
    void show(std::shared_ptr<const GhostRun> run, const SceneObject& car, const VehicleController* controller);
    const GhostRun* run() const { return run_.get(); }
    bool finished() const { return run_ && time >= run_->duration(); }
    int parts() const { return static_cast<int>(meshes_.size()); }
    void setVisible(bool visible);

    template <class B>
    static void describe(B& b) {
        b.field("opacity", &GhostCar::opacity)
            .field("speed", &GhostCar::speed)
            .field("running", &GhostCar::running)
            .field("time", &GhostCar::time);
    }

    void update() override;
    // Puts the looks where the run is at `time`.
    void place();

private:
    struct Wheel {
        ObjectHandle part;
        Vec3 position{0};
        bool steers = false;
    };
    void copyLooks(const SceneObject& from, SceneObject& to, const VehicleController* controller);
    std::shared_ptr<const GhostRun> run_;
    std::vector<Wheel> wheels_;
    std::vector<ObjectHandle> meshes_;
};

}  // namespace dune
