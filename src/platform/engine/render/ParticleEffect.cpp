/*
 * Simulates particles on the CPU: play() restarts the emission clock and fires the burst, then
 * update() emits at the steady rate and ages, moves and removes particles. Both go through emit(),
 * which draws its variation from the shared seed_, so adding or reordering unit() calls changes
 * how later particles look.
 */
#include "platform/engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object/World.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {

namespace {
float unit(unsigned& s) {
    s = s * 1664525u + 1013904223u;
    // Takes 16 of the middle bits; both 0 and 1 can come out.
    return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
}
}  // namespace

void ParticleEffect::play() {
    emitting_ = true;
    elapsed_ = 0;
    carry_ = 0;
    if (object()) {
        // Mixing in the object's handle keeps emitters with equal settings from moving in step.
        seed_ ^= gameObject().handle().bits().index * 2654435761u + gameObject().handle().bits().generation;
        emit(burst);
    }
}

void ParticleEffect::stop() { emitting_ = false; }

void ParticleEffect::start() {
    if (playOnAwake) play();
}

void ParticleEffect::emit(int count) {
    const SceneObject& o = gameObject();
    const Vec3 origin = o.position();
    const Quat rot = o.rotation();
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around the object's up axis.
        float cosA = 1 - unit(seed_) * (1 - std::cos(cone));
        // Rounding can push cosA * cosA just past 1, and the root would then be NaN.
        float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        float phi = unit(seed_) * 6.2831853f;
        Vec3 dir = rot * Vec3(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
        Particle p;
        p.position = origin + dir * (0.15f * startSize * unit(seed_));
        // The factor runs from 0.6 to 1.4, so speed 3 gives 1.8 to 4.2.
        p.velocity = dir * (speed * (0.6f + 0.8f * unit(seed_)));
        p.life = lifetime * (0.75f + 0.5f * unit(seed_));
        p.spin = (unit(seed_) - 0.5f) * 2.0f;
        p.size = 0.8f + 0.4f * unit(seed_);
        particles_.push_back(p);
    }
}

void ParticleEffect::update() {
    // Particles are only seen: a run without a screen spends nothing on them.
    if (world().app().headless) return;
    const float dt = world().time().deltaTime;
    if (dt <= 0) return;
    if (emitting_) {
        elapsed_ += dt;
        carry_ += rate * dt;
        // Whole particles leave and the fraction waits: at rate 10 and 0.016 s steps, the seventh
        // step reaches 1.12, emits one and keeps 0.12.
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        emit(n);
        if (duration > 0 && elapsed_ >= duration) emitting_ = false;
    }
    // Without the floor at 0, a long step with strong drag would reverse the velocity.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

}  // namespace dune
