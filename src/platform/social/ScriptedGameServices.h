#pragma once
// The game-services client of the automation driver and the tests: answers sign-in as scripted
// and writes every call as a {"event":"social","op":...} event through Engine::events().
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/social/GameServicesClient.h"

namespace dune {

class ScriptedGameServices : public GameServicesClient {
public:
    explicit ScriptedGameServices(Engine& engine) : engine_(engine) {}

    // How the next sign-ins will answer (true until told otherwise).
    void setAuthAnswer(bool succeed) { authAnswer_ = succeed; }
    bool authAnswer() const { return authAnswer_; }

    void setDebugLogEnabled(bool enabled) override;
    bool debugLogEnabled() const override { return debugLog_; }
    void activate(Engine& engine) override;
    void authenticateLocalUser(const SocialCallback& done) override;
    bool localUserAuthenticated() const override { return authenticated_; }
    // Answers true while signed in, false otherwise; every report is an event.
    void reportProgress(const std::string& achievementId, double progress, const SocialCallback& done) override;
    void showAchievementsUI() override;

private:
    void emit(const char* op);
    void emit(const char* op, nlohmann::json extra);
    Engine& engine_;
    bool authAnswer_ = true;
    bool authenticated_ = false;
    bool debugLog_ = false;
};

}  // namespace dune
