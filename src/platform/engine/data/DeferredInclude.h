#pragma once
// An object entry that includes a file with "buildWhenActive": true stands in the scene as its
// object alone (its name, place and active flag, from the entry); the file is looked for and
// read, and its templates, the object's components and its children built, the first time the
// object is active in the hierarchy. What a build resolves its references among is the scene as its data made it: the
// objects built with the scene and the templates, not what another such include built.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/data/DataFileReader.h"
#include "platform/engine/object/DeferredContent.h"
#include "platform/engine/object/Handles.h"

namespace dune {

// What the includes of one scene that wait for their activation share.
struct DeferredLoads {
    DataFileReader folder;
    std::shared_ptr<std::set<std::string>> filesRead;  // may be null
    std::size_t streamFrom;
    std::uint64_t built = 0;                      // objects and templates of the scene built so far
    std::set<std::string> includedTemplateFiles;  // files whose templates the scene holds
    std::vector<ObjectHandle> holders;            // the objects whose contents wait or waited
};

class DeferredInclude : public DeferredContent {
public:
    // `entry` is the including entry, `from` the file that holds it and `chain` the files being
    // read when it was met (the scene file first).
    DeferredInclude(std::shared_ptr<DeferredLoads> loads, nlohmann::json entry, std::string from, std::vector<std::string> chain)
        : loads_(std::move(loads)), entry_(std::move(entry)), from_(std::move(from)), chain_(std::move(chain)) {}
    bool build(World& world, SceneObject& object, std::string& error) override;

private:
    std::shared_ptr<DeferredLoads> loads_;
    nlohmann::json entry_;
    std::string from_;
    std::vector<std::string> chain_;
};

}  // namespace dune
