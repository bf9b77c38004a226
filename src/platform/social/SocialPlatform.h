#pragma once
// The engine's generic social interface: the local user's sign-in, achievement progress and the
// achievements screen. A game-services client becomes the provider behind it when activated;
// until then the engine's unconnected provider answers every request with failure.
#include <functional>
#include <string>

namespace dune {

class Engine;

// Completion of a sign-in or of a progress report; receives the success flag.
using SocialCallback = std::function<void(bool success)>;

class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;
    // Signs the local user in; `done` is called once with the outcome.
    virtual void authenticateLocalUser(const SocialCallback& done) = 0;
    virtual bool localUserAuthenticated() const = 0;
    // Progress 100 (or more) marks the achievement as achieved; `done` is called once.
    virtual void reportProgress(const std::string& achievementId, double progress, const SocialCallback& done) = 0;
    // Shows the provider's achievements screen.
    virtual void showAchievementsUI() = 0;
};

// The engine's entry points: they reach whichever provider was activated in `engine`.
namespace social {
SocialPlatform& active(Engine& engine);
inline void authenticateLocalUser(Engine& e, const SocialCallback& done) { active(e).authenticateLocalUser(done); }
inline void reportProgress(Engine& e, const std::string& id, double progress, const SocialCallback& done) {
    active(e).reportProgress(id, progress, done);
}
inline void showAchievementsUI(Engine& e) { active(e).showAchievementsUI(); }
}  // namespace social

}  // namespace dune
