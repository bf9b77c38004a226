/*
 * Handles sign-in and achievement unlocking on the device itself. Sign-in sets a flag from the
 * options, and reportProgress() answers false until that flag is set. Reports then go through
 * store(), which builds the achievement store on first use; a first unlock is stamped by clock_
 * and announced by a toast. Callbacks are optional and run before the call returns.
 */
#include "platform/social/LocalGameServices.h"

#include <chrono>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Toasts.h"

namespace dune {

LocalGameServices::LocalGameServices(Engine& engine, LocalGameServicesOptions options)
    : engine_(engine), options_(std::move(options)), clock_([] {
          return static_cast<std::int64_t>(
              std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
      }) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::debug(const std::string& line) const {
    if (debugLog_) Log::debug("GameServices: " + line);
}

LocalAchievementStore& LocalGameServices::store() {
    // The preference store can be swapped (a new profile); follow it.
    PreferenceStore& prefs = engine_.prefs();
    // A differing serial means the cached store belongs to other preferences, so it is rebuilt.
    // References returned earlier dangle after that; fetch the store anew for each operation.
    if (!store_ || store_->storeSerial() != prefs.serial()) store_ = std::make_unique<LocalAchievementStore>(prefs);
    return *store_;
}

const AchievementInfo* LocalGameServices::find(const std::string& id) const {
    for (auto& a : catalogue_)
        if (a.id == id) return &a;
    return nullptr;
}

void LocalGameServices::authenticateLocalUser(const SocialCallback& done) {
    if (options_.signInFails) {
        authenticated_ = false;
        debug("sign-in failed");
    } else {
        authenticated_ = true;
        debug("signed in as " + options_.playerName);
    }
    if (done) done(authenticated_);
}

void LocalGameServices::reportProgress(const std::string& achievementId, double progress, const SocialCallback& done) {
    if (!authenticated_) {
        if (done) done(false);
        return;
    }
    LocalAchievementStore& s = store();
    if (s.isUnlocked(achievementId)) {  // the common case: reported every frame while it holds
        if (done) done(true);
        return;
    }
    const AchievementInfo* info = find(achievementId);
    // An empty catalogue accepts any id, while a filled one rejects ids it does not list.
    if (!catalogue_.empty() && !info) {
        debug("no achievement \"" + achievementId + "\" in the catalogue");
        if (done) done(false);
        return;
    }
    // Partial progress is not kept: a report of 60 answers true but records nothing, and 100
    // unlocks. unlock() comes last in the test because it has the side effect.
    if (progress >= 100.0 && s.unlock(achievementId, clock_())) {
        debug("unlocked " + achievementId);
        Toasts::of(engine_).show("Achievement unlocked: " + (info ? info->title : achievementId));
    }
    if (done) done(true);
}

std::optional<std::int64_t> LocalGameServices::unlockedAt(const std::string& id) { return store().unlockedAt(id); }

}  // namespace dune
