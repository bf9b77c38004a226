/*
 * Turns actions that went down into clicks on Button components. Both entry points gather
 * ActionButtons from the World and ask pressable(), which judges by the current layout. pressFor()
 * starts from the input state and consumes the action it serves, while pressNow() takes the action
 * by name and consumes nothing.
 */
#include "platform/engine/input/ActionButton.h"

#include <algorithm>

#include "platform/engine/object/World.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

bool ActionButton::pressable(UiSystem* ui) const {
    const SceneObject& o = gameObject();
    const Button* button = o.getComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable || !isActiveAndEnabled()) return false;
    if (!ui) return true;
    const UiLayout& layout = ui->layoutNow(world());
    const UiNode* node = layout.find(&o);
    if (!node) return false;  // not on any shown canvas
    // Only the midpoint is tested, so a button covered at its centre is refused even if its edges
    // are free.
    const UiNode* hit = layout.hitTest((node->screenMin + node->screenMax) * 0.5f);
    // The tap goes to the first button on the hit object or its parents: it must be this one.
    for (const SceneObject* h = hit ? hit->object : nullptr; h; h = h->parent())
        if (h->getComponent<Button>()) return h == &o;
    return false;
}

void ActionButton::pressFor(World& engine, UiSystem* ui) {
    InputState& in = engine.input();
    if (!in.anyDown()) return;  // most frames: nothing to look for
    const auto& order = in.actions();
    // A name missing from the declared order ranks as order.size(), after the declared ones.
    auto rank = [&](const std::string& a) { return std::find(order.begin(), order.end(), a) - order.begin(); };
    std::vector<ActionButton*> candidates;
    for (ActionButton* b : engine.findComponents<ActionButton>(true))
        if (!b->action.empty() && in.getButtonDown(b->action)) candidates.push_back(b);
    if (candidates.empty()) return;
    // Stable, so buttons sharing an action keep the order findComponents() gave them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const ActionButton* a, const ActionButton* b) { return rank(a->action) < rank(b->action); });
    for (ActionButton* b : candidates) {
        if (!b->pressable(ui)) continue;
        // Consumed before the click, so whatever the click runs finds the press already used.
        in.consume(b->action);
        b->gameObject().getComponent<Button>()->click();
        return;
    }
}

bool ActionButton::pressNow(World& engine, UiSystem* ui, std::string_view action) {
    for (ActionButton* b : engine.findComponents<ActionButton>(true)) {
        if (b->action != action || !b->pressable(ui)) continue;
        b->gameObject().getComponent<Button>()->click();
        return true;
    }
    return false;
}

}  // namespace dune
