/*
 * Registers the engine's presentation components under fixed names and adds a reset of the layers
 * to the static-state resets. Both happen on the first call of registerEngineComponents(); later
 * calls do nothing.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Layers.h"
#include "platform/engine/core/StaticState.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleEffect.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

namespace {
// Each name equals its class name. A further presentation component needs its own line here to be
// registered along with these.
void registerPresentationComponents() {
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<Camera>("Camera");
    registerComponent<Light>("Light");
    registerComponent<ParticleEffect>("ParticleEffect");
    registerComponent<Canvas>("Canvas");
    registerComponent<RectTransform>("RectTransform");
    registerComponent<Image>("Image");
    registerComponent<Text>("Text");
    registerComponent<Button>("Button");
    registerComponent<Slider>("Slider");
    registerComponent<Animator>("Animator");
    registerComponent<AudioSource>("AudioSource");
}
}  // namespace

void registerEngineComponents() {
    static bool once = false;
    if (once) return;
    // Set before the work, so that a repeated call adds neither a second layer reset nor a second
    // registration.
    once = true;
    StaticState::addReset([] { Layers::reset(); });
    registerPresentationComponents();
}

}  // namespace dune
