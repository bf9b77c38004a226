// The layers of the game, lowest first:
//   engine -> vehicle -> ghost, ads/social/os -> state -> services -> screens, course -> app
// A file may include its own layer and lower ones only; screens and course sit side by side and
// include neither each other. The build enforces this through per-layer include roots; this test
// reads every source file, so it also catches relative includes ("../course/X.h") and includes
// written with angle brackets, which an include root does not stop.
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

// The layer of a path relative to src/, or nothing for files outside every layer.
std::optional<Layer> layerOf(const std::string& path) {
    static const std::pair<const char*, Layer> kFolders[] = {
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
    for (const auto& [folder, layer] : kFolders)
        if (path.rfind(folder, 0) == 0) return layer;
    return std::nullopt;
}

// Whether a file at `from` may include the file at `to` (both relative to src/).
bool mayInclude(const std::string& from, const std::string& to) {
    auto a = layerOf(from), b = layerOf(to);
    if (!a || !b) return true;
    if (std::string(a->name) == b->name) return true;
    return b->rank < a->rank;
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayInclude(c.from, c.to), c.allowed) << c.from << " including " << c.to;
}

TEST(Layering, FindsRelativeAndAngleBracketIncludesAcrossLayers) {
    const fs::path dir = fs::temp_directory_path() / ("dune-layering-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    };
    write("course/LevelTable.h", "#pragma once\n");
    write("services/VideoAds.h", "#pragma once\n");
    write("state/Coins.h", "#pragma once\n#include \"state/PrefKeys.h\"\n");
    write("state/PrefKeys.h", "#pragma once\n");
    write("state/Bad.cpp",
          "#include \"state/Coins.h\"\n"
          "#include \"../course/LevelTable.h\"\n"
          "  #  include <services/VideoAds.h>\n"
          "#include <string>\n"
          "#include \"not/in/the/tree.h\"\n");
    size_t files = 0;
    auto found = wrongWayIncludes(dir, files);
    fs::remove_all(dir);
    EXPECT_EQ(files, 5u);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].where, "state/Bad.cpp:2");
    EXPECT_EQ(found[0].target, "course/LevelTable.h");
    EXPECT_EQ(found[1].where, "state/Bad.cpp:3");
    EXPECT_EQ(found[1].target, "services/VideoAds.h");
}

TEST(Layering, NoSourceIncludesAcrossALayerTheWrongWay) {
    size_t files = 0;
    auto found = wrongWayIncludes(DUNEBOLT_SOURCE_DIR, files);
    EXPECT_GT(files, 100u) << "the sources were not found under " << DUNEBOLT_SOURCE_DIR;
    for (const auto& v : found)
        ADD_FAILURE() << v.where << ": #include " << v.include << " reaches " << v.target
                      << ", a layer above or beside it";
}

}  // namespace
