#pragma once
// The garage: one of five cars at a time with its details, buying a locked car with coins,
// the choice of car for the level screen, the coin balance, the settings and more-coins
// panels, the quit confirmation on the back key, the achievements screen and three
// achievements. Its class-level members (SelectCarState) carry the choices across scenes.
#include <memory>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiWidgets.h"
#include "services/OwnedVideoAds.h"
#include "state/CrossSceneState.h"

namespace dune {

class SelectCarManager : public Component, public SelectCarState {
public:
    ObjectRef MoreCoinsPanel;
    ObjectRef SettingPanel;
    ObjectRef TiltImage, TouchImage;
    ObjectRef ExitPanel;
    ObjectRef Car1, Car2, Car3, Car4, Car5;
    ComponentRef<Text> addCoinText;
    // The balance left by the latest purchase in PLAY. It is not kept current otherwise: the label
    // and the price test read the saved preference.
    int addCoin = 0;
    ObjectRef MasterVolumeSlider, MusicVolumeSlider, SoundFxVolumeSlider;
    TemplateRef MusicVolumeAudioSource, SoundFxVolumeAudioSource;
    TemplateRef ButtonClickAudioSource;
    // Found by start on the SettingPanel object, from which its name differs only in the first
    // letter. It is derived, so describe does not publish it.
    ComponentRef<Animator> settingPanel;
    // True from SETTING until the back key raises the panel again. It has to match what the
    // animation shows, because backKey decides by it.
    bool SettingPanelDownAnimation = false;
    ComponentRef<Animator> moreCoinsPanel;
    // The same rule for the more-coins panel, which PLAY also opens when the balance is too low.
    bool moreCoinsPanelDownAnimation = false;
    ObjectRef Car1Details, Car2Details, Car3Details, Car4Details, Car5Details;
    // There is none for car 1, which is never locked.
    ObjectRef car2UnlockImage, car3UnlockImage, car4UnlockImage, car5UnlockImage;
    ObjectRef privacy_img;
    // Hidden while either panel is down; the back key shows it again when it closes one.
    ObjectRef privacy_btn;

    // Car prices in coins, cars 2 to 5 (car 1 is free).
    static constexpr int kPrices[6] = {0, 0, 15000, 20000, 25000, 30000};
    // The lowest balance that counts, since the test is >=: 10000 qualifies and 9999 does not.
    static constexpr int kCoinedItBalance = 10000;
    // PLAY loads this scene only after setting the car's flag, which the level screen needs.
    static constexpr const char* kLevelScene = "SelectLevel";
    static constexpr const char* kOwnedLabel = "OWNED";
    static Color selectedColor() { return Color::rgba8(58, 255, 51, 255); }
    static Color unselectedColor() { return Color::rgba8(255, 255, 255, 255); }

    void awake() override;
    void start() override;
    void update() override;

    // Commands.
    void PLAY();
    void NEXT_CAR();
    void PREVIOUS_CAR();
    void SETTING();
    void MORE_COINS();
    void VIDEO_AD();
    void FREE_COINS();
    void ACHIVEMENT();
    void EXIT();
    void YES();
    void NO();
    // These four do nothing, because PLAY does the buying. describe still publishes their names,
    // so removing one means removing its entry there as well.
    void Car2Unlock() {}
    void Car3Unlock() {}
    void Car4Unlock() {}
    void Car5Unlock() {}
    void TILT();
    void TOUCH();
    void MORE_GAMES();
    void Privacy_click();
    void privacy_imgg();

    // How many back-key presses close what is open (the panels that are down and the quit
    // question) before the next one asks to quit.
    int openPanels() const;
    // The first of Car1..Car5 active in the hierarchy (1..5), or 0 when none is.
    int shownCar() const;
    VideoAds& ads() const { return *videoAds; }

    // A template, so any builder will do whose field and command calls can be chained.
    template <class B>
    static void describe(B& b);

private:
    // These lookups return a reference to the field itself, not a copy, so it is valid only as
    // long as this component. The car number is not range-checked.
    const ObjectRef& car(int n) const;
    const ObjectRef& details(int n) const;
    const ObjectRef& lockMark(int n) const;  // cars 2..5
    // Takes 1 to 5. Any other number would switch every car and every details panel off, after
    // which shownCar returns 0 and the next and previous commands have no effect.
    void showCar(int n);
    void markOwned(int n);  // cars 2..5
    void clickSound();
    void backKey();
    void readVolumes();
    void reportAchievements();
    static void setImageColor(const ObjectRef& object, const Color& color);

    OwnedVideoAds videoAds;
};

// The names are plain strings, separate from the member names: renaming a member leaves its
// published name as it was, and a new reference or command stays unpublished until it is added
// here.
template <class B>
void SelectCarManager::describe(B& b) {
    using M = SelectCarManager;
    // settingPanel and moreCoinsPanel are left out because start fills them from the panel objects
    // listed here.
    b.field("MoreCoinsPanel", &M::MoreCoinsPanel)
        .field("SettingPanel", &M::SettingPanel)
        .field("TiltImage", &M::TiltImage)
        .field("TouchImage", &M::TouchImage)
        .field("ExitPanel", &M::ExitPanel)
        .field("Car1", &M::Car1)
        .field("Car2", &M::Car2)
        .field("Car3", &M::Car3)
        .field("Car4", &M::Car4)
        .field("Car5", &M::Car5)
        .field("addCoinText", &M::addCoinText)
        .field("addCoin", &M::addCoin)
        .field("MasterVolumeSlider", &M::MasterVolumeSlider)
        .field("MusicVolumeSlider", &M::MusicVolumeSlider)
        .field("SoundFxVolumeSlider", &M::SoundFxVolumeSlider)
        .field("MusicVolumeAudioSource", &M::MusicVolumeAudioSource)
        .field("SoundFxVolumeAudioSource", &M::SoundFxVolumeAudioSource)
        .field("ButtonClickAudioSource", &M::ButtonClickAudioSource)
        .field("SettingPanelDownAnimation", &M::SettingPanelDownAnimation)
        .field("moreCoinsPanelDownAnimation", &M::moreCoinsPanelDownAnimation)
        .field("Car1Details", &M::Car1Details)
        .field("Car2Details", &M::Car2Details)
        .field("Car3Details", &M::Car3Details)
        .field("Car4Details", &M::Car4Details)
        .field("Car5Details", &M::Car5Details)
        .field("car2UnlockImage", &M::car2UnlockImage)
        .field("car3UnlockImage", &M::car3UnlockImage)
        .field("car4UnlockImage", &M::car4UnlockImage)
        .field("car5UnlockImage", &M::car5UnlockImage)
        .field("privacy_img", &M::privacy_img)
        .field("privacy_btn", &M::privacy_btn);
    // Every command takes no arguments and returns nothing, so one that needs a car has to work it
    // out from the scene, as PLAY does.
    b.command("PLAY", &M::PLAY)
        .command("NEXT_CAR", &M::NEXT_CAR)
        .command("PREVIOUS_CAR", &M::PREVIOUS_CAR)
        .command("SETTING", &M::SETTING)
        .command("MORE_COINS", &M::MORE_COINS)
        .command("VIDEO_AD", &M::VIDEO_AD)
        .command("FREE_COINS", &M::FREE_COINS)
        .command("ACHIVEMENT", &M::ACHIVEMENT)
        .command("EXIT", &M::EXIT)
        .command("YES", &M::YES)
        .command("NO", &M::NO)
        .command("Car2Unlock", &M::Car2Unlock)
        .command("Car3Unlock", &M::Car3Unlock)
        .command("Car4Unlock", &M::Car4Unlock)
        .command("Car5Unlock", &M::Car5Unlock)
        .command("TILT", &M::TILT)
        .command("TOUCH", &M::TOUCH)
        .command("MORE_GAMES", &M::MORE_GAMES)
        .command("Privacy_click", &M::Privacy_click)
        .command("privacy_imgg", &M::privacy_imgg);
}

}  // namespace dune
