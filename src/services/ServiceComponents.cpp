#include "services/ServiceComponents.h"

#include "services/AchievementResource.h"

namespace dune {

void registerServiceComponents() {
    AchievementResource::registerStatics();
}

}  // namespace dune
