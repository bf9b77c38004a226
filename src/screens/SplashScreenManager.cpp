/*
 * Start-up work runs once in start(), then update() turns frame time into progress. The bar's own
 * fill amount holds that progress, and reading it back drives both the percentage label and the
 * move to the garage. Without a bar update() returns at once, so the garage is not opened from
 * here.
 */
#include "screens/SplashScreenManager.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/os/OperatingSystem.h"
#include "platform/social/GameServicesClient.h"
#include "screens/NumberFormat.h"

namespace dune {

void SplashScreenManager::start() {
    os::setSleepTimeout(engine(), os::kSleepNever);
    videoAds->ShowFiveSecondVideo(engine());
    if (GameServicesClient* client = GameServicesClient::of(engine())) {
        client->setDebugLogEnabled(true);
        client->activate(engine());
    }
    // The outcome of the sign-in changes nothing in the game.
    static const SocialCallback signedIn = [](bool) {};
    social::authenticateLocalUser(engine(), signedIn);
}

void SplashScreenManager::update() {
    Image* bar = content.get();
    if (!bar) return;
    // With waitTime 5, a 0.02 s frame adds 0.2 * 0.02 = 0.004, so about 250 such frames fill the
    // bar.
    const float step = (1.0f / waitTime) * engine().time().deltaTime;
    bar->setFillAmount(bar->fillAmount() + step);
    const float fill = bar->fillAmount();
    if (fill >= 1.0f) engine().loadScene(kGarageScene);
    if (Text* label = contentText.get()) label->text = formatWhole(contentTextValue * fill) + " %";
}

}  // namespace dune
