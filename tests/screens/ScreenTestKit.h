#pragma once
// Hand-built screens for tests: an engine with the scripted outside services, a recorder of
// its events, and small helpers for objects with widgets.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/ScriptedVideoAds.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/os/OsSetup.h"
#include "platform/os/ScriptedOperatingSystem.h"
#include "platform/social/ScriptedGameServices.h"
#include "platform/social/SocialSetup.h"

namespace dune::testkit {

// Every event the engine emits, in order.
struct EventRecorder {
    explicit EventRecorder(Engine& e) : engine(e) {
        id = engine.events().addListener([this](const nlohmann::json& ev) { events.push_back(ev); });
    }
    ~EventRecorder() { engine.events().removeListener(id); }
    std::vector<nlohmann::json> of(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    int spawnsOf(const std::string& templateName) const {
        int n = 0;
        for (auto& e : of("spawn"))
            if (e.value("template", "") == templateName) ++n;
        return n;
    }
    std::vector<std::string> sceneRequests() const {
        std::vector<std::string> out;
        for (auto& e : of("scene"))
            if (e.contains("name")) out.push_back(e["name"]);
        return out;
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.value("event", ""));
        return out;
    }
    void clear() { events.clear(); }
    Engine& engine;
    int id;
    std::vector<nlohmann::json> events;
};

// An engine whose scenes are built by hand, with the scripted services installed.
struct ScreenWorld {
    ScreenWorld() : scenes(std::make_shared<SceneBuilders>()) {
        engine.setSceneSource(scenes);
        installScriptedAds(engine);
        social = &installScriptedGameServices(engine);
        auto scripted = installScriptedOs(engine);
        os = &scripted.os;
        bridge = &scripted.bridge;
        videoAds = engine.services().get<ScriptedVideoAds>();
        // The scenes the screens open, empty here.
        for (const char* name : {"SelectCarScene", "SelectLevel", "Level_1", "Car1_Level", "Car2_Level", "Car3_Level",
                                 "Car4_Level", "Car5_Level"})
            scenes->add(name, [](Engine&) {});
    }
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes;
    ScriptedGameServices* social = nullptr;
    ScriptedOperatingSystem* os = nullptr;
    ScriptedHostBridge* bridge = nullptr;
    ScriptedVideoAds* videoAds = nullptr;
};

}  // namespace dune::testkit
