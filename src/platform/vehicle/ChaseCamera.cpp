#include "platform/vehicle/ChaseCamera.h"

namespace dune {

void ChaseCamera::lateUpdate() {}

}  // namespace dune
