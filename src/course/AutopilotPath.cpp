#include "course/AutopilotPath.h"

#include "platform/engine/core/SceneObject.h"

namespace dune {

Vec3 AutopilotPath::worldPoint(size_t i) const { return Vec3(gameObject().worldMatrix() * Vec4(waypoints.at(i), 1.0f)); }

float AutopilotPath::speedTo(size_t i) const { return i < speeds.size() && speeds[i] > 0 ? speeds[i] : cruiseSpeed; }

}  // namespace dune
