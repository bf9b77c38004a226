// object, count: what an object looks like now, how many copies of a template exist.
#include "app/automation/CoreCommands.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {
namespace {

// An interface object's place: its rectangle on the screen in pixels (origin top left) as it
// is laid out now, and its anchors.
void describeRect(Engine& engine, SceneObject& o, Json& j) {
    // Objects without a RectTransform get none of these fields, so their absence marks an object
    // that is not part of the interface.
    auto* rect = o.getComponent<RectTransform>();
    if (!rect) return;
    j["anchorMin"] = {codec::floatJson(rect->anchorMin.x), codec::floatJson(rect->anchorMin.y)};
    j["anchorMax"] = {codec::floatJson(rect->anchorMax.x), codec::floatJson(rect->anchorMax.y)};
    j["anchoredPosition"] = {codec::floatJson(rect->anchoredPosition.x), codec::floatJson(rect->anchoredPosition.y)};
    UiSystem* ui = engine.system<UiSystem>();
    // The layout is asked for at the time of the query, so changes made since the last frame
    // count. Without a UiSystem there is no node either, which is why `ui` needs no check of its
    // own once `n` is set.
    const UiNode* n = ui ? ui->layoutNow(engine).find(&o) : nullptr;
    if (!n) {
        j["rect"] = nullptr;  // not laid out: inactive, or on no active canvas
        return;
    }
    // Written as x, y, width, height: corners (10, 20) and (110, 70) give [10, 20, 100, 50].
    j["rect"] = {codec::floatJson(n->screenMin.x), codec::floatJson(n->screenMin.y), codec::floatJson(n->screenMax.x - n->screenMin.x),
                 codec::floatJson(n->screenMax.y - n->screenMin.y)};
    j["screen"] = {codec::floatJson(ui->screenSize().x), codec::floatJson(ui->screenSize().y)};
}

Json describe(Engine& engine, SceneObject& o) {
    // These fields are in each reply; those added below depend on the object's components, so a
    // script should test for a key before reading it. "active" is the object's own switch, while
    // "activeInHierarchy" also depends on its parents.
    Json j = {{"name", o.name()},
              {"parent", o.parent() ? Json(o.parent()->name()) : Json(nullptr)},
              {"active", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", codec::vec3Json(o.position())},
              {"rotation", codec::vec3Json(eulerDegreesFromQuat(o.rotation()))},
              {"localScale", codec::vec3Json(o.localScale())},
              {"tag", o.tag()},
              {"layer", o.layerName()}};
    if (o.isTemplate()) j["template"] = true;
    // The handle resolves to null when there is no template to name, and the field is then left
    // out.
    if (SceneObject* t = o.spawnedFrom().get()) j["spawnedFrom"] = t->name();
    if (auto* text = o.getComponent<Text>()) j["text"] = text->text;
    if (auto* button = o.getComponent<Button>()) j["interactable"] = button->interactable;
    if (auto* image = o.getComponent<Image>()) {
        j["fill"] = codec::floatJson(image->fillAmount());
        j["color"] = codec::colorJson(image->color);
    }
    if (auto* slider = o.getComponent<Slider>()) j["value"] = codec::floatJson(slider->value());
    if (auto* audio = o.getComponent<AudioSource>()) j["volume"] = codec::floatJson(audio->volume);
    // A missing "animatorState" means there is no Animator; null means there is one with no
    // current state.
    if (auto* animator = o.getComponent<Animator>())
        j["animatorState"] = animator->currentState().empty() ? Json(nullptr) : Json(animator->currentState());
    Json components = Json::object();
    for (auto& c : o.components()) {
        // Keyed by type name, so of several components of one type the last one's enabled flag is
        // kept.
        components[c->typeName()] = c->enabled();
        // The cast finds any component that implements the hold interface, whatever its registered
        // type. With several on one object, the last decides "held".
        if (auto* hold = dynamic_cast<PointerHoldTarget*>(c.get())) j["held"] = hold->heldNow();  // a pedal pressed now
    }
    j["components"] = components;
    if (auto* body = o.getComponent<RigidBody>()) j["velocity"] = codec::vec3Json(body->velocity());
    describeRect(engine, o, j);
    return j;
}

Json object(CommandContext& ctx, const Json& cmd) { return describe(ctx.engine(), ctx.object(cmd)); }

Json count(CommandContext& ctx, const Json& cmd) {
    Engine& engine = ctx.engine();
    // Resolving the template may build waiting parts of the scene, so it comes before the walk
    // over the objects.
    SceneObject& t = addressedTemplate(engine, stringField(cmd, "template"));
    // Copies are recognised by the template they were spawned from, not by name, so renamed and
    // inactive ones count too. Destroyed copies still in the list do not.
    int n = 0;
    for (auto& o : engine.scene().objects())
        if (!o->isDestroyed() && o->spawnedFrom() == t.handle()) ++n;
    // The same number goes out under both "count" and "value", so a change to one must be made to
    // the other.
    return {{"count", n}, {"value", n}, {"template", t.name()}};
}

}  // namespace

void registerObjectCommands(CommandTable& table) {
    table.add("object", object);
    table.add("count", count);
}

}  // namespace dune
