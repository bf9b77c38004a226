#pragma once
// A burst or stream of soft billboard particles from its object: explosion fire, smoke, dust.
// Particles live in world space once emitted, so a moving emitter leaves a trail.
#include <vector>

#include "platform/engine/object/Component.h"

namespace dune {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float life = 1;
    float size = 1;
    float spin = 0;
};

class ParticleEffect : public Component {
public:
    int burst = 0;          // particles emitted at once when it starts playing
    float rate = 10;        // particles per second while emitting
    float duration = 0;     // seconds of emission; 0 keeps emitting
    float lifetime = 1.5f;  // seconds a particle lives (varied by +-25%)
    float speed = 3;        // initial speed
    float spread = 30;      // cone half-angle around the object's up axis, degrees (180: every way)
    float gravity = 0;      // upward pull is negative; 9.81 falls like a stone
    float drag = 0.5f;      // velocity lost per second, as a fraction
    float startSize = 0.5f, endSize = 1.5f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    bool additive = false;  // glowing (fire) instead of blended (smoke, dust)
    bool playOnAwake = true;
    int maxParticles = 400;

    void play();
    void stop();  // stops emitting; living particles fade out
    bool emitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void start() override;
    void update() override;
    template <class B>
    static void describe(B& b) {
        b.field("burst", &ParticleEffect::burst)
            .field("rate", &ParticleEffect::rate)
            .field("duration", &ParticleEffect::duration)
            .field("lifetime", &ParticleEffect::lifetime)
            .field("speed", &ParticleEffect::speed)
            .field("spread", &ParticleEffect::spread)
            .field("gravity", &ParticleEffect::gravity)
            .field("drag", &ParticleEffect::drag)
            .field("startSize", &ParticleEffect::startSize)
            .field("endSize", &ParticleEffect::endSize)
            .field("startColor", &ParticleEffect::startColor)
            .field("endColor", &ParticleEffect::endColor)
            .field("additive", &ParticleEffect::additive)
            .field("playOnAwake", &ParticleEffect::playOnAwake)
            .field("maxParticles", &ParticleEffect::maxParticles);
        b.command("Play", &ParticleEffect::play).command("Stop", &ParticleEffect::stop);
    }

private:
    void emit(int count);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0;
    float carry_ = 0;
    unsigned seed_ = 12345;
};

}  // namespace dune
