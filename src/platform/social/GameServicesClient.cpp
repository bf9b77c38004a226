/*
 * Keeps two separate service entries for a client. install() fills the GameServicesClient entry
 * that of() reads, and activate() fills the SocialPlatform entry that social::active() reads.
 * Until the second is filled, social calls reach a shared fallback that answers false.
 */
#include "platform/social/GameServicesClient.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

namespace {
// Before any client is activated: nobody is signed in and every request fails.
class UnconnectedSocialPlatform : public SocialPlatform {
public:
    void authenticateLocalUser(const SocialCallback& done) override {
        if (done) done(false);
    }
    bool localUserAuthenticated() const override { return false; }
    void reportProgress(const std::string&, double, const SocialCallback& done) override {
        if (done) done(false);
    }
    void showAchievementsUI() override {}
};
}  // namespace

SocialPlatform& social::active(Engine& engine) {
    if (SocialPlatform* p = engine.services().get<SocialPlatform>()) return *p;
    static UnconnectedSocialPlatform unconnected;
    return unconnected;
}

void GameServicesClient::activate(Engine& engine) {
    // shared_from_this() needs a client that a shared_ptr already owns; on any other object it
    // throws std::bad_weak_ptr.
    engine.services().set<SocialPlatform>(std::shared_ptr<SocialPlatform>(shared_from_this()));
}

GameServicesClient* GameServicesClient::of(Engine& engine) { return engine.services().get<GameServicesClient>(); }

void GameServicesClient::install(Engine& engine, std::shared_ptr<GameServicesClient> client) {
    engine.services().set<GameServicesClient>(std::move(client));
}

}  // namespace dune
