/*
 * Finds the torque for an engine speed by blending linearly between evenly spaced curve samples
 * over the idle to maximum range.
 */
#include "platform/vehicle/VehicleEngine.h"

#include <algorithm>

namespace dune {
namespace {
const std::vector<float> kDefaultCurve{0.62f, 0.78f, 0.9f, 0.98f, 1.0f, 0.96f, 0.86f, 0.7f};
}

float VehicleEngine::torqueAt(const Settings& s, float rpm) {
    const auto& curve = s.torqueCurve.empty() ? kDefaultCurve : s.torqueCurve;
    if (curve.size() == 1) return s.maxEngineTorque * curve[0];
    float t = std::clamp((rpm - s.idleRpm) / std::max(1.0f, s.maxRpm - s.idleRpm), 0.0f, 1.0f) * (curve.size() - 1);
    // At maxRpm with eight samples t is 7, so i stops at 6 and f becomes 1.
    size_t i = std::min(static_cast<size_t>(t), curve.size() - 2);
    float f = t - i;
    return s.maxEngineTorque * (curve[i] * (1 - f) + curve[i + 1] * f);
}

}  // namespace dune
