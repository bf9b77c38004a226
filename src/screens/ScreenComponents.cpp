/*
 * Binds the front-end screen component types to string names through the engine's registry, in one
 * call that takes no arguments and keeps no state of its own.
 */
#include "screens/ScreenComponents.h"

#include "platform/engine/data/RegistryBuilders.h"
#include "services/OwnedVideoAdsCodec.h"
#include "screens/ChangeMusicVolume.h"
#include "screens/GhostSetting.h"
#include "screens/ChangeSoundFxVolume.h"
#include "screens/DestroyAudioSource.h"
#include "screens/LevelCarousel.h"
#include "screens/MenuManager.h"
#include "screens/SelectCarManager.h"
#include "screens/SelectLevelManager.h"
#include "screens/SplashScreenManager.h"
#include "screens/Turntable.h"

namespace dune {

// The names are plain strings, so renaming a class leaves its registered name as it was. A new
// screen component needs its header included above and a line here.
void registerScreenComponents() {
    registerComponent<SplashScreenManager>("SplashScreenManager");
    registerComponent<SelectCarManager>("SelectCarManager");
    registerComponent<GhostSetting>("GhostSetting");
    registerComponent<ChangeMusicVolume>("ChangeMusicVolume");
    registerComponent<ChangeSoundFxVolume>("ChangeSoundFxVolume");
    registerComponent<DestroyAudioSource>("DestroyAudioSource");
    registerComponent<SelectLevelManager>("SelectLevelManager");
    registerComponent<MenuManager>("MenuManager");
    registerComponent<LevelCarousel>("LevelCarousel");
    registerComponent<Turntable>("Turntable");
}

}  // namespace dune
