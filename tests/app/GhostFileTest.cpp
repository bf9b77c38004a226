/*
 * Encodes small made-up ghost runs, writes them to a temporary folder beside things that are not
 * ghosts, and offers each to an engine. Every offer is judged by its result and its message, and
 * the file cases also by whether the store then holds a shared ghost for level 4. Links take the
 * same encoded bytes as text, without a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/GhostFile.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/GameGhosts.h"
#include "support/TempDir.h"

using namespace dune;

namespace {
// The loop includes its upper bound, so there are kSampleRate + 1 samples, with both ends of the
// run counted.
GhostRun run(int level, int car) {
    GhostRun r;
    r.level = level, r.car = car, r.clock = 1, r.finishTime = 1;
    for (int i = 0; i <= GhostRun::kSampleRate; ++i) r.samples.push_back({Vec3(0, 25, i * 0.6f), Quat(1, 0, 0, 0), 0, 0});
    r.tickSamples = {0};
    return r;
}
void write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is offered.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

// A ghost file or link is taken as a friend's ghost of its level, or refused with one message
// that says why; the game plays on either way.
TEST(GhostFile, AGoodGhostIsTakenAndEveryOtherIsRefusedWithOneMessage) {
    test::TempDir dir;
    write(dir / "good.ghost", ghostcodec::encode(run(4, 2)));
    write(dir / "other-game.ghost", {'G', 'I', 'F', '8', '9', 'a'});
    // Encoding accepts car 9; the refusal has to come when the ghost is offered.
    write(dir / "no-such-car.ghost", ghostcodec::encode(run(4, 9)));
    std::filesystem::create_directory(dir / "a-folder");
    // Opening a pipe that has no writer blocks a reader, so a plain open here would hang the test
    // instead of failing it.
    mkfifo((dir / "a-pipe").c_str(), 0600);
    struct Case {
        const char* file;
        bool taken;
        const char* says;
    } cases[] = {
        {"good.ghost", true, "level 4 is ready"},
        {"missing.ghost", false, "there is no file"},
        {"a-folder", false, "is not a file"},
        {"a-pipe", false, "is not a file"},
        {"other-game.ghost", false, "not a ghost"},
        {"no-such-car.ghost", false, "car 9 does not exist"},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case keeps the ghost taken from good.ghost from showing up in
        // the store during later cases.
        Engine engine;
        engine.setPrefs(PreferenceStore::inMemory());
        std::string message;
        EXPECT_EQ(offerGhostFile(engine, (dir / c.file).string(), message), c.taken) << c.file;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.file << ": " << message;
        EXPECT_EQ(gameGhosts(engine).store().shared(4) != nullptr, c.taken) << c.file;
    }
    Engine engine;
    engine.setPrefs(PreferenceStore::inMemory());
    std::string message;
    EXPECT_TRUE(offerGhostLink(engine, ghostcodec::toLinkText(ghostcodec::encode(run(7, 1))), message)) << message;
    // The asterisk is outside the base64 alphabet, so the text cannot be decoded.
    EXPECT_FALSE(offerGhostLink(engine, "not*base64", message));
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
}
