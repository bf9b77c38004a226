/*
 * Hands out places 0, 1, 2 and so on, one per call.
 */
#include "platform/engine/base/Services.h"

namespace dune {

size_t Services::nextPlace() {
    static size_t next = 0;
    return next++;
}

}  // namespace dune
