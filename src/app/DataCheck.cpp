#include "app/DataCheck.h"

#include <ostream>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "platform/engine/core/Engine.h"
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
    engine.setPrefs(PreferenceStore::inMemory());
    engine.setSceneSource(files);
    int failed = 0;
    for (const std::string& name : names) {
        std::string error;
        if (engine.validateScene(name, error)) continue;
        ++failed;
        out << "check-data: scene \"" << name << "\": " << error << "\n";
    }
    out << "check-data: " << names.size() << " scenes checked, " << failed << (failed == 1 ? " has errors" : " have errors") << "\n";
    return failed ? 1 : 0;
}

}  // namespace dune
