#pragma once
// The offline game-services client: a local player signs in at once (or, when told to, the
// sign-in fails), achievements are unlocked in a table of the preference database, a short
// toast announces each first unlock and the achievements screen (AchievementsScreen) lists the
// whole catalogue.
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "platform/social/GameServicesClient.h"
#include "platform/social/LocalAchievementStore.h"

namespace dune {

struct LocalGameServicesOptions {
    bool signInFails = false;  // every sign-in answers false (as a cancelled sign-in would)
    std::string playerName = "Local Player";
};

class LocalGameServices : public GameServicesClient {
public:
    explicit LocalGameServices(Engine& engine, LocalGameServicesOptions options = {});
    ~LocalGameServices() override;

    void setDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    bool debugLogEnabled() const override { return debugLog_; }
    void authenticateLocalUser(const SocialCallback& done) override;
    bool localUserAuthenticated() const override { return authenticated_; }
    // Signed out: answers false and records nothing. An achievement already unlocked answers
    // true at once, from memory.
    void reportProgress(const std::string& achievementId, double progress, const SocialCallback& done) override;
    void showAchievementsUI() override { screenOpen_ = true; }

    // What the achievements screen shows.
    bool achievementsScreenOpen() const { return screenOpen_; }
    void closeAchievementsScreen() { screenOpen_ = false; }
    const std::string& playerName() const { return options_.playerName; }
    std::optional<std::int64_t> unlockedAt(const std::string& id);
    // Seconds since 1970 for new unlocks (replaceable in tests).
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

private:
    LocalAchievementStore& store();
    void debug(const std::string& line) const;
    const AchievementInfo* find(const std::string& id) const;

    Engine& engine_;
    LocalGameServicesOptions options_;
    std::unique_ptr<LocalAchievementStore> store_;
    std::function<std::int64_t()> clock_;
    bool debugLog_ = false;
    bool authenticated_ = false;
    bool screenOpen_ = false;
};

}  // namespace dune
