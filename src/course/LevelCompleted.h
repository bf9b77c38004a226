#pragma once
// The finish zone: grades the run by the clock against the target time (one to three stars),
// pays the bonuses, shows the level-complete panel, stores the stars, unlocks the next level,
// reports the level achievements, then rolls the car 10 units on along world z and freezes it.
#include "course/LevelRoots.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/social/SocialPlatform.h"
#include "state/CrossSceneState.h"

namespace dune {

class LevelCompleted : public Component, public LevelRoots, public LevelCompletedState {
public:
    ObjectRef LevelComplete;
    ObjectRef PlayerCar;
    ObjectRef StarFill1Image, StarFill2Image, StarFill3Image;
    ComponentRef<Text> StarBonus;
    int StarBonusValue = 0;
    ComponentRef<Text> OnTimeBonus;
    int OnTimeBonusValue = 0;
    ComponentRef<Text> LevelCompleteBonus;
    int LevelCompleteBonusValue = 0;
    ComponentRef<Text> TotalBonus;
    int TotalBonusValue = 0;
    Vec3 newPos{0};
    ObjectRef cam;

    static constexpr float kRollOutDistance = 10;
    static constexpr float kRollOutSpeed = 5;
    static constexpr float kOneStarMargin = 20;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void update() override;
    void Move();
    void WaitAndActive1(float waitTime);  // reveals the second star
    void WaitAndActive2(float waitTime);  // reveals the third star

    template <class B>
    static void describe(B& b) {
        b.field("LevelComplete", &LevelCompleted::LevelComplete)
            .field("PlayerCar", &LevelCompleted::PlayerCar)
            .field("StarFill1Image", &LevelCompleted::StarFill1Image)
            .field("StarFill2Image", &LevelCompleted::StarFill2Image)
            .field("StarFill3Image", &LevelCompleted::StarFill3Image);
        describeRoots<LevelCompleted>(b);
        b.field("StarBonus", &LevelCompleted::StarBonus)
            .field("StarBonusValue", &LevelCompleted::StarBonusValue)
            .field("OnTimeBonus", &LevelCompleted::OnTimeBonus)
            .field("OnTimeBonusValue", &LevelCompleted::OnTimeBonusValue)
            .field("LevelCompleteBonus", &LevelCompleted::LevelCompleteBonus)
            .field("LevelCompleteBonusValue", &LevelCompleted::LevelCompleteBonusValue)
            .field("TotalBonus", &LevelCompleted::TotalBonus)
            .field("TotalBonusValue", &LevelCompleted::TotalBonusValue)
            .field("newPos", &LevelCompleted::newPos)
            .field("cam", &LevelCompleted::cam);
    }

private:
    void gradeAndPay();
    void unlockAndReport();
    // Set by this zone's own finish: only the car of the scene whose finish started the roll-out is
    // frozen at its end. A roll-out still running when the scene was left carries its flag into the
    // next course, where it must end without freezing that course's car for good.
    bool rollOutStartedHere_ = false;
    SocialCallback easyRideReported_, keenRiderReported_, unstopableReported_, expertRiderReported_, invincileReported_;
};

}  // namespace dune
