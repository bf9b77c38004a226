// A crash in the middle of a game action that changes saved progress: the game is ended at
// each point where the store writes (a hook in the store) while the action runs in the real
// scenes through the QA console, and the next start finds the action whole or not at all.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/engine/prefs/PreferenceStore.h"
#include "support/ChildProcess.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

using Keys = std::map<std::string, int>;

// One action to be interrupted, with the saved values expected on either side of it. Both maps
// must hold the same keys, because the keys of `before` decide what is read back and the result is
// compared with either map as a whole.
struct SaveAction {
    const char* name;
    int car;
    int level;
    std::function<void(test::ConsoleSession&)> setup;  // before the crash is armed
    std::function<void(test::ConsoleSession&)> run;    // the action, up to the end of its frame
    Keys before;
    Keys after;
};

// A reply without an "ok" field counts as failure. The callers here drop the result, so a refused
// command shows up only through the saved values compared at the end.
bool ok(test::ConsoleSession& console, const Json& cmd) { return console.reply(cmd).value("ok", false); }

// The values are stored before the scene loads, so the scene starts up with them already in place;
// the two frames let it settle before the action.
void prepare(test::ConsoleSession& console, const Keys& keys, const std::string& scene) {
    for (auto& [key, value] : keys) ok(console, {{"cmd", "prefs.set"}, {"key", key}, {"value", value}});
    ok(console, {{"cmd", "load"}, {"scene", scene}});
    ok(console, {{"cmd", "step"}, {"frames", 2}});
}

// Opens the store again from the profile folder, as the next start would, so only what reached the
// disk is seen. A store that cannot be opened gives -1 for each key, which matches no expected
// value.
Keys read(const std::filesystem::path& profile, const Keys& like) {
    std::string error;
    auto store = PreferenceStore::open(profile, error);
    EXPECT_TRUE(store) << error;
    Keys found;
    for (auto& [key, value] : like) found[key] = store ? store->getInt(key) : -1;
    return found;
}

std::string show(const Keys& keys) {
    std::string out;
    for (auto& [key, value] : keys) out += key + "=" + std::to_string(value) + " ";
    return out;
}

std::vector<SaveAction> actions() {
    std::vector<SaveAction> list;
    const Keys purchase = {{"TotalCoins", 20000}, {"Car3Unlock", 0}};
    list.push_back({"buying car 3", 1, 1, [purchase](test::ConsoleSession& c) { prepare(c, purchase, "SelectCarScene"); }, [](test::ConsoleSession& c) {
                        // Two steps on from car 1 reach car 3, and PLAY then buys it: 20000 coins
                        // become 0 and Car3Unlock goes from 0 to 1.
                        for (int i = 0; i < 2; ++i) ok(c, {{"cmd", "call"}, {"component", "SelectCarManager"}, {"command", "NEXT_CAR"}});
                        ok(c, {{"cmd", "call"}, {"component", "SelectCarManager"}, {"command", "PLAY"}});
                        ok(c, {{"cmd", "step"}}); }, purchase, {{"TotalCoins", 0}, {"Car3Unlock", 1}}});
    const Keys award = {{"TotalCoins", 7000}, {"Level2Complete", 0}};
    list.push_back({"the first-completion award of level 2", 1, 2, [award](test::ConsoleSession& c) { prepare(c, award, "Car1_Level"); }, [](test::ConsoleSession& c) {
                        // Level2Complete is still 0, so the award is due: 7000 coins become 7500.
                        ok(c, {{"cmd", "call"}, {"component", "LevelManager"}, {"command", "NEXTLEVEL"}});
                        ok(c, {{"cmd", "step"}}); }, award, {{"TotalCoins", 7500}, {"Level2Complete", 1}}});
    const Keys finish = {{"TotalCoins", 100}, {"Level2StarValue", 0}, {"Level2Unlock", 0}, {"Level3Unlock", 0}};
    list.push_back({"a three-star finish of level 2", 1, 2, [finish](test::ConsoleSession& c) { prepare(c, finish, "Car1_Level"); }, [](test::ConsoleSession& c) {
                        // The car is put into the finish zone with the clock still at 0.
                        Json zone = c.reply(Json{{"cmd", "object"}, {"component", "LevelCompleted"}});
                        // Driving speed towards the zone lets physics trigger the finish within
                        // the three frames. The stars bring 1000 coins, from 100 to 1100, and
                        // levels 2 and 3 both end up unlocked.
                        ok(c, {{"cmd", "set"}, {"tag", "Player"}, {"position", zone["position"]}, {"velocity", {0, 0, 5}}});
                        ok(c, {{"cmd", "step"}, {"frames", 3}}); }, finish, {{"TotalCoins", 1100}, {"Level2StarValue", 3}, {"Level2Unlock", 1}, {"Level3Unlock", 1}}});
    return list;
}

// Repeats each action in a new profile, killing the child at write 1, then write 2 and so on. The
// first run with fewer writes than killAt finishes by itself, is checked against `after` and ends
// the loop, so the number of writes need not be known beforehand.
TEST(SaveActionCrash, AGameKilledAtAnyWriteOfAnActionRestartsWithTheActionWholeOrAbsent) {
    for (const SaveAction& a : actions()) {
        SCOPED_TRACE(a.name);
        int crashes = 0;
        for (int killAt = 1; killAt < 100; ++killAt) {
            SCOPED_TRACE("killed at write " + std::to_string(killAt));
            test::TempDir dir;
            AppOptions options;
            options.profileDir = (dir / "profile").string();
            options.car = a.car;
            options.level = a.level;
            int status = test::runChild([&] {
                test::ConsoleSession console;
                std::string error;
                // Codes 3 and 4 are neither success nor the expected kill, so the status check
                // below fails on them: 3 for a session that did not open, 4 for a child that
                // outlived its kill point.
                if (!console.open(options, error)) return 3;
                a.setup(console);
                int writes = 0;
                // Installed after setup, so only the action's own writes are counted.
                console.session().engine().prefs().setWriteProbe([&](PreferenceStore::WritePoint) {
                    // _exit skips destructors and exit handlers, so nothing gets a chance to
                    // finish or flush the save.
                    if (++writes == killAt) _exit(test::kKilled);
                });
                a.run(console);
                _exit(writes >= killAt ? 4 : 0);  // no orderly shutdown either way
            });
            ASSERT_TRUE(status == 0 || status == test::kKilled) << "child ended with " << status;
            Keys found = read(dir / "profile", a.before);
            if (status == 0) {
                EXPECT_EQ(found, a.after) << "the action ran to the end of its frame: " << show(found);
                break;
            }
            ++crashes;
            // Holds for a kill at the last write too: with car 3, the coins must not be gone while
            // the car is still locked.
            EXPECT_EQ(found, a.before) << "killed inside the action, which must be absent: " << show(found);
        }
        // For the three-star finish that means at least four kill points, one for each of its four
        // keys.
        EXPECT_GE(crashes, static_cast<int>(a.after.size())) << "every key written is a point to crash at";
    }
}

}  // namespace
