#pragma once
// Keeps the crash panel's buttons from taking a tap while the crash's interstitial is on its way:
// the card comes up a moment after the panel, about when a player reaches for RESTART, and would
// cut that tap short. While the car's InterstitialLoader has a card to come, every button on the
// panel is dimmed and takes no tap or key; once the card has been closed (or the load failed)
// they are armed again. A network that takes longer than kLongestWait to bring its card does not
// hold the panel any longer: the card still guards itself against a tap begun before it.
// Sits on the panel, so it runs while the panel is shown.
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/Handles.h"

namespace dune {

class Button;
class InterstitialLoader;

class CrashPanelArming : public Component {
public:
    static constexpr double kLongestWait = 3.0;  // real seconds from the panel showing

    void onEnable() override;
    void update() override;
    void onDisable() override;
    bool armed() const { return disarmed_.empty(); }

    template <class B>
    static void describe(B&) {}

private:
    void disarm();
    void arm();
    Handle<InterstitialLoader> loader_;
    std::vector<Handle<Button>> disarmed_;  // the buttons this component made unarmed
    double shownAt_ = 0;
};

}  // namespace dune
