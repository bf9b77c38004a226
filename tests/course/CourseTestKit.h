/*
 * Runs an engine inside the test and collects the events it sends, so that a test can ask
 * afterwards what happened. SetUp installs preferences, ads, game services and the scene source
 * before it adds its listener, so events sent during those steps are not collected. A derived
 * fixture adds a builder to scenes, loads it by name, moves time on with step() and reads the
 * outcome through prefs() and eventsOf(). The collected events grow over the whole test, across
 * scene loads, until the test clears them.
 */
#pragma once
// A course without scene files: an engine with saved progress in memory, the scripted ad
// services and game-services client, and hand-built scenes that tests fill in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/ScriptedInterstitials.h"
#include "platform/ads/ScriptedVideoAds.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/social/ScriptedGameServices.h"
#include "state/PrefKeys.h"

namespace dune::testkit {

class CourseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.setPrefs(PreferenceStore::inMemory());
        installScriptedAds(engine);
        auto client = std::make_shared<ScriptedGameServices>(engine);
        GameServicesClient::install(engine, client);
        client->activate(engine);
        engine.setSceneSource(scenes);
        listener = engine.events().addListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    // The listener writes into events, which is destroyed before the engine because it is declared
    // after it. Taking the listener off here keeps a late event from reaching a dead vector.
    void TearDown() override { engine.events().removeListener(listener); }

    // Runs whole frames of `dt` real seconds each.
    void step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    int prefs(const std::string& key) { return engine.prefs().getInt(key); }
    void setPrefs(const std::string& key, int v) { engine.prefs().setInt(key, v); }
    // Dereferenced without a check, so this is usable only once SetUp has installed the scripted
    // services.
    ScriptedVideoAds& videoAds() { return *engine.services().get<ScriptedVideoAds>(); }
    ScriptedInterstitials& interstitials() { return *engine.services().get<ScriptedInterstitials>(); }

    // Events of one kind ("ad.show", "interstitial", "social", "scene", "spawn"), in order.
    std::vector<nlohmann::json> eventsOf(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    std::vector<std::string> reportedAchievements() const {
        std::vector<std::string> ids;
        for (auto& e : eventsOf("social"))
            if (e["op"] == "report") ids.push_back(e["id"]);
        return ids;
    }
    // Only scene events that carry a name count as requests; the others are passed over.
    std::vector<std::string> requestedScenes() const {
        std::vector<std::string> names;
        for (auto& e : eventsOf("scene"))
            if (e.contains("name")) names.push_back(e["name"]);
        return names;
    }

    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    std::vector<nlohmann::json> events;
    int listener = 0;
    LogCapture log;
};

}  // namespace dune::testkit
