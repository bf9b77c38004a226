/*
 * Polls the car instead of waiting for events: each frame looks up the sound and the car afresh,
 * so either may be absent for a while, and derives the pitch from the current rpm.
 */
#include "platform/vehicle/EngineSound.h"

#include <algorithm>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {
namespace {
AudioSource* sourceOf(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o ? o->getComponent<AudioSource>() : nullptr;
}
void silence(AudioSource* s) {
    if (s && s->isPlaying()) s->stop();
}
}  // namespace

void EngineSound::update() {
    AudioSource* s = sourceOf(sound);
    if (!s) return;
    VehicleController* car = gameObject().getComponent<VehicleController>();
    if (!car || !car->isActiveAndEnabled() || !car->engineRunning) {
        silence(s);
        return;
    }
    // The floor of 1 keeps the division valid when maxRpm equals idleRpm. With 900 to 7000 rpm and
    // the default pitches, 3950 rpm gives load 0.5 and pitch 1.35.
    const float span = std::max(1.0f, car->maxRpm - car->idleRpm);
    const float load = std::clamp((car->rpm() - car->idleRpm) / span, 0.0f, 1.0f);
    s->pitch = idlePitch + (maxPitch - idlePitch) * load;
    if (!s->isPlaying()) s->play();
}

void EngineSound::onDisable() { silence(sourceOf(sound)); }

}  // namespace dune
