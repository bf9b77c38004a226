/*
 * Each frame picks disarm() or arm() from the loader's state and the real time since the panel
 * came up. The list disarmed_ ties the two together: it holds the buttons switched off here, so
 * only those are switched on again. Hiding the panel also arms them.
 */
#include "course/CrashPanelArming.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/UiWidgets.h"
#include "services/InterstitialLoader.h"

namespace dune {

namespace {
void collectButtons(SceneObject& o, std::vector<Button*>& out) {
    for (auto& c : o.components())
        if (auto* b = dynamic_cast<Button*>(c.get())) out.push_back(b);
    for (SceneObject* child : o.children()) collectButtons(*child, out);
}
}  // namespace

void CrashPanelArming::onEnable() {
    shownAt_ = engine().time().realtimeSinceStartup;
    SceneObject* car = engine().findWithTag("Player");
    InterstitialLoader* loader = car ? car->getComponent<InterstitialLoader>() : nullptr;
    loader_ = loader ? handleTo(*loader) : Handle<InterstitialLoader>{};
    // Armed the moment the card has gone, not a frame later: the player's next tap may come in
    // the very next frame.
    if (loader) {
        // The loader keeps this callback, so it captures a handle, not a raw pointer: it does
        // nothing if this component is gone by then.
        loader->onCardGone = [self = handleTo(*this)] {
            if (CrashPanelArming* arming = self.get()) arming->arm();
        };
    }
}

void CrashPanelArming::update() {
    const InterstitialLoader* loader = loader_.get();
    const bool waiting = loader && loader->cardToCome() && engine().time().realtimeSinceStartup - shownAt_ < kLongestWait;
    if (waiting) disarm();
    else arm();
}

void CrashPanelArming::onDisable() { arm(); }

void CrashPanelArming::disarm() {
    if (!disarmed_.empty()) return;
    std::vector<Button*> buttons;
    collectButtons(gameObject(), buttons);
    for (Button* b : buttons) {
        if (!b->interactable) continue;  // unarmed by something else: left to it
        b->interactable = false;
        disarmed_.push_back(handleTo(*b));
    }
}

void CrashPanelArming::arm() {
    for (auto& h : disarmed_)
        if (Button* b = h.get()) b->interactable = true;
    // With the list empty, the arm() calls of later frames change nothing, and a button that other
    // code dims afterwards stays dimmed.
    disarmed_.clear();
}

}  // namespace dune
