// Spawning copies a template with every component on it: each wired field of each registered
// component class must arrive in the copy with the template's value (references into the
// template's own tree pointing at the copy's own parts).
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/data/LoadContext.h"
#include "platform/engine/data/Registry.h"

using namespace dune;

namespace {

// Fields that are the state of a live session rather than wiring: a copy starts without them.
const std::set<std::string> kNotCarried = {
    "InterstitialLoader.isLoaded",  // a copy never shares the original's interstitial
    "InterstitialLoader.didClose",
};
// Kinds a copy makes afresh: each screen manager builds its own advertisement object.
const std::set<std::string> kFreshKinds = {"videoAds"};

// Scene data as the loader reads it: every object reference names the template's part
// "Target", every template reference the template "Prefab".
struct Wiring : LoadContext {
    SceneObject* target = nullptr;
    SceneObject* prefab = nullptr;
    std::vector<std::function<void()>> pending;
    void later(std::function<void()> resolve) override { pending.push_back(std::move(resolve)); }
    SceneObject* findObject(std::string_view) override { return target; }
    SceneObject* findTemplate(std::string_view) override { return prefab; }
    void resolve() {
        auto todo = std::move(pending);
        pending.clear();
        for (auto& f : todo) f();
    }
};

// A value unlike `now`, of the same shape.
Json varied(const Json& now) {
    if (now.is_boolean()) return !now.get<bool>();
    if (now.is_number_integer()) return now.get<long>() + 1;
    if (now.is_number()) return now.get<double>() + 0.25;
    if (now.is_string()) return now.get<std::string>() + "2";
    if (now.is_array()) {
        Json out = Json::array();
        for (auto& e : now) out.push_back(varied(e));
        return out;
    }
    if (now.is_object()) {
        Json out = Json::object();
        for (auto& [k, v] : now.items())
            if (!v.is_null()) out[k] = varied(v);
        return out;
    }
    return now;
}

// Scene data for a field that differs from what it holds now; nullopt when none can be made.
std::optional<Json> otherValue(const FieldInfo& f, const Json& now, const std::string& someCommand) {
    const std::string& k = f.kind;
    if (k == "object" || k == "component") return Json("Target");
    if (k == "template") return Json("Prefab");
    if (k == "commands") return Json::array({{{"object", "Target"}, {"command", someCommand}}});
    if (k == "list of object" || k == "list of component") return Json::array({"Target", "Target"});
    if (k == "list of template") return Json::array({"Prefab"});
    if (k.rfind("list of ", 0) == 0 && now.is_array() && now.empty()) return std::nullopt;  // shaped below
    if (k == "color" && now.is_array()) {
        Json out = Json::array();
        for (auto& e : now) out.push_back(e.get<double>() > 100 ? e.get<double>() - 10 : e.get<double>() + 10);
        return out;
    }
    return varied(now);
}

class ComponentCopy : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllComponents();
        scenes->add("Empty", [](Engine&) {});
        engine.setSceneSource(scenes);
        ASSERT_TRUE(engine.loadSceneNow("Empty"));
    }
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
};

TEST_F(ComponentCopy, ASpawnedCopyCarriesEveryWiredFieldOfItsTemplate) {
    const auto types = Registry::global().types();
    std::string someCommand;
    for (const ComponentType* t : types)
        if (!t->commands.empty() && someCommand.empty()) someCommand = t->name + "." + t->commands.front().name;

    for (const ComponentType* type : types) {
        SCOPED_TRACE(type->name);
        // The template stays asleep, and so does its copy: what arrives is what was copied.
        SceneObject* tmpl = engine.createTemplate("Copied" + type->name);
        tmpl->setActive(false);
        Wiring wiring;
        wiring.target = engine.createObject("Target", tmpl);
        wiring.prefab = engine.createTemplate("Prefab");
        for (const ComponentType* t : types) wiring.target->attach(t->create());  // whatever a reference asks for
        Component& original = *tmpl->attach(type->create());

        std::vector<const FieldInfo*> wired;
        for (const FieldInfo& f : type->fields) {
            const Json before = f.get(original);
            std::optional<Json> value = otherValue(f, before, someCommand);
            try {
                if (!value) {
                    // An empty list of a structured kind: one default element, then a varied one.
                    f.read(original, Json::array({Json::object()}), wiring);
                    wiring.resolve();
                    value = varied(f.get(original));
                }
                f.read(original, *value, wiring);
                wiring.resolve();
            } catch (const std::exception&) {
                continue;  // not something scene data can wire
            }
            if (f.get(original) == before) {
                ADD_FAILURE() << type->name << "." << f.name << " (" << f.kind << "): the test found no other value to wire";
                continue;
            }
            wired.push_back(&f);
        }

        SceneObject* copy = engine.spawn(*tmpl, Vec3(0), Quat(1, 0, 0, 0));
        ASSERT_TRUE(copy);
        const Component* duplicate = nullptr;
        for (auto& c : copy->components())
            if (c->type() == type) duplicate = c.get();
        ASSERT_TRUE(duplicate) << type->name << " is not copied at all";
        SceneObject* copiedTarget = copy->findChild("Target");
        for (const FieldInfo* f : wired) {
            if (kNotCarried.count(type->name + "." + f->name) || kFreshKinds.count(f->kind)) continue;
            EXPECT_EQ(f->get(*duplicate), f->get(original)) << type->name << "." << f->name;
            if (f->target && f->kind == "object") {
                EXPECT_EQ(f->target(*duplicate), copiedTarget) << type->name << "." << f->name << " points at the copy's own part";
            }
        }
        engine.destroy(copy);
        engine.destroy(tmpl);
        engine.destroy(wiring.prefab);
        engine.frame(1.0f / 60);
    }
}

}  // namespace
