/*
 * Calls returnFreeHeap in the second beginGui after the latest scene load.
 */
#include "app/HeapReturn.h"

#include "app/HeapPages.h"

namespace dune {

void HeapReturn::beginGui(World&) {
    if (framesToGo_ > 0 && --framesToGo_ == 0) returnFreeHeap();
}

}  // namespace dune
