/*
 * Builds a waiting include's contents into its object and turns an exception into false, with its
 * message in error.
 */
#include "platform/engine/data/DeferredInclude.h"

#include "platform/engine/data/SceneFileLoader.h"

namespace dune {

bool DeferredInclude::build(World& world, SceneObject& object, std::string& error) {
    // The build may run long after the scene load, so real paths found earlier are dropped.
    loads_->folder.newLoad();
    SceneFileLoader loader(world, loads_->folder, loads_->filesRead);
    loader.setStreamingFrom(loads_->streamFrom);
    try {
        loader.buildDeferred(object, entry_, from_, chain_, loads_);
        loader.resolveAll();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace dune
