/*
 * Ties component classes to the names they are registered under, and hands two callbacks across
 * the engine: the shape factory gets a function that reads triangles from a mesh renderer, and the
 * static-state reset gets one that resets the layers. A single entry point sets up the reset and
 * runs both registration groups, presentation first and physics second. A function-local flag
 * makes later calls return at once, so callers need not know who registered first.
 */
#include "platform/engine/runtime/EngineComponents.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/input/ActionButton.h"
#include "platform/engine/input/BackKeyButton.h"
#include "platform/engine/input/HiddenInBrowser.h"
#include "platform/engine/input/KeyboardHint.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/ShapeFactory.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleEffect.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/AnimatorCodecs.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/ReadOutArea.h"
#include "platform/engine/ui/KeepInside.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

namespace {
// The string is a key of its own beside the C++ type: renaming a class does not change it, and a
// changed string no longer matches anything that looks the type up by the old one.
void registerPresentationComponents() {
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<Camera>("Camera");
    registerComponent<Light>("Light");
    registerComponent<ParticleEffect>("ParticleEffect");
    registerComponent<Canvas>("Canvas");
    registerComponent<RectTransform>("RectTransform");
    registerComponent<RectMask>("RectMask");
    registerComponent<KeepInside>("KeepInside");
    registerComponent<ReadOutArea>("ReadOutArea");
    registerComponent<Image>("Image");
    registerComponent<Text>("Text");
    registerComponent<Button>("Button");
    registerComponent<Slider>("Slider");
    registerComponent<ActionButton>("ActionButton");
    registerComponent<BackKeyButton>("BackKeyButton");
    registerComponent<HiddenInBrowser>("HiddenInBrowser");
    registerComponent<KeyboardHint>("KeyboardHint");
    registerComponent<Animator>("Animator");
    registerComponent<AudioSource>("AudioSource");
}

void registerPhysicsComponents() {
    registerComponent<RigidBody>("RigidBody");
    registerComponent<BoxCollider>("BoxCollider");
    registerComponent<SphereCollider>("SphereCollider");
    registerComponent<CapsuleCollider>("CapsuleCollider");
    registerComponent<MeshCollider>("MeshCollider");
    // A mesh collider without listed vertices takes the triangles of its object's mesh.
    ShapeFactory::setMeshSource([](const SceneObject& o) {
        // Looked up on each request, so the renderer the object has at that moment counts. An
        // object without one gives an empty triangle list instead of a failure.
        auto* r = o.getComponent<MeshRenderer>();
        return r ? meshTriangles(*r) : std::vector<Vec3>{};
    });
}
}  // namespace

void registerEngineComponents() {
    static bool once = false;
    if (once) return;
    // Set before the work below, so a call made from within a registration would return too. It
    // also keeps the layer reset from being added a second time.
    once = true;
    StaticState::addReset([] { Layers::reset(); });
    registerPresentationComponents();
    registerPhysicsComponents();
}

}  // namespace dune
