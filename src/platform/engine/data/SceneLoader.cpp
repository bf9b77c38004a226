/*
 * Turns a scene name or a data file's name into a path and builds that file's objects into a
 * World. Both ways of building meet in buildFrom, which makes a new loader for each build and
 * turns exceptions into a false result with a message. The file reader and the set of files read
 * are shared by successive builds.
 */
#include "platform/engine/data/SceneLoader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/data/SceneFileLoader.h"

namespace dune {
namespace fs = std::filesystem;

// folder_ reads root_, not the moved-from parameter, so root_ must stay declared before it.
SceneFiles::SceneFiles(fs::path dataRoot)
    : root_(std::move(dataRoot)),
      folder_(std::make_unique<DataFileReader>(root_)),
      filesRead_(std::make_shared<std::set<std::string>>()),
      streamFrom_(SceneFileLoader::kStreamFromBytes) {}

// Defined here because unique_ptr needs the complete DataFileReader to delete it.
SceneFiles::~SceneFiles() = default;

fs::path SceneFiles::sceneFile(const std::string& name) const { return root_ / "scenes" / (name + ".json"); }

bool SceneFiles::has(const std::string& name) const {
    // The name becomes part of a path, so "levels/a" and "a..b" are both refused.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::error_code ec;
    return fs::is_regular_file(sceneFile(name), ec);
}

std::vector<std::string> SceneFiles::sceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(root_ / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SceneFiles::dataFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    // An error ends the walk, and the files found until then are still returned.
    for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::none, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json" && !it->is_directory(ec)) files.push_back(folder_->label(it->path()));
    std::sort(files.begin(), files.end());
    return files;
}

bool SceneFiles::buildFrom(World& engine, const fs::path& file, std::string& error) {
    folder_->newLoad();
    SceneFileLoader loader(engine, *folder_, filesRead_);
    loader.setStreamingFrom(streamFrom_);
    try {
        loader.loadSceneFile(file);
        // References wait until here because they may name objects built later.
        loader.resolveAll();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool SceneFiles::build(World& engine, const std::string& name, std::string& error) { return buildFrom(engine, sceneFile(name), error); }

bool SceneFiles::buildFile(World& engine, const std::string& file, std::string& error) {
    try {
        // resolve() can throw before buildFrom's own try is entered.
        return buildFrom(engine, folder_->resolve(file, "the data folder"), error);
    } catch (const DataFileError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace dune
