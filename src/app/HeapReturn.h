#pragma once
// After each scene's first frame, the heap's free pages go back to the system (returnFreeHeap):
// by then the scene's files have been read and dropped and the programs its first frame draws
// with have been built, and what that took is not needed again.
#include "platform/engine/object/EngineSystem.h"

namespace dune {

class HeapReturn : public EngineSystem {
public:
    void sceneLoaded(World&) override { framesToGo_ = 2; }
    // The frame after the scene's first: that one has been drawn whole.
    void beginGui(World&) override;

private:
    int framesToGo_ = 0;
};

}  // namespace dune
