// object, count: what an object looks like now, how many copies of a template exist.
#include "app/automation/CoreCommands.h"
#include "app/automation/ObjectAddress.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {
namespace {

Json describe(SceneObject& o) {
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
    if (SceneObject* t = o.spawnedFrom().get()) j["spawnedFrom"] = t->name();
    if (auto* text = o.getComponent<Text>()) j["text"] = text->text;
    if (auto* button = o.getComponent<Button>()) j["interactable"] = button->interactable;
    if (auto* image = o.getComponent<Image>()) {
        j["fill"] = codec::floatJson(image->fillAmount());
        j["color"] = codec::colorJson(image->color);
    }
    if (auto* slider = o.getComponent<Slider>()) j["value"] = codec::floatJson(slider->value());
    if (auto* audio = o.getComponent<AudioSource>()) j["volume"] = codec::floatJson(audio->volume);
    if (auto* animator = o.getComponent<Animator>())
        j["animatorState"] = animator->currentState().empty() ? Json(nullptr) : Json(animator->currentState());
    Json components = Json::object();
    for (auto& c : o.components()) components[c->typeName()] = c->enabled();
    j["components"] = components;
    if (auto* body = o.getComponent<RigidBody>()) j["velocity"] = codec::vec3Json(body->velocity());
    return j;
}

Json object(CommandContext& ctx, const Json& cmd) { return describe(ctx.object(cmd)); }

Json count(CommandContext& ctx, const Json& cmd) {
    Engine& engine = ctx.engine();
    SceneObject& t = addressedTemplate(engine, stringField(cmd, "template"));
    int n = 0;
    for (auto& o : engine.scene().objects())
        if (!o->isDestroyed() && o->spawnedFrom() == t.handle()) ++n;
    return {{"count", n}, {"value", n}, {"template", t.name()}};
}

}  // namespace

void registerObjectCommands(CommandTable& table) {
    table.add("object", object);
    table.add("count", count);
}

}  // namespace dune
