#pragma once
// The splash screen: keeps the screen awake, asks for the start-up video, signs the player in
// to the game services, fills the loading bar in `waitTime` seconds with its percentage beside
// it, and then opens the garage.
#include <memory>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/UiWidgets.h"
#include "services/OwnedVideoAds.h"
#include "state/CrossSceneState.h"

namespace dune {

class SplashScreenManager : public Component, public SplashState {
public:
    ComponentRef<Image> content;     // the loading bar; its fill amount is the progress
    ComponentRef<Text> contentText;  // the percentage label

    void start() override;
    void update() override;

    static constexpr const char* kGarageScene = "SelectCarScene";

    template <class B>
    static void describe(B& b) {
        b.field("content", &SplashScreenManager::content).field("contentText", &SplashScreenManager::contentText);
    }

private:
    float contentTextValue = 100;
    OwnedVideoAds videoAds;
};

}  // namespace dune
