/*
 * Turns the level root's own waypoints into world points and leg lengths, and keeps both until the
 * root, its world version or a waypoint differs from what they were worked out from.
 */
#include "course/AutopilotPath.h"

#include <cstring>

#include "platform/engine/object/SceneObject.h"

namespace dune {

const std::vector<Vec3>& AutopilotPath::worldPoints() const {
    const SceneObject& root = gameObject();
    const uint64_t version = root.worldVersion();
    // The waypoints as they were, byte for byte (a run asks every step; an edit is rare).
    const bool sameWaypoints = keptLocal_.size() == waypoints.size() &&
                               (waypoints.empty() || std::memcmp(keptLocal_.data(), waypoints.data(), waypoints.size() * sizeof(Vec3)) == 0);
    if (&root != keptRoot_ || version != keptVersion_ || !sameWaypoints) {
        keptRoot_ = &root;
        keptVersion_ = version;
        keptLocal_ = waypoints;
        keptWorld_.resize(waypoints.size());
        const Mat4& m = root.worldMatrix();
        for (size_t i = 0; i < waypoints.size(); ++i) keptWorld_[i] = Vec3(m * Vec4(waypoints[i], 1.0f));
        // One leg fewer than points; the empty case is split off because 0 - 1 in size_t would
        // wrap to a huge count.
        keptLegs_.resize(waypoints.empty() ? 0 : waypoints.size() - 1);
        for (size_t i = 0; i < keptLegs_.size(); ++i) keptLegs_[i] = glm::length(keptWorld_[i + 1] - keptWorld_[i]);
    }
    return keptWorld_;
}

// With speeds {0, 12} and cruiseSpeed 18 this gives 18, 12 and, past the end, 18.
float AutopilotPath::speedTo(size_t i) const { return i < speeds.size() && speeds[i] > 0 ? speeds[i] : cruiseSpeed; }

}  // namespace dune
