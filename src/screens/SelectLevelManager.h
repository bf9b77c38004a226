#pragma once
// The level screen: twenty level buttons on a carousel, lock images over the levels not yet
// open, one to three stars under the finished ones. The button the carousel has enlarged to a
// horizontal scale of 1.5 or more is the chosen level and the only one that can be pressed;
// Play opens the chosen car's course. Also Back, a rewarded video, rate-us and share.
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/UiWidgets.h"
#include "services/OwnedVideoAds.h"
#include "state/CrossSceneState.h"

// X(n) for every level. (Lists of X() the formatter would break at random: kept as written.)
// clang-format off
#define DUNE_FOR_EACH_LEVEL(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)
#define DUNE_FOR_EACH_LOCKED_LEVEL(X) \
    X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)
// clang-format on

namespace dune {

class SelectLevelManager : public Component, public SelectLevelState {
public:
    ObjectRef LoadingScree;
#define DUNE_LEVEL_BUTTON(n) ComponentRef<Button> Level##n##_Button;
    DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_BUTTON)
#undef DUNE_LEVEL_BUTTON
#define DUNE_LEVEL_STARS(n) ObjectRef Level##n##Star1Fill, Level##n##Star2Fill, Level##n##Star3Fill;
    DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_STARS)
#undef DUNE_LEVEL_STARS
    TemplateRef MusicVolumeAudioSource;
    TemplateRef SoundFxVolumeAudioSource;
    TemplateRef ButtonClickAudioSource;
#define DUNE_LEVEL_LOCK(n) ObjectRef LockImageLeve##n;
    DUNE_FOR_EACH_LOCKED_LEVEL(DUNE_LEVEL_LOCK)
#undef DUNE_LEVEL_LOCK

    SelectLevelManager();

    static constexpr float kChosenScale = 1.5f;
    static constexpr const char* kTitle = "Dunebolt";
    static constexpr const char* kGarageScene = "SelectCarScene";
    // The course scene of car c (1..5).
    static std::string courseScene(int car) { return "Car" + std::to_string(car) + "_Level"; }

    void awake() override;
    void start() override;
    void update() override;

    // Commands.
#define DUNE_LEVEL_COMMAND(n) \
    void Level##n() { pressLevelButton(); }
    DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_COMMAND)
#undef DUNE_LEVEL_COMMAND
    void PLAY();
    void BACK();
    void COINS_500();
    void RATE_US();
    void SHARE();
    void FACEBOOK();

    Button* levelButton(int n) const;
    SceneObject* starImage(int n, int star) const;  // star 1..3
    SceneObject* lockImage(int n) const;            // levels 2..20
    const std::string& shareSubject() const { return subject; }
    const std::string& shareBody() const { return body; }
    VideoAds& ads() const { return *videoAds; }

    template <class B>
    static void describe(B& b);

private:
    void pressLevelButton();
    void clickSound();
    bool chosenLevelOpen();
    void share();

    std::string subject;
    std::string body;
    OwnedVideoAds videoAds;
};

template <class B>
void SelectLevelManager::describe(B& b) {
    using M = SelectLevelManager;
    b.field("LoadingScree", &M::LoadingScree);
#define DUNE_LEVEL_FIELDS(n)                                  \
    b.field("Level" #n "_Button", &M::Level##n##_Button);     \
    b.field("Level" #n "Star1Fill", &M::Level##n##Star1Fill); \
    b.field("Level" #n "Star2Fill", &M::Level##n##Star2Fill); \
    b.field("Level" #n "Star3Fill", &M::Level##n##Star3Fill); \
    b.command("Level" #n, &M::Level##n);
    DUNE_FOR_EACH_LEVEL(DUNE_LEVEL_FIELDS)
#undef DUNE_LEVEL_FIELDS
#define DUNE_LOCK_FIELD(n) b.field("LockImageLeve" #n, &M::LockImageLeve##n);
    DUNE_FOR_EACH_LOCKED_LEVEL(DUNE_LOCK_FIELD)
#undef DUNE_LOCK_FIELD
    b.field("MusicVolumeAudioSource", &M::MusicVolumeAudioSource)
        .field("SoundFxVolumeAudioSource", &M::SoundFxVolumeAudioSource)
        .field("ButtonClickAudioSource", &M::ButtonClickAudioSource);
    b.command("PLAY", &M::PLAY)
        .command("BACK", &M::BACK)
        .command("COINS_500", &M::COINS_500)
        .command("RATE_US", &M::RATE_US)
        .command("SHARE", &M::SHARE)
        .command("FACEBOOK", &M::FACEBOOK);
}

}  // namespace dune
