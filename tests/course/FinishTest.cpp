// The finish zone: grading, coins, texts, stars, unlocks, achievements and the roll-out.
#include "course/CourseTestKit.h"
#include "course/LevelCompleted.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AchievementResource.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Tests the finish zone by handing a collider to onTriggerEnter, so each entry happens exactly
// when the test wants it. The zone learns the level from whichever of the twenty roots is active.
class Finish : public CourseTest {
protected:
    // Builds and loads a course in which only the given level's root is active; 0 matches none of
    // them. Tests call it repeatedly under the same scene name, so the latest builder has to be
    // the one that is loaded.
    void open(int level) {
        scenes->add("Course", [this, level](Engine& e) {
            for (int n = 1; n <= 20; ++n) {
                root[n] = e.createObject("_Level" + std::to_string(n));
                root[n]->setActive(n == level);
            }
            panel = e.createObject("LevelCompletePanel");
            panel->setActive(false);
            for (int i = 0; i < 3; ++i) {
                star[i] = e.createObject("StarFill" + std::to_string(i + 1), panel);
                star[i]->setActive(false);
            }
            // The order is star, on-time, level-complete and total bonus, as assigned below.
            // texts() and the expected lists keep the same order.
            for (int i = 0; i < 4; ++i) label[i] = e.createObject("Bonus" + std::to_string(i), panel)->addComponent<Text>();
            camera = e.createObject("MainCamera");
            chase = camera->addComponent<ChaseCamera>();
            car = e.createObject("Car");
            car->setTag("Player");
            auto* body = car->addComponent<RigidBody>();
            body->useGravity = false;
            carCollider = car->addComponent<BoxCollider>();
            other = e.createObject("Ball");
            otherCollider = other->addComponent<SphereCollider>();
            SceneObject* zone = e.createObject("FinishZone");
            zone->setPosition({0, -500, 0});  // out of the way: entries are made by hand
            zone->addComponent<BoxCollider>()->isTrigger = true;
            finish = zone->addComponent<LevelCompleted>();
            finish->LevelComplete = panel;
            finish->StarFill1Image = star[0];
            finish->StarFill2Image = star[1];
            finish->StarFill3Image = star[2];
            for (int n = 1; n <= 20; ++n) finish->levelRoot(n) = root[n];
            finish->StarBonus = label[0];
            finish->OnTimeBonus = label[1];
            finish->LevelCompleteBonus = label[2];
            finish->TotalBonus = label[3];
            finish->cam = camera;
        });
        ASSERT_TRUE(engine.loadSceneNow("Course"));
    }
    // Clock and target go into the shared LevelRunState before the entry, because the zone grades
    // by them at that moment. open() has to have run, since it supplies the zone and the car's
    // collider.
    void finishWith(float clock, float target) {
        LevelRunState::TimerClockValue = clock;
        LevelRunState::TrophyValue = target;
        finish->onTriggerEnter(*carCollider);
    }
    std::vector<std::string> texts() const { return {label[0]->text, label[1]->text, label[2]->text, label[3]->text}; }

    SceneObject* root[21] = {};
    SceneObject *panel = nullptr, *star[3] = {}, *camera = nullptr, *car = nullptr, *other = nullptr;
    Text* label[4] = {};
    ChaseCamera* chase = nullptr;
    Collider *carCollider = nullptr, *otherCollider = nullptr;
    LevelCompleted* finish = nullptr;
};

// One grading case: coins is what the finish adds to the saved total, texts are the four labels in
// fixture order, and line is the star count as it is logged.
struct Tier {
    float clock, target;
    int stars, coins;
    std::vector<std::string> texts;
    const char* line;
};

TEST_F(Finish, GradesByClockAgainstTargetAndPaysTheTiersBonus) {
    // With a target of 20, a clock up to and including 20 earns three stars, up to and including
    // 40 two, and anything later one. The rows sit on both sides of each limit.
    const Tier tiers[] = {
        {18, 20, 3, 1000, {"250", "250", "250", "750"}, "3"},
        {20, 20, 3, 1000, {"250", "250", "250", "750"}, "3"},  // T = P
        {21, 20, 2, 200, {"100", "0", "100", "200"}, "2"},
        {40, 20, 2, 200, {"100", "0", "100", "200"}, "2"},  // T = P + 20
        {41, 20, 1, 100, {"50", "0", "50", "100"}, "1"},
    };
    for (const Tier& t : tiers) {
        SCOPED_TRACE("clock " + std::to_string(int(t.clock)));
        // Fresh preferences for each tier, so that coins start again from the 40 set below.
        // Starting above zero shows that the bonus is added to the total and does not replace it:
        // the first tier ends at 1040.
        engine.setPrefs(PreferenceStore::inMemory());
        setPrefs(prefkeys::kTotalCoins, 40);
        open(5);
        // Created after the load, so that the first two captured lines come from the finish and
        // not from building the scene.
        LogCapture lines;
        finishWith(t.clock, t.target);
        EXPECT_EQ(prefs(prefkeys::kTotalCoins), 40 + t.coins);
        EXPECT_EQ(prefs(prefkeys::levelStarValue(5)), t.stars);
        EXPECT_EQ(texts(), t.texts);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(star[0]->activeSelf());
        // Only the first star shows at once; the others follow with time.
        EXPECT_FALSE(star[1]->activeSelf());
        ASSERT_GE(lines.lines().size(), 2u);
        EXPECT_EQ(lines.lines()[0].text, "Collide");
        EXPECT_EQ(lines.lines()[1].text, t.line);
        EXPECT_TRUE(LevelCompletedState::LevelCompleteValue);
    }
}

TEST_F(Finish, StarsAreRevealedAtThreeAndSixTenthsOfASecondAndPausingDelaysThem) {
    open(3);
    finishWith(10, 20);
    step(17, 0.01f);  // 0.17 s
    engine.time().timeScale = 0;
    // Half a second of real time that must not count. If it did, the clock would stand at 0.79
    // seconds after the next 12 frames and both later stars would be showing.
    step(50, 0.01f);
    engine.time().timeScale = 1;
    step(12, 0.01f);  // 0.29 s of game time
    EXPECT_FALSE(star[1]->activeSelf());
    step(2, 0.01f);  // 0.31 s
    EXPECT_TRUE(star[1]->activeSelf());
    EXPECT_FALSE(star[2]->activeSelf());
    // 0.31 and 0.28 make 0.59 seconds, just short of the third star; two more frames give 0.61.
    step(28, 0.01f);  // 0.59 s
    EXPECT_FALSE(star[2]->activeSelf());
    step(2, 0.01f);
    EXPECT_TRUE(star[2]->activeSelf());
}

TEST_F(Finish, TheLatestStarCountReplacesTheBest) {
    setPrefs(prefkeys::levelStarValue(5), 3);
    open(5);
    // 60 against a target of 30 is more than 20 over and earns one star, which overwrites the
    // saved three.
    finishWith(60, 30);
    EXPECT_EQ(prefs(prefkeys::levelStarValue(5)), 1);
}

// unlocked lists each level from 2 to 20 whose unlock value has to be 1, with all others 0.
// achievements is compared in the order of reporting.
struct UnlockCase {
    int level;
    std::vector<int> unlocked;
    std::vector<std::string> achievements;
};

TEST_F(Finish, UnlocksTheNextLevelAndReportsTheLevelAchievements) {
    // From level 2 on, a finish writes the unlock of the level itself as well as the next: level 4
    // gives 4 and 5. Level 1 unlocks only level 2, and level 20 has no next one.
    const UnlockCase cases[] = {
        {1, {2}, {AchievementResource::achievement_easy_ride}},
        {2, {2, 3}, {}},
        {4, {4, 5}, {AchievementResource::achievement_keen_rider}},
        {9, {9, 10}, {AchievementResource::achievement_unstopable}},
        {19, {19, 20}, {}},
        {20, {20}, {AchievementResource::achievement_expert_rider, AchievementResource::achievement_invincile}},
    };
    for (const UnlockCase& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        engine.setPrefs(PreferenceStore::inMemory());
        // Events add up across the cases, so without this the achievements of earlier levels would
        // be counted again.
        events.clear();
        open(k.level);
        finishWith(5, 15);
        for (int n = 2; n <= 20; ++n) {
            bool expected = std::find(k.unlocked.begin(), k.unlocked.end(), n) != k.unlocked.end();
            EXPECT_EQ(prefs(prefkeys::levelUnlock(n)), expected ? 1 : 0) << "Level" << n << "Unlock";
        }
        EXPECT_EQ(prefs("Level1Unlock"), 0);
        EXPECT_EQ(reportedAchievements(), k.achievements);
    }
}

TEST_F(Finish, WithNoLevelShownOnlyTheBonusesApply) {
    // No root is active, so no star value is saved and no achievement is reported, but the bonus
    // for the top tier is still paid.
    open(0);
    finishWith(5, 15);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 1000);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(prefs(prefkeys::levelStarValue(n)), 0);
    EXPECT_TRUE(reportedAchievements().empty());
}

TEST_F(Finish, IgnoresAnythingButThePlayer) {
    open(3);
    // The ball does not carry the "Player" tag, so neither panel, flag nor coins may change.
    finish->onTriggerEnter(*otherCollider);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(LevelCompletedState::LevelCompleteValue);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 0);
}

TEST_F(Finish, RollsTheCarTenUnitsOnAlongZThenFreezesIt) {
    open(3);
    car->setPosition({0, 0, 40});
    finishWith(10, 20);
    // The end point is the car's z at entry plus ten: 40 gives 50.
    EXPECT_FLOAT_EQ(finish->newPos.z, 50);
    step(60, 1.0f / 60);  // one second: 5 units
    EXPECT_NEAR(car->position().z, 45, 0.3f);
    // The camera stops following during the roll-out, so the car drives away from it.
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(LevelCompletedState::LevelCompleteValue);
    // 130 frames in all, about 2.17 seconds, while ten units at five a second take two.
    step(70, 1.0f / 60);
    EXPECT_FALSE(LevelCompletedState::LevelCompleteValue);
    EXPECT_EQ(car->getComponent<RigidBody>()->constraints, kFreezeAll);
    const float z = car->position().z;
    // The car moves in frame-sized steps, so it may stop slightly beyond 50 but not before it.
    EXPECT_GE(z, 50);
    step(30);
    // Another half second without movement shows that the car is held and not merely slow.
    EXPECT_NEAR(car->position().z, z, 0.01f);
}

TEST_F(Finish, ASecondEntryPaysAgainAndMovesTheEndPoint) {
    open(3);
    car->setPosition({0, 0, 40});
    finishWith(10, 20);
    step(30);
    car->setPosition({0, 0, 43});
    // The second entry pays another 1000 and measures again from where the car now is: 43 gives
    // 53, replacing the earlier 50.
    finishWith(10, 20);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 2000);
    EXPECT_FLOAT_EQ(finish->newPos.z, 53);
}

}  // namespace
