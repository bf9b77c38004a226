#pragma once
// Loads scenes from JSON files under a data folder:
//   <data>/scenes/<SceneName>.json, with includes resolved from <data>.
// A scene file:
//   {"include": ["levels/level01.json"], "templates": [object...], "objects": [object...]}
// An object:
//   {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//    "components": [{"type": "Name", "enabled": bool, <field>: value...}], "children": [object...]}
// or {"include": "file.json", <overrides>}: the file's objects in its place; with a single
// object, the entry's name, tag, layer, active and transform override it and its components
// and children are added; "set": {"Type": {"field": value}} overrides fields of components
// the included object already carries. A file that an object includes holds "objects" (and
// "templates"), no "include" of its own. {"include": "file.json", "name", "active",
// "buildWhenActive": true} (and optionally tag, layer and transform) stands for the file's one
// object until that object is first active in the hierarchy; the file is read and its templates,
// the object's components and children built then (DeferredInclude.h).
// Limits: files are regular files inside the data folder, of at most DataFileReader::kMaxFileBytes;
// arrays and objects nest at most kJsonMaxDepth deep; an include cycle is an error.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/object/SceneSource.h"
#include "platform/engine/object/World.h"

namespace dune {

class DataFileReader;

class SceneFiles : public SceneSource {
public:
    explicit SceneFiles(std::filesystem::path dataRoot);
    ~SceneFiles() override;
    bool has(const std::string& name) const override;
    bool build(World& engine, const std::string& name, std::string& error) override;

    std::vector<std::string> sceneNames() const;
    // Every .json file under the data folder, by its name relative to it ("levels/level01.json").
    std::vector<std::string> dataFiles() const;
    // Builds one data file as a scene of its own (a file that no scene includes, checked alone).
    bool buildFile(World& engine, const std::string& file, std::string& error);
    // Every file that the builds so far have read, by relative name.
    const std::set<std::string>& filesRead() const { return *filesRead_; }
    const std::filesystem::path& root() const { return root_; }
    // Files of at least this many bytes are built while they are read (SceneFileLoader); 0: all,
    // SIZE_MAX: none, each read whole first, the reference that building while reading must match.
    void setStreamingFrom(std::size_t bytes) { streamFrom_ = bytes; }
    std::filesystem::path sceneFile(const std::string& name) const;

private:
    bool buildFrom(World& engine, const std::filesystem::path& file, std::string& error);
    std::filesystem::path root_;
    std::unique_ptr<DataFileReader> folder_;
    std::shared_ptr<std::set<std::string>> filesRead_;  // shared with the includes built when first active
    std::size_t streamFrom_;
};

// One data file that no scene includes, built as a scene of its own (named by its file name):
// how a template is checked before any scene uses it.
class LoneDataFile : public SceneSource {
public:
    LoneDataFile(std::shared_ptr<SceneFiles> files, std::string file) : files_(std::move(files)), file_(std::move(file)) {}
    bool has(const std::string& name) const override { return name == file_; }
    bool build(World& engine, const std::string&, std::string& error) override { return files_->buildFile(engine, file_, error); }

private:
    std::shared_ptr<SceneFiles> files_;
    std::string file_;
};

}  // namespace dune
