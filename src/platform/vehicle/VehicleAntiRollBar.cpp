/*
 * Works in two stages: build pairs the wheels by index, and step turns each pair's difference in
 * suspension travel into opposite pushes. The pairs index the rig's wheels, so build must run
 * again if the wheel list changes.
 */
#include "platform/vehicle/VehicleAntiRollBar.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/engine/physics/PhysicsEntry.h"

namespace dune {

// A pair needs z positions within 0.05 and x positions of opposite sign, so a wheel at x = 0 joins
// no axle.
void VehicleAntiRollBar::build(const std::vector<WheelSettings>& wheels) {
    axles_.clear();
    for (size_t i = 0; i < wheels.size(); ++i)
        for (size_t j = i + 1; j < wheels.size(); ++j)
            if (std::abs(wheels[i].position.z - wheels[j].position.z) < 0.05f && wheels[i].position.x * wheels[j].position.x < 0)
                axles_.emplace_back(static_cast<int>(i), static_cast<int>(j));
}

void VehicleAntiRollBar::step(const Settings& s, btRaycastVehicle& rig, const Vec3& up) const {
    btRigidBody* body = rig.getRigidBody();
    const btVector3 upBt = toBt(up), centre = body->getCenterOfMassPosition();
    btVector3 barForce(0, 0, 0), barTorque(0, 0, 0);
    auto push = [&](const btWheelInfo& w, float f) {
        if (!w.m_raycastInfo.m_isInContact) return;
        const btVector3 force = upBt * f;
        barForce += force;
        barTorque += (w.m_raycastInfo.m_hardPointWS - centre).cross(force);
    };
    for (auto [l, r] : axles_) {
        const btWheelInfo& wl = rig.getWheelInfo(l);
        const btWheelInfo& wr = rig.getWheelInfo(r);
        auto travel = [](const btWheelInfo& w) {
            // Runs from 0 at full compression to 1 at rest length; a wheel off the ground counts
            // as fully extended.
            return w.m_raycastInfo.m_isInContact ? std::clamp(w.m_raycastInfo.m_suspensionLength / std::max(0.01f, w.getSuspensionRestLength()), 0.0f, 1.0f) : 1.0f;
        };
        // With travel 0.5 left and 0.8 right at stiffness 8000, force is -2400: the left side gets
        // 2400 N up, the right 2400 N down.
        const float force = (travel(wl) - travel(wr)) * s.stiffness;
        push(wl, -force);
        push(wr, force);
    }
    if (!barForce.fuzzyZero() || !barTorque.fuzzyZero()) {
        body->applyCentralForce(barForce);
        body->applyTorque(barTorque);
    }
}

}  // namespace dune
