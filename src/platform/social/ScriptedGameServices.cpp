/*
 * Turns client calls into social events and answers them from flags in memory. Sign-in copies the
 * scripted answer into authenticated_, and later reports return that flag whatever their id or
 * progress.
 */
#include "platform/social/ScriptedGameServices.h"

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"

namespace dune {

void ScriptedGameServices::emit(const char* op) { emit(op, nlohmann::json::object()); }

void ScriptedGameServices::emit(const char* op, nlohmann::json extra) {
    // Set after the caller's fields, so these two keys win over equal names in extra.
    extra["event"] = "social";
    extra["op"] = op;
    engine_.events().emit(extra);
}

void ScriptedGameServices::setDebugLogEnabled(bool enabled) {
    debugLog_ = enabled;
    emit("debugLog", {{"enabled", enabled}});
}

void ScriptedGameServices::activate(Engine& engine) {
    GameServicesClient::activate(engine);
    emit("activate");
}

void ScriptedGameServices::authenticateLocalUser(const SocialCallback& done) {
    authenticated_ = authAnswer_;
    // Emitted before the callback, so events the callback causes follow this one.
    emit("authenticate", {{"success", authenticated_}});
    if (done) done(authenticated_);
}

void ScriptedGameServices::reportProgress(const std::string& achievementId, double progress, const SocialCallback& done) {
    emit("report", {{"id", achievementId}, {"progress", progress}});
    if (done) done(authenticated_);
}

void ScriptedGameServices::showAchievementsUI() { emit("showAchievements"); }

}  // namespace dune
