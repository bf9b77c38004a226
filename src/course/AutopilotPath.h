#pragma once
// The line through a level that the autopilot drives: waypoints in the level root's own frame,
// from the start platform to beyond the finish zone, each with the speed to hold on the way to it.
// Stored on each level root by the level data.
#include <vector>

#include "platform/engine/object/Component.h"

namespace dune {

class AutopilotPath : public Component {
public:
    std::vector<Vec3> waypoints;  // level-root frame
    std::vector<float> speeds;    // units per second on the way to waypoint i; missing: cruiseSpeed
    float cruiseSpeed = 18;

    size_t size() const { return waypoints.size(); }
    // The waypoints in the world (through the level root's transform), worked out again only
    // when the root or a waypoint has changed: the autopilot reads a few dozen on every
    // physics step.
    const std::vector<Vec3>& worldPoints() const;
    Vec3 worldPoint(size_t i) const { return worldPoints().at(i); }
    // The length of each leg in the world: leg i runs from point i to point i + 1.
    const std::vector<float>& worldLegLengths() const {
        worldPoints();
        return keptLegs_;
    }
    // The speed to hold on the way to waypoint i.
    float speedTo(size_t i) const;

    template <class B>
    static void describe(B& b) {
        b.field("waypoints", &AutopilotPath::waypoints)
            .field("speeds", &AutopilotPath::speeds)
            .field("cruiseSpeed", &AutopilotPath::cruiseSpeed);
    }

private:
    mutable std::vector<Vec3> keptLocal_;  // the waypoints the world points were worked out from
    mutable std::vector<Vec3> keptWorld_;
    mutable std::vector<float> keptLegs_;
    mutable const SceneObject* keptRoot_ = nullptr;  // the root and its world version they were
    mutable uint64_t keptVersion_ = 0;               // worked out for (a copy has a root of its own)
};

}  // namespace dune
