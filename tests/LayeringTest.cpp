// The layers of the game, lowest first:
//   engine -> vehicle -> ghost, ads/social/os -> state -> services -> screens, course -> app
// A file may include its own layer and lower ones only; screens and course sit side by side and
// include neither each other. The build enforces this through per-layer include roots; this test
// reads every source file, so it also catches relative includes ("../course/X.h") and includes
// written with angle brackets, which an include root does not stop.
//
// Inside the engine its folders stand in floors the same way, lowest first:
//   base -> object -> data, prefs, sdl -> physics, audio -> ui -> render, input -> runtime
// base is the log, the asserts, the maths types and the handles' table; object the object model
// (scene objects, components, scenes, the world they see); then the subsystems, each its own
// folder; runtime the frame loop and what joins the subsystems. Folders on one floor include
// neither each other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    const char* name;
    int rank;
};

using FolderTable = std::pair<const char*, Layer>;

// The layer of the first folder of the table that holds the path.
template <size_t N>
std::optional<Layer> folderOf(const FolderTable (&folders)[N], const std::string& path) {
    for (const auto& [folder, layer] : folders)
        if (path.rfind(folder, 0) == 0) return layer;
    return std::nullopt;
}

// The floor of a path inside the engine (relative to src/platform/engine/), or nothing for a
// file outside every floor.
std::optional<Layer> engineFloorOf(const std::string& path) {
    static const FolderTable kFolders[] = {
        {"base/", {"base", 0}},
        {"object/", {"object", 1}},
        {"data/", {"data", 2}},
        {"prefs/", {"prefs", 2}},
        {"sdl/", {"sdl", 2}},
        {"physics/", {"physics", 3}},
        {"audio/", {"audio", 3}},
        {"ui/", {"ui", 4}},
        {"render/", {"render", 5}},
        {"input/", {"input", 5}},
        {"runtime/", {"runtime", 6}},
    };
    return folderOf(kFolders, path);
}

// The layer of a path relative to src/, or nothing for files outside every layer.
std::optional<Layer> layerOf(const std::string& path) {
    static const FolderTable kFolders[] = {
        {"platform/engine/", {"engine", 0}},
        {"platform/vehicle/", {"vehicle", 1}},
        {"platform/ghost/", {"ghost", 2}},
        {"platform/ads/", {"platform services", 2}},
        {"platform/social/", {"platform services", 2}},
        {"platform/os/", {"platform services", 2}},
        {"state/", {"state", 3}},
        {"services/", {"services", 4}},
        {"screens/", {"screens", 5}},
        {"course/", {"course", 5}},
        {"app/", {"app", 6}},
    };
    return folderOf(kFolders, path);
}

// Whether `from` may include `to` by their layers (or floors): its own, or a lower one.
bool allowedBetween(const std::optional<Layer>& a, const std::optional<Layer>& b) {
    if (!a || !b) return true;
    if (std::string(a->name) == b->name) return true;
    return b->rank < a->rank;
}

// Whether a file at `from` may include the file at `to` (both relative to src/). Inside the
// engine a file directly in its folder, outside every floor, may include nothing of a floor and
// nothing of a floor may include it.
bool mayInclude(const std::string& from, const std::string& to) {
    static const std::string kEngine = "platform/engine/";
    if (from.rfind(kEngine, 0) == 0 && to.rfind(kEngine, 0) == 0) {
        auto a = engineFloorOf(from.substr(kEngine.size())), b = engineFloorOf(to.substr(kEngine.size()));
        if (!a && !b) return true;
        if (!a || !b) return false;
        return allowedBetween(a, b);
    }
    return allowedBetween(layerOf(from), layerOf(to));
}

struct Violation {
    std::string where;  // file:line
    std::string include;
    std::string target;
};

// Every include in the sources under `src` that resolves to a file under `src` and crosses a
// layer the wrong way. Quoted includes resolve against the including file's folder first, as
// the compiler does, then against src/; angle-bracket includes against src/.
std::vector<Violation> wrongWayIncludes(const fs::path& src, size_t& filesRead) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Violation> out;
    filesRead = 0;
    const fs::path root = fs::weakly_canonical(src);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".inl") continue;
        ++filesRead;
        const std::string from = entry.path().lexically_relative(root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string spelled = m[2];
            std::vector<fs::path> candidates;
            if (m[1] == "\"") candidates.push_back(entry.path().parent_path() / spelled);
            candidates.push_back(root / spelled);
            for (const auto& c : candidates) {
                std::error_code ec;
                if (!fs::is_regular_file(c, ec)) continue;
                const std::string to = fs::weakly_canonical(c).lexically_relative(root).generic_string();
                if (to.rfind("..", 0) != 0 && !mayInclude(from, to))
                    out.push_back({from + ":" + std::to_string(n), spelled, to});
                break;
            }
        }
    }
    return out;
}

TEST(Layering, TheRuleBetweenLayers) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"platform/engine/runtime/Engine.cpp", "platform/engine/physics/PhysicsWorld.h", true},
        {"platform/vehicle/VehicleController.cpp", "platform/engine/runtime/Engine.h", true},
        {"platform/engine/runtime/Engine.cpp", "platform/vehicle/VehicleController.h", false},
        {"platform/ads/OfflineVideoAds.cpp", "platform/os/Toasts.h", true},  // one layer
        {"platform/os/Urls.cpp", "state/PrefKeys.h", false},
        {"services/VideoAds.cpp", "state/Coins.h", true},
        {"state/CrossSceneState.cpp", "services/VideoAds.h", false},
        {"state/Any.cpp", "course/CourseComponents.h", false},
        {"screens/SelectCarManager.cpp", "services/VideoAds.h", true},
        {"screens/SelectLevelManager.cpp", "course/LevelTable.h", false},  // side by side
        {"course/LevelManager.cpp", "screens/ClickSound.h", false},
        {"app/Registration.cpp", "course/CourseComponents.h", true},
        {"course/LevelManager.cpp", "app/AppOptions.h", false},
        // The engine's floors.
        {"platform/engine/prefs/PreferenceStore.cpp", "platform/engine/base/Log.h", true},
        {"platform/engine/object/Component.cpp", "platform/engine/data/Registry.h", false},
        {"platform/engine/object/SceneObject.cpp", "platform/engine/runtime/Engine.h", false},
        {"platform/engine/data/SceneLoader.h", "platform/engine/object/World.h", true},
        {"platform/engine/ui/UiSystem.cpp", "platform/engine/render/Camera.h", false},
        {"platform/engine/render/SceneRenderer.cpp", "platform/engine/ui/UiSystem.h", true},
        {"platform/engine/input/InputSystem.cpp", "platform/engine/ui/UiSystem.h", true},
        {"platform/engine/input/InputSystem.cpp", "platform/engine/render/ViewScale.h", false},  // side by side
        {"platform/engine/physics/PhysicsWorld.cpp", "platform/engine/audio/AudioSystem.h", false},
        {"platform/engine/runtime/Engine.cpp", "platform/engine/data/Registry.h", true},
        {"platform/engine/Loose.cpp", "platform/engine/base/Log.h", false},  // outside every floor
        {"platform/engine/base/Log.cpp", "platform/engine/Loose.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayInclude(c.from, c.to), c.allowed) << c.from << " including " << c.to;
}

// The wrong-way includes of a small source tree written to a temporary folder: (path under
// src/, text) for each file.
std::vector<Violation> wrongWayIncludesOf(const std::vector<std::pair<std::string, std::string>>& tree, size_t& filesRead) {
    const fs::path dir = fs::temp_directory_path() / ("dune-layering-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const auto& [rel, text] : tree) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    auto found = wrongWayIncludes(dir, filesRead);
    fs::remove_all(dir);
    return found;
}

TEST(Layering, FindsRelativeAndAngleBracketIncludesAcrossLayers) {
    size_t files = 0;
    auto found = wrongWayIncludesOf({{"course/LevelTable.h", "#pragma once\n"},
                                     {"services/VideoAds.h", "#pragma once\n"},
                                     {"state/Coins.h", "#pragma once\n#include \"state/PrefKeys.h\"\n"},
                                     {"state/PrefKeys.h", "#pragma once\n"},
                                     {"state/Bad.cpp",
                                      "#include \"state/Coins.h\"\n"
                                      "#include \"../course/LevelTable.h\"\n"
                                      "  #  include <services/VideoAds.h>\n"
                                      "#include <string>\n"
                                      "#include \"not/in/the/tree.h\"\n"}},
                                    files);
    EXPECT_EQ(files, 5u);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].where, "state/Bad.cpp:2");
    EXPECT_EQ(found[0].target, "course/LevelTable.h");
    EXPECT_EQ(found[1].where, "state/Bad.cpp:3");
    EXPECT_EQ(found[1].target, "services/VideoAds.h");
}

TEST(Layering, FindsAnEngineIncludeThatRunsUpAFloor) {
    size_t files = 0;
    auto found = wrongWayIncludesOf({{"platform/engine/base/Log.h", "#pragma once\n"},
                                     {"platform/engine/data/Registry.h", "#pragma once\n#include \"../base/Log.h\"\n"},
                                     {"platform/engine/runtime/Engine.h", "#pragma once\n#include \"platform/engine/data/Registry.h\"\n"},
                                     {"platform/engine/object/Component.cpp",
                                      "#include \"platform/engine/base/Log.h\"\n"
                                      "#include \"../data/Registry.h\"\n"
                                      "#include <platform/engine/runtime/Engine.h>\n"}},
                                    files);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].where, "platform/engine/object/Component.cpp:2");
    EXPECT_EQ(found[0].target, "platform/engine/data/Registry.h");
    EXPECT_EQ(found[1].where, "platform/engine/object/Component.cpp:3");
    EXPECT_EQ(found[1].target, "platform/engine/runtime/Engine.h");
}

TEST(Layering, NoSourceIncludesAcrossALayerTheWrongWay) {
    size_t files = 0;
    auto found = wrongWayIncludes(DUNEBOLT_SOURCE_DIR, files);
    EXPECT_GT(files, 100u) << "the sources were not found under " << DUNEBOLT_SOURCE_DIR;
    for (const auto& v : found)
        ADD_FAILURE() << v.where << ": #include " << v.include << " reaches " << v.target
                      << ", a layer (or an engine floor) above or beside it";
}

}  // namespace
