// A seeded monkey on the QA console over the shipped game: thousands of random commands, clicks
// on whatever is on screen, held pedals, ad results, hand edits of the store and garbage lines,
// across every scene. After each line: the game lives, exactly one reply line came (after any
// events), and the coin balance is never negative and moved only by the game's own amounts
// (finishes, awards and video rewards, car purchases, stopping at the largest int) or by the
// monkey's own hand edit. Counts and the balance are driven to the edges of an int as well.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/data/SceneLoader.h"
#include "state/CrossSceneState.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

constexpr int kActions = 3000;
// A fixed seed makes the random draws repeat, so the action number in a failure trace can be
// reached again with the same build. Adding or reordering a draw changes everything after it.
constexpr unsigned kSeed = 1224;

// What one game action may do to the balance: a finish (one, two or three stars), a first
// completion's award or a watched video, a car bought.
bool gameAmount(long delta) {
    // Only single amounts are listed. A step line may run 20 frames yet counts as one action, so
    // two payments in it, say 1000 + 500, would show up as 1500 and fail the check.
    static const std::set<long> amounts = {100, 200, 1000, 500, -15000, -20000, -25000, -30000};
    return delta == 0 || amounts.count(delta) > 0;
}

class Monkey {
public:
    Monkey(test::ConsoleSession& console, unsigned seed) : console_(console), rng_(seed) {
        scenes_ = SceneFiles(DUNEBOLT_TEST_ASSETS).sceneNames();
        // Each static is stored with its kind, so that next() can make a value of the right type.
        // A class with no registered statics is passed over.
        for (const char* cls : {"SelectCarManager", "SelectLevelManager", "SplashScreenManager", "LevelManager", "GameOver", "LevelCompleted"})
            if (const ClassStatics* s = Registry::global().findStatics(cls))
                for (auto& m : s->members) statics_.push_back({std::string(cls) + "." + m.name, m.kind});
    }

    // Gives 0 to n - 1, so n must be at least 1. pick(8) == 0 is a one in eight chance.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // The list must not be empty. The result refers into the list, so it is valid only as long as
    // the list is.
    template <class T>
    const T& any(const std::vector<T>& v) { return v[static_cast<size_t>(pick(static_cast<int>(v.size())))]; }

    // The next line to send, and the balance the monkey itself writes with it (or -1).
    std::string next(long& handEdit) {
        handEdit = -1;
        Engine& engine = console_.session().engine();
        std::vector<std::string> names;
        for (auto& o : engine.scene().objects())
            if (!o->isDestroyed() && !o->isTemplate()) names.push_back(o->path());
        std::vector<std::pair<std::string, std::string>> commands;  // component type, command
        for (Component* c : engine.liveComponents())
            if (c->type() && !c->object()->isTemplate())
                for (auto& cmd : c->type()->commands) commands.push_back({c->type()->name, cmd.name});
        auto name = [&] { return names.empty() ? std::string("Nothing") : any(names); };

        const int roll = pick(100);
        if (roll < 4) return Json{{"cmd", "load"}, {"scene", pick(8) == 0 ? std::string("Nowhere") : any(scenes_)}}.dump();
        if (roll < 5) return R"({"cmd": "load"})";
        if (roll < 25) {
            static const std::vector<double> dts = {1.0 / 60, 1.0 / 30, 0.1, 0.5, 5};
            return Json{{"cmd", "step"}, {"frames", 1 + pick(20)}, {"dt", any(dts)}}.dump();
        }
        if (roll < 45) return Json{{"cmd", "click"}, {"name", name()}}.dump();
        if (roll < 55 && !commands.empty()) {
            auto [type, command] = any(commands);
            return Json{{"cmd", "call"}, {"component", type}, {"command", command}}.dump();
        }
        if (roll < 60) return Json{{"cmd", "hold"}, {"name", name()}, {"down", pick(2) == 1}}.dump();
        if (roll < 63) return Json{{"cmd", "touch"}, {"name", name()}}.dump();
        if (roll < 66) return Json{{"cmd", "key"}, {"key", pick(2) ? "back" : "Fire1"}}.dump();
        if (roll < 68) return Json{{"cmd", "tilt"}, {"x", (pick(200) - 100) / 50.0}}.dump();
        if (roll < 71) return Json{{"cmd", "object"}, {"name", name()}}.dump();
        if (roll < 74) {  // the car moved somewhere on the course, as a QA script teleports it
            return Json{{"cmd", "set"}, {"tag", "Player"}, {"position", {pick(40) - 20, pick(30), pick(800) - 100}}, {"velocity", {0, 0, pick(40)}}}
                .dump();
        }
        if (roll < 76) return Json{{"cmd", "set"}, {"name", name()}, {"active", pick(2) == 1}}.dump();
        if (roll < 79 && !statics_.empty()) {
            auto [member, kind] = any(statics_);
            // Counts are driven to the edges of an int too, where one more opening or crash would wrap.
            static const std::vector<int> edges = {INT_MAX, INT_MAX - 1, INT_MIN};
            Json value = kind == "bool"  ? Json(pick(2) == 1)
                         : kind == "int" ? Json(pick(6) == 0 ? any(edges) : pick(40) - 3)
                                         : Json((pick(4000) - 100) / 10.0);
            return Json{{"cmd", pick(3) ? "set" : "get"}, {"static", member}, {"value", value}}.dump();
        }
        if (roll < 82) {
            static const std::vector<std::string> results = {"Failed", "Skipped", "Finished"};
            return Json{{"cmd", "ads.result"}, {"result", any(results)}}.dump();
        }
        if (roll < 84)
            return Json{{"cmd", "ads"}, {"ready", {{"rewardedVideo", pick(2) == 1}, {"showVideo", pick(2) == 1}, {"default", pick(2) == 1}}}}.dump();
        if (roll < 86) {
            static const std::vector<std::string> actions = {"loaded", "failed", "impression", "click", "close", "destroyActivity"};
            return Json{{"cmd", "interstitial"}, {"action", any(actions)}, {"error", "no fill"}}.dump();
        }
        if (roll < 87) return Json{{"cmd", "social"}, {"auth", pick(2) == 1}}.dump();
        if (roll < 88) return Json{{"cmd", "focus"}, {"level", pick(22)}}.dump();
        if (roll < 90) {
            if (pick(3) == 0) {
                handEdit = pick(8) == 0 ? INT_MAX : pick(4) * 12000;
                return Json{{"cmd", "prefs.set"}, {"key", "TotalCoins"}, {"value", handEdit}}.dump();
            }
            static const std::vector<std::string> keys = {"Level2Unlock", "Level5Unlock", "Level3Complete", "Car2Unlock", "Car4Unlock", "Level1StarValue"};
            return Json{{"cmd", "prefs.set"}, {"key", any(keys)}, {"value", pick(3)}}.dump();
        }
        if (roll < 92) return Json{{"cmd", "engine"}}.dump();
        return garbage();
    }

private:
    std::string garbage() {
        switch (pick(8)) {
            case 0: {
                // Bytes run from 1 to 255, mostly not valid text. Newlines become spaces, because
                // a newline would split this into two lines and break the count of one reply.
                std::string s(static_cast<size_t>(1 + pick(60)), ' ');
                for (char& c : s) c = static_cast<char>(1 + pick(255));
                for (char& c : s)
                    if (c == '\n') c = ' ';
                return s;
            }
            case 1: return std::string(static_cast<size_t>(1000 + pick(100000)), pick(2) ? '[' : '{');
            case 2: return R"({"cmd": "step", "frames": )";
            case 3: return Json{{"cmd", "set"}, {"static", any(statics_).first}, {"value", pick(2) ? Json(1e39) : Json(-2147483649LL)}}.dump();
            // Both fall outside the accepted step, which is more than 0 and at most 60 seconds.
            case 4: return Json{{"cmd", "step"}, {"dt", pick(2) ? -1.0 : 61.0}}.dump();
            // A known command without its arguments. The temporary list lives until the whole
            // expression ends, so the reference from any() is still good when the Json copies it.
            case 5: return Json{{"cmd", any(std::vector<std::string>{"click", "call", "hold", "object", "get"})}}.dump();
            case 6: return Json{{"cmd", "get"}, {"component", "VehicleController"}, {"field", "nothing"}}.dump();
            default: return R"({"cmd": "fly", "to": "the moon"})";
        }
    }

    test::ConsoleSession& console_;
    std::mt19937 rng_;
    std::vector<std::string> scenes_;
    std::vector<std::pair<std::string, std::string>> statics_;  // "Class.member", kind
};

// Exactly one reply line, the last one; everything before it an event.
void expectOneReply(const std::vector<Json>& lines, const std::string& line) {
    ASSERT_FALSE(lines.empty()) << line.substr(0, 200);
    int replies = 0;
    // Each comparison adds 0 or 1, so this counts the lines that have "ok" and are not events.
    for (auto& l : lines) replies += l.contains("ok") && !l.contains("event");
    EXPECT_EQ(replies, 1) << line.substr(0, 200);
    EXPECT_TRUE(lines.back().contains("ok")) << line.substr(0, 200);
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].contains("event")) << lines[i].dump().substr(0, 200);
}

TEST(ConsoleMonkey, ThousandsOfRandomLinesAcrossEveryScene) {
    test::TempDir profile;
    test::ConsoleSession console;
    AppOptions options;
    options.dataDir = DUNEBOLT_TEST_ASSETS;
    options.profileDir = (profile / "p").string();
    std::string error;
    ASSERT_TRUE(console.open(options, error)) << error;
    resetCrossSceneState();

    Monkey monkey(console, kSeed);
    std::set<std::string> scenesSeen;
    long coins = 0;
    int failures = 0, coinChanges = 0;
    for (int i = 0; i < kActions && !::testing::Test::HasFatalFailure(); ++i) {
        long handEdit = -1;
        const std::string line = monkey.next(handEdit);
        SCOPED_TRACE("action " + std::to_string(i) + " (seed " + std::to_string(kSeed) + "): " + line.substr(0, 160));
        auto lines = console.send(line);
        expectOneReply(lines, line);
        if (!lines.empty() && lines.back().value("ok", false) == false) ++failures;
        scenesSeen.insert(console.session().engine().scene().name());

        Json balance = console.reply(std::string(R"({"cmd": "prefs.get", "key": "TotalCoins"})"));
        ASSERT_TRUE(balance.value("ok", false)) << balance.dump();
        const long now = balance["value"].get<long>();
        EXPECT_GE(now, 0) << "a negative balance";
        const bool handEdited = handEdit >= 0 && lines.back().value("ok", false);
        if (handEdited)
            EXPECT_EQ(now, handEdit);
        else
            EXPECT_TRUE(gameAmount(now - coins) || (now == INT_MAX && now - coins < 1000))
                << "the balance moved by " << now - coins << " (" << coins << " -> " << now << ")";
        coinChanges += now != coins && !handEdited;
        coins = now;
    }
    RecordProperty("scenes", static_cast<int>(scenesSeen.size()));
    RecordProperty("failures", failures);
    RecordProperty("coinChanges", coinChanges);
    EXPECT_GE(scenesSeen.size(), 6u) << "the monkey got around";
}

}  // namespace
