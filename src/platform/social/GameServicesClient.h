#pragma once
// A game-services client: what the game talks to before activation (debug logging, activation)
// and, once activated, the provider behind the engine's social interface.
#include <memory>
#include <string>
#include <vector>

#include "platform/social/SocialPlatform.h"

namespace dune {

// One achievement as the client lists it on its achievements screen.
struct AchievementInfo {
    std::string id;
    std::string title;
    std::string description;
};

class GameServicesClient : public SocialPlatform, public std::enable_shared_from_this<GameServicesClient> {
public:
    // The client's own diagnostic lines in the engine log.
    virtual void setDebugLogEnabled(bool enabled) = 0;
    virtual bool debugLogEnabled() const = 0;
    // Makes this client the engine's social-platform provider (social::active).
    virtual void activate(Engine& engine);
    // The achievements the game's console defines, in display order.
    virtual void setCatalogue(std::vector<AchievementInfo> catalogue) { catalogue_ = std::move(catalogue); }
    const std::vector<AchievementInfo>& catalogue() const { return catalogue_; }

    // The client installed in the engine at start-up (null when none was).
    static GameServicesClient* of(Engine& engine);
    static void install(Engine& engine, std::shared_ptr<GameServicesClient> client);

protected:
    std::vector<AchievementInfo> catalogue_;
};

}  // namespace dune
