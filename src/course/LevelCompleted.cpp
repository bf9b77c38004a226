/*
 * The player's car entering the trigger starts everything: the run is graded and paid and the
 * unlocks are written at once, while the car is rolled on over the following frames. The shared
 * LevelCompleteValue drives that second part: update() calls Move() while it is set, and Move()
 * clears it when the car reaches newPos. PlayerCar has to be found in start() before the trigger
 * can stop or move the car.
 */
#include "course/LevelCompleted.h"

#include <string>

#include "course/CourseHelpers.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AchievementResource.h"
#include "state/Coins.h"
#include "state/PrefKeys.h"

namespace dune {

namespace {
void activate(const ObjectRef& ref) {
    if (SceneObject* o = ref.get()) o->setActive(true);
}
void setText(const ComponentRef<Text>& label, int value) {
    if (Text* t = label.get()) t->text = std::to_string(value);
}
}  // namespace

void LevelCompleted::start() { PlayerCar = ObjectRef(engine().findWithTag("Player")); }

void LevelCompleted::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    Log::debug("Collide");
    activate(LevelComplete);
    LevelCompleteValue = true;
    rollOutStartedHere_ = true;
    SceneObject* car = PlayerCar.get();
    if (car)
        if (auto* controller = car->getComponent<VehicleController>()) controller->setEnabled(false);
    // Fixed once, from where the car stood on entering: a car at z 120 gets a goal of z 130. Only
    // the z of this point is compared later.
    if (car) newPos = car->position() + Vec3(0, 0, kRollOutDistance);
    gradeAndPay();
    unlockAndReport();
}

void LevelCompleted::gradeAndPay() {
    PreferenceStore& prefs = engine().prefs();
    // With a target of 60, a clock of 81 earns one star, 61 to 80 earn two, and 60 or less earns
    // three. Zero stays only when every comparison fails.
    int stars = 0;
    // Each test reads the clock and the target afresh; exactly one tier runs.
    if (LevelRunState::TimerClockValue > LevelRunState::TrophyValue + kOneStarMargin) {
        stars = 1;
        Log::debug("1");
        StarBonusValue = 50;
        OnTimeBonusValue = 0;
        LevelCompleteBonusValue = 50;
        activate(StarFill1Image);
    } else if (LevelRunState::TimerClockValue > LevelRunState::TrophyValue &&
               LevelRunState::TimerClockValue <= LevelRunState::TrophyValue + kOneStarMargin) {
        stars = 2;
        Log::debug("2");
        StarBonusValue = 100;
        OnTimeBonusValue = 0;
        LevelCompleteBonusValue = 100;
        activate(StarFill1Image);
        WaitAndActive1(0.3f);
    } else if (LevelRunState::TimerClockValue <= LevelRunState::TrophyValue) {
        stars = 3;
        Log::debug("3");
        StarBonusValue = 250;
        OnTimeBonusValue = 250;
        LevelCompleteBonusValue = 250;
        activate(StarFill1Image);
        // Both delays count from this moment, not from each other, so the stars appear 0.3 seconds
        // apart.
        WaitAndActive1(0.3f);
        WaitAndActive2(0.6f);
        // Paid on top of the total added below: three stars bring 250 + 750 = 1000 coins, while
        // the panel's total reads 750.
        addCoins(prefs, 250);
    }
    if (stars == 0) return;  // a clock or target that is not a number grades nothing
    // With no active level there is no key to store the stars under, but the bonuses are still
    // shown and paid.
    if (int level = firstActiveLevel()) prefs.setInt(prefkeys::levelStarValue(level), stars);
    TotalBonusValue = StarBonusValue + OnTimeBonusValue + LevelCompleteBonusValue;
    setText(StarBonus, StarBonusValue);
    setText(OnTimeBonus, OnTimeBonusValue);
    setText(LevelCompleteBonus, LevelCompleteBonusValue);
    setText(TotalBonus, TotalBonusValue);
    addCoins(prefs, TotalBonusValue);
}

void LevelCompleted::unlockAndReport() {
    PreferenceStore& prefs = engine().prefs();
    for (int n = 1; n <= kLevels; ++n) {
        if (!levelActive(n)) continue;
        if (n >= 2) prefs.setInt(prefkeys::levelUnlock(n), 1);
        // Finishing level 4 writes the keys of levels 4 and 5; level 1 writes only that of level
        // 2, and level 20, having no successor, only its own.
        if (n <= 19) prefs.setInt(prefkeys::levelUnlock(n + 1), 1);
        if (n == 1) reportAchievement(*this, AchievementResource::achievement_easy_ride, easyRideReported_);
        if (n == 4) reportAchievement(*this, AchievementResource::achievement_keen_rider, keenRiderReported_);
        if (n == 9) reportAchievement(*this, AchievementResource::achievement_unstopable, unstopableReported_);
        if (n == 20) {
            reportAchievement(*this, AchievementResource::achievement_expert_rider, expertRiderReported_);
            reportAchievement(*this, AchievementResource::achievement_invincile, invincileReported_);
        }
    }
}

void LevelCompleted::update() {
    if (LevelCompleteValue) Move();
}

void LevelCompleted::Move() {
    SceneObject* car = PlayerCar.get();
    if (!car) return;
    const float step = engine().time().deltaTime * kRollOutSpeed;
    // The step follows the car's own forward axis at 5 units per second, while the end is judged
    // on world z. A car facing along z needs about 2 seconds for the 10 units; one turned 60
    // degrees away gains z half as fast and travels about 20.
    car->setPosition(car->position() + car->rotation() * Vec3(0, 0, step));
    if (SceneObject* camera = cam.get())
        if (auto* chase = camera->getComponent<ChaseCamera>()) chase->setEnabled(false);
    if (car->position().z >= newPos.z) {
        // Clearing the flag ends the roll-out, since update() then stops calling Move(). It
        // happens whether or not this zone started it; only the freeze depends on that.
        LevelCompleteValue = false;
        if (rollOutStartedHere_)
            if (auto* body = car->getComponent<RigidBody>()) body->setConstraints(kFreezeAll);
    }
}

void LevelCompleted::WaitAndActive1(float waitTime) {
    invoke(waitTime, [this] { activate(StarFill2Image); });
}

void LevelCompleted::WaitAndActive2(float waitTime) {
    invoke(waitTime, [this] { activate(StarFill3Image); });
}

}  // namespace dune
