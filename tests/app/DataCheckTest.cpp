// dunebolt --check-data: every scene, and every data file that no scene includes, checked alone.
#include <gtest/gtest.h>

#include <sstream>

#include "app/DataCheck.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

struct CheckRun {
    int code;
    std::string out;
};

// Runs the check on a temporary data directory and keeps its exit code and its report together, so
// a failed expectation can print the whole report.
CheckRun check(const test::TempDir& data) {
    AppOptions options;
    options.dataDir = data.path().string();
    std::ostringstream out;
    int code = checkSceneData(options, out);
    return {code, out.str()};
}

TEST(DataCheck, ChecksTemplatesThatNoSceneIncludesButNotIncludedFilesAlone) {
    test::TempDir data;
    // An included level refers to the scene's camera, so it only loads inside its scene.
    data.write("scenes/Course.json", R"({"include": ["levels/level01.json"], "objects": [{"name": "Camera", "components": [{"type": "AudioSource", "clip": "click"}]}]})");
    data.write("levels/level01.json", R"({"objects": [{"name": "Level1", "components": [{"type": "Button",
        "onClick": [{"object": "Camera", "command": "AudioSource.Play"}]}]}]})");
    data.write("templates/effects/spark.json", R"({"objects": [{"name": "Spark", "components": [{"type": "ParticleEffect", "burst": 4}]}]})");
    CheckRun ok = check(data);
    EXPECT_EQ(ok.code, 0) << ok.out;
    // The three files are the scene, the level it includes and the template no scene mentions. The
    // included level is counted although it is not loaded alone.
    EXPECT_NE(ok.out.find("1 scenes and 3 files checked, 0 have errors"), std::string::npos) << ok.out;

    // The field name is misspelled here on purpose, and the next file names a clip that must be
    // refused. Each must be reported with its path, object, component and field.
    data.write("templates/effects/smoke.json", R"({"objects": [{"name": "Smoke", "components": [{"type": "ParticleEffect", "burts": 4}]}]})");
    data.write("templates/sounds/horn.json", R"({"objects": [{"name": "Horn", "components": [{"type": "AudioSource", "clip": "honk"}]}]})");
    // The earlier files are still in the directory. Both new errors must appear in one run, so the
    // check may not stop at the first.
    CheckRun bad = check(data);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("check-data: templates/effects/smoke.json: object \"Smoke\": component \"ParticleEffect\": field \"burts\""),
              std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("templates/sounds/horn.json: object \"Horn\": component \"AudioSource\": field \"clip\""), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("level01"), std::string::npos) << "an included file is checked inside its scene: " << bad.out;
    EXPECT_NE(bad.out.find("2 have errors"), std::string::npos) << bad.out;
}

TEST(DataCheck, ShippedDataPassesEveryFile) {
    AppOptions options;
    options.dataDir = DUNEBOLT_TEST_ASSETS;
    std::ostringstream out;
    // The report goes into the failure message, which then names the file and field at fault.
    EXPECT_EQ(checkSceneData(options, out), 0) << out.str();
}

}  // namespace
