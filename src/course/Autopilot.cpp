#include "course/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "course/AutopilotPath.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {

namespace {
// The autopilot drives as a player at a keyboard does: it presses and lets go of the input
// actions bound to the car's buttons, and the buttons follow their actions. A button bound to
// no action is held directly.
void hold(ControlButton* b, bool down) {
    if (!b) return;
    if (b->action.empty()) {
        b->setHeld(ControlButton::Source::Script, down);
        return;
    }
    InputState& input = b->engine().input();
    if (down) input.pressButton(b->action);
    else input.releaseButton(b->action);
}
float inputOf(const ControlButton* b) { return b ? b->input : 0.0f; }

// The active level's path: the first one whose level root is active in the hierarchy.
const AutopilotPath* activePath(const Engine& engine) {
    return engine.findComponentWhere<AutopilotPath>([](const AutopilotPath& p) { return p.size() >= 2; }, true);
}
}  // namespace

void Autopilot::start() {
    if (!car) car = ObjectRef(engine().findWithTag("Player"));
}

Autopilot::Pedals Autopilot::pedals(VehicleController& c) const {
    return {c.button(c.gasButton), c.button(c.brakeButton), c.button(c.leftButton), c.button(c.rightButton)};
}

void Autopilot::releaseAll() {
    VehicleController* c = controllerOf_.on(car.get());
    if (!c) return;
    Pedals p = pedals(*c);
    for (ControlButton* b : {p.gas, p.brake, p.left, p.right}) hold(b, false);
}

void Autopilot::onDisable() {
    releaseAll();
    driving = false;
}
void Autopilot::onDestroy() { releaseAll(); }

void Autopilot::fixedUpdate() {
    clock_ += engine().time().fixedDeltaTime;
    SceneObject* body = car.get();
    VehicleController* controller = controllerOf_.on(body);
    const AutopilotPath* path = activePath(engine());
    const bool canDrive = controller && path && controller->isActiveAndEnabled() && controller->canControl;
    if (!canDrive) {
        if (driving) releaseAll();
        driving = false;
        return;
    }
    if (pathOwner_ != path->gameObject().handle()) {
        pathOwner_ = path->gameObject().handle();
        segment = 0;
        seen_.clear();
    }
    driving = true;
    followPath(*path, see(*body, *controller), *controller);
}

// The car as the driver sees it now: as it was reactionTime seconds ago (or as early as it has
// been watched).
Autopilot::Sight Autopilot::see(SceneObject& body, const VehicleController& controller) {
    Sight now;
    now.time = clock_;
    controller.simulatedPose(now.position, now.rotation);
    if (auto* rb = bodyOf_.on(&body)) {
        now.velocity = rb->velocity();
        now.yawRate = glm::dot(rb->angularVelocity(), now.rotation * Vec3(0, 1, 0));
    }
    now.onGround = controller.wheelsOnGround();
    if (reactionNow_ < 0) newTapPeriod();
    const float reaction = std::max(0.0f, reactionNow_);
    if (reactionTime <= 0 && reactionJitter <= 0) {
        seen_.clear();
        return now;
    }
    seen_.push_back(now);
    // Kept for the longest reaction; seen as of this period's.
    const double longest = reactionTime + std::max(0.0f, reactionJitter);
    while (seen_.size() > 1 && seen_[1].time <= now.time - longest) seen_.pop_front();
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (it->time <= now.time - reaction) return *it;
    return seen_.front();
}

// A small generator of its own, so that a seed drives the same on every machine.
float Autopilot::jitter(float range) {
    if (range <= 0) return 0;
    if (random_ == 0) random_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return (static_cast<float>(random_ % 20001u) / 10000.0f - 1.0f) * range;
}

void Autopilot::newTapPeriod() {
    tapNoise_ = jitter(tapJitter);
    reactionNow_ = std::max(0.0f, reactionTime + jitter(reactionJitter));
}

// Moves `segment` on while the car is past the end of the segment it is on. A car that has been
// thrown ahead (a long jump) skips to the nearest of the next few segments.
void Autopilot::advance(const std::vector<Vec3>& points, const Vec3& position) {
    const int last = static_cast<int>(points.size()) - 2;
    segment = std::clamp(segment, 0, last);
    auto along = [&](int k) {
        Vec3 a = points[k], b = points[k + 1];
        Vec3 d = b - a;
        float len2 = std::max(glm::dot(d, d), 1e-6f);
        return glm::dot(position - a, d) / len2;
    };
    auto distanceTo = [&](int k) {
        Vec3 a = points[k], b = points[k + 1];
        float t = std::clamp(along(k), 0.0f, 1.0f);
        return glm::length(position - (a + (b - a) * t));
    };
    while (segment < last && along(segment) > 1.0f) ++segment;
    int best = segment;
    float bestDistance = distanceTo(segment);
    for (int k = segment + 1; k <= std::min(last, segment + 4); ++k) {
        float d = distanceTo(k);
        if (d < bestDistance * 0.5f) {
            best = k;
            bestDistance = d;
        }
    }
    segment = best;
}

// The point `distance` metres on along the path from the car's place on its segment.
Vec3 Autopilot::aimPoint(const std::vector<Vec3>& points, const Vec3& position, float distance) const {
    const int last = static_cast<int>(points.size()) - 1;
    int k = segment;
    Vec3 a = points[k], b = points[k + 1];
    Vec3 d = b - a;
    float len = std::max(glm::length(d), 1e-4f);
    float t = std::clamp(glm::dot(position - a, d) / (len * len), 0.0f, 1.0f);
    Vec3 here = a + d * t;
    float left = len * (1.0f - t);
    while (distance > left && k + 1 < last) {
        distance -= left;
        ++k;
        here = points[k];
        d = points[k + 1] - here;
        len = std::max(glm::length(d), 1e-4f);
        left = len;
    }
    return here + d / len * distance;
}

// The speed to hold now: the path's speed for this segment, lowered early enough that the car
// can brake down to the speed of every segment close ahead.
float Autopilot::speedLimit(const AutopilotPath& path, const std::vector<Vec3>& points, const Vec3& position) const {
    const int n = static_cast<int>(points.size());
    const std::vector<float>& legs = path.worldLegLengths();
    float limit = path.speedTo(segment + 1);
    float travelled = glm::length(points[segment + 1] - position);
    for (int j = segment + 1; j + 1 < n && j <= segment + 8; ++j) {
        float next = path.speedTo(j + 1);
        limit = std::min(limit, std::sqrt(next * next + 2 * brakingDecel * travelled));
        travelled += legs[j];
    }
    return limit;
}

void Autopilot::followPath(const AutopilotPath& path, const Sight& sight, VehicleController& controller) {
    const Vec3 position = sight.position;
    const std::vector<Vec3>& points = path.worldPoints();
    advance(points, position);

    const float forwardSpeed = glm::dot(sight.velocity, sight.rotation * Vec3(0, 0, 1));

    // A driver who sees late looks further down the road: by the distance the car covers in the
    // reaction time.
    const float late = std::max(0.0f, reactionTime);
    const Vec3 aim = aimPoint(points, position, lookAhead + std::max(0.0f, forwardSpeed) * (lookAheadTime + late));
    const Vec3 local = glm::inverse(sight.rotation) * (aim - position);
    // Only the sideways part steers: a point above or below the car's nose (over a crest, round
    // a loop) counts as straight ahead.
    const float ahead = std::sqrt(local.z * local.z + local.y * local.y) * (local.z < 0 && std::fabs(local.y) < -local.z ? -1.0f : 1.0f);
    const float aimAngle = glm::degrees(std::atan2(local.x, std::max(ahead, 0.01f))) - glm::degrees(sight.yawRate) * anticipation;

    Pedals p = pedals(controller);
    steer(p, aimAngle, sight.onGround);
    targetSpeed = speedLimit(path, points, position);
    throttle(p, forwardSpeed);
}

// Holds the steering buttons so that the steering input (right minus left) follows the aim:
// full lock at fullSteerAngle, proportional below it. In the air the wheels are left straight.
void Autopilot::steer(const Pedals& p, float aimAngleDegrees, bool onGround) {
    float wanted = onGround ? std::clamp(aimAngleDegrees / fullSteerAngle, -1.0f, 1.0f) : 0.0f;
    if (onOffSteering) {
        // A key is down or up. A person who sees late taps rather than holds: in each tapPeriod
        // the key is down for the share of it that the aim asks for.
        const float dt = engine().time().fixedDeltaTime;
        bool on = std::fabs(wanted) > deadBand;
        if (tapPeriod > 0 && on) {
            tapClock_ += dt;
            if (tapClock_ >= tapPeriod) {
                tapClock_ -= tapPeriod;
                newTapPeriod();
            }
            on = tapClock_ < std::clamp(std::fabs(wanted) * tapPeriod + tapShift + tapNoise_, 0.0f, tapPeriod);
        }
        int key = on ? (wanted < 0 ? -1 : 1) : 0;
        if (keyDown_ != 0 && key != keyDown_ && keyHeldFor_ < shortestTap) key = keyDown_;  // not let go yet
        keyHeldFor_ = key != 0 && key == keyDown_ ? keyHeldFor_ + dt : (key != 0 ? dt : 0);
        keyDown_ = key;
        hold(p.left, key < 0);
        hold(p.right, key > 0);
        return;
    }
    const float now = inputOf(p.right) - inputOf(p.left);
    if (wanted > deadBand) {
        hold(p.left, false);
        hold(p.right, now < wanted);
    } else if (wanted < -deadBand) {
        hold(p.right, false);
        hold(p.left, now > wanted);
    } else {
        hold(p.left, false);
        hold(p.right, false);
    }
}

// Gas below the target band, brake above it (never into reverse), coast inside it.
void Autopilot::throttle(const Pedals& p, float forwardSpeed) {
    if (forwardSpeed < targetSpeed - speedBand) {
        hold(p.brake, false);
        hold(p.gas, true);
    } else if (forwardSpeed > targetSpeed + speedBand && forwardSpeed > 1.0f) {
        hold(p.gas, false);
        hold(p.brake, true);
    } else {
        hold(p.gas, forwardSpeed < targetSpeed);
        hold(p.brake, false);
    }
}

}  // namespace dune
