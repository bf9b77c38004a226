// Mutants of the shipped scene data, seeded so that a failure reproduces: each changes one file
// of a copy of the data folder (a value of another type or range, a key dropped or misspelt, a
// list entry doubled or dropped, an include to anywhere (through a link out of the folder too),
// an object nested deeper, the text cut short or a byte flipped).
// Whatever the change, the loader returns, with an error that names a file when it refuses; a
// scene it accepts opens and runs a frame; building objects while a file is read gives the error
// that reading the file whole first gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kMutants = 250;
constexpr unsigned kSeed = 20261224;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    // A value of any type, some of them out of every range the game reads.
    Json anyValue(const std::vector<std::string>& files) {
        switch (pick(14)) {
            case 0: return nullptr;
            case 1: return pick(2) == 1;
            case 2: return pick(2001) - 1000;
            case 3: return 1e39;
            case 4: return -1e308;
            case 5: return 4294967297LL;
            case 6: return -2147483649LL;
            case 7: return std::string(pick(3000), 'x');
            case 8: return "Nowhere/" + std::to_string(pick(10));
            case 9: return Json::array({pick(5), 1e39, "z"});
            case 10: return Json::object({{"name", "Stray"}, {"include", files[pick(static_cast<int>(files.size()))]}});
            case 11: {
                Json deep = 1;
                for (int i = 0, n = 100 + pick(100); i < n; ++i) deep = Json::array({deep});
                return deep;
            }
            case 12: return Json::array();
            default: return 0.000001 * pick(1000000) - 0.5;
        }
    }

    // Every value inside `j`, containers included.
    static void collect(Json& j, std::vector<Json*>& out) {
        out.push_back(&j);
        if (j.is_structured())
            for (auto& v : j) collect(v, out);
    }

    // One change somewhere in the document.
    void mutate(Json& doc, const std::vector<std::string>& files) {
        std::vector<Json*> nodes;
        collect(doc, nodes);
        Json& node = *nodes[pick(static_cast<int>(nodes.size()))];
        const std::vector<std::string> includeTargets = {"/dev/zero", "../../etc/passwd", "levels", "scenes/SelectLevel.json", "nothing.json",
                                                         "outside/level01.json", files[pick(static_cast<int>(files.size()))]};
        switch (pick(8)) {
            case 0:  // a value of another type or range
                node = anyValue(files);
                break;
            case 1:  // a key dropped
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, pick(static_cast<int>(node.size())));
                    node.erase(it);
                }
                break;
            case 2:  // a key misspelt
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, pick(static_cast<int>(node.size())));
                    Json v = *it;
                    std::string key = it.key() + "x";
                    node.erase(it);
                    node[key] = v;
                }
                break;
            case 3:  // a list entry doubled or dropped
                if (node.is_array() && !node.empty()) {
                    size_t i = static_cast<size_t>(pick(static_cast<int>(node.size())));
                    if (chance(50))
                        node.push_back(node[i]);
                    else
                        node.erase(i);
                }
                break;
            case 4:  // an include to anywhere, this file among the places
                if (node.is_object()) node["include"] = includeTargets[pick(static_cast<int>(includeTargets.size()))];
                break;
            case 5:  // a top-level include list
                if (doc.is_object()) doc["include"] = Json::array({includeTargets[pick(static_cast<int>(includeTargets.size()))]});
                break;
            case 6:  // an object nested forty levels deeper
                if (node.is_object() && node.contains("name"))
                    for (int d = 0; d < 40; ++d) node = Json::object({{"name", "Wrap" + std::to_string(d)}, {"children", Json::array({node})}});
                break;
            default:  // a name shared or changed
                if (node.is_object() && node.contains("name")) node["name"] = chance(50) ? Json("Canvas") : anyValue(files);
                break;
        }
    }

    // Text-level damage: cut short, or a byte changed.
    void damage(std::string& text) {
        if (text.empty()) return;
        if (chance(50))
            text.resize(static_cast<size_t>(pick(static_cast<int>(text.size()))));
        else
            text[static_cast<size_t>(pick(static_cast<int>(text.size())))] = static_cast<char>(pick(256));
    }

private:
    std::mt19937 rng_;
};

TEST(SceneDataMutation, NoMutantOfTheShippedDataCrashesTheLoader) {
    registerAllComponents();
    Log::setEchoToStderr(false);
    test::TempDir data;
    fs::copy(DUNEBOLT_TEST_ASSETS, data.path(), fs::copy_options::recursive);
    // A link inside the folder to a copy of the levels outside it, which an include may name.
    test::TempDir away;
    fs::copy(fs::path(DUNEBOLT_TEST_ASSETS) / "levels", away.path(), fs::copy_options::recursive);
    fs::create_directory_symlink(away.path(), data / "outside");
    SceneFiles shipped(data.path());
    const std::vector<std::string> files = shipped.dataFiles();
    ASSERT_FALSE(files.empty());
    const std::vector<std::string> scenes = shipped.sceneNames();

    // Which scenes read which file, to load the ones a mutant touches.
    std::map<std::string, std::vector<std::string>> readers;
    {
        Engine engine;
        for (const std::string& scene : scenes) {
            auto source = std::make_shared<SceneFiles>(data.path());
            engine.setSceneSource(source);
            std::string error;
            ASSERT_TRUE(engine.validateScene(scene, error)) << error;
            for (const std::string& f : source->filesRead()) readers[f].push_back(scene);
        }
    }

    std::map<std::string, Json> parsed;  // each shipped file's document, read once
    Mutator m(kSeed);
    int refused = 0, opened = 0;
    for (int i = 0; i < kMutants; ++i) {
        const std::string file = files[m.pick(static_cast<int>(files.size()))];
        const fs::path path = data / file;
        const std::string original = readText(path);
        std::string text;
        if (m.chance(15)) {
            text = original;
            m.damage(text);
        } else {
            auto known = parsed.find(file);
            if (known == parsed.end()) known = parsed.emplace(file, Json::parse(original)).first;
            Json doc = known->second;
            m.mutate(doc, files);
            text = doc.dump(1);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        SCOPED_TRACE("mutant " + std::to_string(i) + " of " + file + " (seed " + std::to_string(kSeed) + ")");

        // The file alone, and now and then a scene that reads it: the menus open whenever their
        // files change, a course scene (twenty-five files, a whole physics world) once in eight.
        auto source = std::make_shared<SceneFiles>(data.path());
        source->setStreamingFrom(0);  // every file built while read, however small
        Engine engine;
        engine.setPrefs(PreferenceStore::inMemory());
        engine.setSceneSource(std::make_shared<LoneDataFile>(source, file));
        std::string error;
        const bool valid = engine.validateScene(file, error);
        if (!valid) {
            ++refused;
            EXPECT_NE(error.find(".json"), std::string::npos) << "an error names its file: " << error;
        }
        {
            // Built while read or read whole first: the same verdict, the same error.
            auto whole = std::make_shared<SceneFiles>(data.path());
            whole->setStreamingFrom(SIZE_MAX);
            Engine reference;
            reference.setPrefs(PreferenceStore::inMemory());
            reference.setSceneSource(std::make_shared<LoneDataFile>(whole, file));
            std::string referenceError;
            EXPECT_EQ(reference.validateScene(file, referenceError), valid);
            EXPECT_EQ(referenceError, error);
        }
        const std::vector<std::string>& users = readers[file];
        const bool course = users.size() > 2;
        if (!users.empty() && (!course || m.pick(8) == 0)) {
            const std::string& scene = users[static_cast<size_t>(m.pick(static_cast<int>(users.size())))];
            resetCrossSceneState();
            engine.setSceneSource(source);
            LogCapture log;
            if (engine.loadSceneNow(scene)) {
                engine.frame(1.0f / 60);
                ++opened;
            } else {
                EXPECT_TRUE(log.contains(".json")) << "the error line names its file";
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    }
    RecordProperty("refused", refused);
    RecordProperty("opened", opened);
    // The mutants reach both sides: some are refused, some still open.
    EXPECT_GT(refused, kMutants / 10);
    EXPECT_GT(opened, kMutants / 10);
}

}  // namespace
