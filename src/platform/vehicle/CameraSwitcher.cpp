#include "platform/vehicle/CameraSwitcher.h"

namespace dune {

void CameraSwitcher::ChangeCamera() {
    ++cameraChangeCount;
    if (cameraChangeCount >= 5) cameraChangeCount = 0;
    applyMode();
}
void CameraSwitcher::applyMode() {}
void CameraSwitcher::lateUpdate() {}

}  // namespace dune
