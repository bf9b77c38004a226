// ads, ads.result, interstitial: the scripted advertising services of the QA console.
#include "app/automation/CommandTable.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/ads/ScriptedInterstitials.h"
#include "platform/ads/ScriptedVideoAds.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/JsonText.h"

namespace dune {
namespace {

// The fake is looked up again for each command. When it is missing, the CommandError ends the
// command and AutomationDriver::handleLine turns it into the error reply.
ScriptedVideoAds& videoFake(CommandContext& ctx) {
    auto* fake = ctx.engine().services().get<ScriptedVideoAds>();
    if (!fake) throw CommandError("the scripted video service is not installed (run with --automation)");
    return *fake;
}

ScriptedInterstitials& interstitialFake(CommandContext& ctx) {
    auto* fake = ctx.engine().services().get<ScriptedInterstitials>();
    if (!fake) throw CommandError("the scripted interstitial network is not installed (run with --automation)");
    return *fake;
}

Json readinessJson(const ScriptedVideoAds& fake) {
    Json ready = Json::object();
    for (auto& [placement, on] : fake.readiness()) ready[placement] = on;
    return ready;
}

// {"cmd":"ads","ready":{"rewardedVideo":true,"showVideo":false,"default":true}}
Json ads(CommandContext& ctx, const Json& cmd) {
    ScriptedVideoAds& fake = videoFake(ctx);
    // Without "ready" the command changes nothing and only reports the present state.
    if (cmd.contains("ready")) {
        const Json& ready = cmd["ready"];
        if (!ready.is_object()) throw CommandError("field \"ready\" must be an object of placement: bool, got " + jsonExcerpt(ready));
        // This first pass only checks, so a bad entry, as in {"showVideo":true,"default":1}, is
        // refused before any placement has changed.
        for (auto& [placement, on] : ready.items()) {
            if (placement != placements::kRewardedVideo && placement != placements::kShowVideo && placement != placements::kDefault)
                throw CommandError("unknown placement \"" + placement + "\" (expected rewardedVideo, showVideo or default)");
            if (!on.is_boolean()) throw CommandError("readiness of \"" + placement + "\" must be true or false, got " + jsonExcerpt(on));
        }
        // Placements that the command leaves out are not set here.
        for (auto& [placement, on] : ready.items()) fake.setReady(placement, on.get<bool>());
    }
    return {{"ready", readinessJson(fake)}, {"pending", fake.pendingCount()}};
}

// {"cmd":"ads.result","result":"Finished"}
Json adsResult(CommandContext& ctx, const Json& cmd) {
    ScriptedVideoAds& fake = videoFake(ctx);
    const std::string name = stringField(cmd, "result");
    // The names are case-sensitive: "finished" is refused. The last branch throws, so result has a
    // value whenever it is used.
    ShowResult result;
    if (name == "Failed") result = ShowResult::Failed;
    else if (name == "Skipped") result = ShowResult::Skipped;
    else if (name == "Finished") result = ShowResult::Finished;
    else throw CommandError("result must be Failed, Skipped or Finished, got \"" + name + "\"");
    std::string placement;
    // deliverOldest also fills in the placement for the reply. The pending count below is read
    // after the delivery, so it no longer describes the queue the command found.
    if (!fake.deliverOldest(result, &placement)) throw CommandError("no video show is waiting for a result");
    return {{"placement", placement}, {"pending", fake.pendingCount()}};
}

// {"cmd":"interstitial","action":"failed","error":"No fill"}
Json interstitial(CommandContext& ctx, const Json& cmd) {
    ScriptedInterstitials& fake = interstitialFake(ctx);
    const std::string action = stringField(cmd, "action");
    std::string error;
    // An "error" sent with another action is ignored.
    if (action == "failed") error = cmd.contains("error") ? stringField(cmd, "error") : std::string("No fill");
    // The action name is not checked here; whatever fire throws is passed on with its own text as
    // the command's error.
    try {
        fake.fire(action, error);
    } catch (const std::exception& e) {
        throw CommandError(e.what());
    }
    ScriptedInterstitial* ad = fake.latest();
    return {{"placement", ad->placement()}, {"disposed", ad->isDisposed()}};
}

}  // namespace

// registerAllCommands calls this after registerPendingServiceCommands, so these handlers replace
// placeholders of the same names.
void registerAdsCommands(CommandTable& table) {
    table.add("ads", ads);
    table.add("ads.result", adsResult);
    table.add("interstitial", interstitial);
}

}  // namespace dune
