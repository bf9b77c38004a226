#include "course/AutopilotPath.h"

#include "platform/engine/object/SceneObject.h"

namespace dune {

Vec3 AutopilotPath::worldPoint(size_t i) const {
    const Vec3& local = waypoints.at(i);
    const SceneObject& root = gameObject();
    if (const uint64_t version = root.worldVersion(); version != keptVersion_) {
        kept_.clear();
        keptVersion_ = version;
    }
    if (kept_.size() < waypoints.size()) kept_.resize(waypoints.size());
    Kept& k = kept_[i];
    if (!k.known || k.local != local) k = {true, local, Vec3(root.worldMatrix() * Vec4(local, 1.0f))};
    return k.world;
}

float AutopilotPath::speedTo(size_t i) const { return i < speeds.size() && speeds[i] > 0 ? speeds[i] : cruiseSpeed; }

}  // namespace dune
