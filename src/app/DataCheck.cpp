/*
 * Validates the data in two passes over one shared SceneFiles: first the scenes by name, then the
 * data files that no scene pulled in, each through a source of its own. Failures are printed and
 * counted without stopping, so one run reports them all; a missing data folder or an empty scene
 * list ends it at once.
 */
#include "app/DataCheck.h"

#include <ostream>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"

namespace dune {

int checkSceneData(const AppOptions& options, std::ostream& out) {
    registerAllComponents();
    std::string error;
    std::filesystem::path data = findDataFolder(options.dataDir, error);
    if (data.empty()) {
        out << "check-data: " << error << "\n";
        return 1;
    }
    auto files = std::make_shared<SceneFiles>(data);
    std::vector<std::string> names = files->sceneNames();
    if (names.empty()) {
        out << "check-data: no scenes under " << (files->root() / "scenes").string() << "\n";
        return 1;
    }
    Engine engine;
    // Saves stay in memory, so a check leaves the player's progress alone.
    engine.setPrefs(PreferenceStore::inMemory());
    engine.setSceneSource(files);
    int failed = 0;
    for (const std::string& name : names) {
        std::string error;
        if (engine.validateScene(name, error)) continue;
        ++failed;
        out << "check-data: scene \"" << name << "\": " << error << "\n";
    }
    // The files no scene read (a template nothing includes yet) are checked on their own.
    int alone = 0;
    std::set<std::string> done = files->filesRead();
    // Scene files join the set by path, so the second pass skips them; being a set, it counts a
    // file already read once.
    for (const std::string& name : names) done.insert("scenes/" + name + ".json");
    // Taken before the second pass, whose files are counted in `alone`: 25 read and 2 alone are
    // reported as 27 files.
    const size_t read = done.size();
    for (const std::string& file : files->dataFiles()) {
        if (done.count(file)) continue;
        ++alone;
        engine.setSceneSource(std::make_shared<LoneDataFile>(files, file));
        std::string error;
        if (engine.validateScene(file, error)) continue;
        ++failed;
        out << "check-data: " << error << "\n";  // the error starts with the file's name
    }
    engine.setSceneSource(files);
    out << "check-data: " << names.size() << " scenes and " << read + alone << " files checked, " << failed
        << (failed == 1 ? " has errors" : " have errors") << "\n";
    return failed ? 1 : 0;
}

}  // namespace dune
