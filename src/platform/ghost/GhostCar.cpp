/*
 * Copies a car's visible meshes into a bare object tree and poses that tree from a recorded run.
 * show() builds the copy and rewinds; update() advances the time while running, and both end in
 * place(), which reads the pose for the current time. Parts are held by handle and looked up on
 * each use, so one that is gone is skipped.
 */
#include "platform/ghost/GhostCar.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {

void GhostCar::show(std::shared_ptr<const GhostRun> run, const SceneObject& car, const VehicleController* controller) {
    run_ = std::move(run);
    time = 0;
    for (SceneObject* child : gameObject().children()) engine().destroy(child);
    wheels_.clear();
    meshes_.clear();
    copyLooks(car, gameObject(), controller);
    engine().activateNew(gameObject());
    place();
}

void GhostCar::copyLooks(const SceneObject& from, SceneObject& to, const VehicleController* controller) {
    if (const auto* mesh = from.getComponent<MeshRenderer>(); mesh && mesh->visible) {
        auto* copy = to.addComponent<MeshRenderer>(*mesh);
        // Opacity is baked in here, so a later change to it shows only after the next show().
        copy->color.a = mesh->color.a * opacity;
        copy->castShadows = false;
        meshes_.push_back(to.handle());
    }
    for (const SceneObject* child : from.children()) {
        if (!child->activeSelf() || !child->getComponentInChildren<MeshRenderer>()) continue;
        SceneObject* part = engine().createObject(child->name(), &to);
        part->setLocalPosition(child->localPosition());
        part->setLocalRotation(child->localRotation());
        part->setLocalScale(child->localScale());
        // Wheels are matched by their model object; without a controller none are listed and no
        // part turns.
        if (controller)
            for (const WheelSettings& w : controller->wheels)
                if (w.model.get() == child) wheels_.push_back({part->handle(), w.position, w.steer});
        copyLooks(*child, *part, controller);
    }
}

void GhostCar::setVisible(bool visible) {
    for (ObjectHandle h : meshes_)
        if (SceneObject* o = h.get())
            if (auto* mesh = o->getComponent<MeshRenderer>()) mesh->visible = visible;
}

void GhostCar::update() {
    if (!run_) return;
    if (running) time = std::min(time + engine().time().deltaTime * speed, run_->duration());
    place();
}

void GhostCar::place() {
    if (!run_) return;
    const GhostPose pose = run_->poseAt(time);
    gameObject().setPosition(pose.position);
    gameObject().setRotation(pose.rotation);
    // Spin about the axle (x) is applied first, then steering about y; the other order would make
    // a steered wheel's axle wobble as it rolls.
    const Quat spin = glm::angleAxis(pose.spin, Vec3(1, 0, 0));
    for (const Wheel& w : wheels_)
        if (SceneObject* part = w.part.get())
            part->setLocalRotation(w.steers ? glm::angleAxis(pose.steer, Vec3(0, 1, 0)) * spin : spin);
}

}  // namespace dune
