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
    // Waypoint i in the world (through the level root's transform). Kept while the root stays
    // where it is: the autopilot asks for a few dozen points on every physics step.
    Vec3 worldPoint(size_t i) const;
    // The speed to hold on the way to waypoint i.
    float speedTo(size_t i) const;

    template <class B>
    static void describe(B& b) {
        b.field("waypoints", &AutopilotPath::waypoints)
            .field("speeds", &AutopilotPath::speeds)
            .field("cruiseSpeed", &AutopilotPath::cruiseSpeed);
    }

private:
    struct Kept {
        bool known = false;
        Vec3 local{0};  // the waypoint it was worked out from
        Vec3 world{0};
    };
    mutable std::vector<Kept> kept_;
    mutable uint64_t keptVersion_ = 0;  // the root's world version they were worked out for
};

}  // namespace dune
