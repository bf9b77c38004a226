/*
 * Flattens the tree of canvases into a list of nodes, each with its screen rectangle, clip and
 * scale, and answers look-ups and hit tests from that list. build() starts a root node for each
 * outermost canvas, and add() recurses below it, handing down the parent's rectangle, transform
 * and clip. Parents are appended before their children, so the list read forwards is the draw
 * order and read backwards is topmost first. Pointers that find() and hitTest() return point into
 * the list and last only until the next build().
 */
#include "platform/engine/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/object/World.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/KeepInside.h"
#include "platform/engine/ui/PointerDragTarget.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

// An image that is no raycast target does not end the search: a button beside it on the same
// object still catches.
bool catchesPointers(const SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) {
            if (img->raycastTarget) return true;
        } else if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<PointerHoldTarget*>(c.get()) ||
                   dynamic_cast<PointerDragTarget*>(c.get())) {
            return true;  // a drag target takes a swipe anywhere on it
        }
    }
    return false;
}

void UiLayout::build(const World& engine, Vec2 screenSize) {
    screen_ = screenSize;
    nodes_.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.findComponents<Canvas>(true)) {
        if (!c->enabled()) continue;
        // A canvas under another enabled canvas is reached by that one's recursion; as a root of
        // its own it would be laid out twice.
        bool nested = false;
        for (SceneObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            if (auto* pc = p->getComponent<Canvas>(); pc && pc->enabled()) nested = true;
        if (!nested) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) {
        float s = c->scaleFor(screenSize);
        // Flips y: at scale 2 on a 1080-high screen, canvas y 100 lands at 1080 - 200 = 880.
        UiAffine root{{0, screenSize.y}, {s, -s}};
        Vec2 size = screenSize / s;
        UiNode n;
        n.object = &c->gameObject();
        n.canvas = c;
        n.localMax = size;
        n.toScreen = root;
        n.screenMin = {0, 0};
        n.screenMax = screenSize;
        n.clipMin = {0, 0};
        n.clipMax = screenSize;
        n.pixelScale = s;
        nodes_.push_back(n);
        int index = static_cast<int>(nodes_.size()) - 1;
        for (SceneObject* ch : c->gameObject().children())
            if (ch->activeInHierarchy()) add(*ch, c, index, {0, 0}, size, root, {0, 0}, screenSize);
    }
}

void UiLayout::add(SceneObject& o, Canvas* canvas, int parent, Vec2 pMin, Vec2 pMax, const UiAffine& parentT, Vec2 clipMin, Vec2 clipMax) {
    UiNode n;
    n.object = &o;
    n.canvas = canvas;
    n.parent = parent;
    n.rect = o.getComponent<RectTransform>();
    Vec2 pivotPos;
    if (n.rect) {
        const RectTransform& r = *n.rect;
        // Per axis, in a parent spanning 0..100: anchors 0 and 1 with sizeDelta -20 and pivot 0.5
        // give 10..90; both anchors 0.5 with sizeDelta 20 and anchoredPosition 10 give 50..70.
        Vec2 aMin = pMin + r.anchorMin * (pMax - pMin);
        Vec2 aMax = pMin + r.anchorMax * (pMax - pMin);
        Vec2 size = (aMax - aMin) + r.sizeDelta;
        pivotPos = aMin + (aMax - aMin) * r.pivot + r.anchoredPosition;
        n.localMin = pivotPos - size * r.pivot;
        n.localMax = n.localMin + size;
        if (auto* keep = o.getComponent<KeepInside>(); keep && keep->enabled()) {
            // Slide back inside the parent (centred in it when it is too small to hold it).
            Vec2 lo = pMin + keep->margin, hi = pMax - keep->margin;
            Vec2 shift(0);
            for (int i = 0; i < 2; ++i) {
                if (n.localMax[i] - n.localMin[i] > hi[i] - lo[i]) shift[i] = (lo[i] + hi[i] - n.localMin[i] - n.localMax[i]) * 0.5f;
                else if (n.localMin[i] < lo[i]) shift[i] = lo[i] - n.localMin[i];
                else if (n.localMax[i] > hi[i]) shift[i] = hi[i] - n.localMax[i];
            }
            n.localMin += shift;
            n.localMax += shift;
            pivotPos += shift;
        }
    } else {
        n.localMin = pMin;
        n.localMax = pMax;
        pivotPos = (pMin + pMax) * 0.5f;
    }
    // Scale about the pivot: screen = parentT(pivot + s * (p - pivot)).
    Vec2 s(o.localScale().x, o.localScale().y);
    n.toScreen.scale = parentT.scale * s;
    // Keeps the pivot where the parent's transform puts it: with an identity parent, pivot 50 and
    // scale 2, the offset is -50, so 50 stays and 60 goes to 70.
    n.toScreen.offset = parentT.apply(pivotPos) - n.toScreen.scale * pivotPos;
    // The root's negative y scale swaps top and bottom, so the corners are sorted again.
    Vec2 a = n.toScreen.apply(n.localMin), b = n.toScreen.apply(n.localMax);
    n.screenMin = glm::min(a, b);
    n.screenMax = glm::max(a, b);
    n.pixelScale = std::abs(n.toScreen.scale.y);
    // The node keeps the clip it was given; its own mask narrows only what its children receive.
    n.clipMin = clipMin;
    n.clipMax = clipMax;
    if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled()) {
        clipMin = glm::max(clipMin, n.screenMin);
        clipMax = glm::min(clipMax, n.screenMax);
    }
    nodes_.push_back(n);
    // An index, not a pointer: the children's push_back may move the nodes.
    int index = static_cast<int>(nodes_.size()) - 1;
    Vec2 myMin = n.localMin, myMax = n.localMax;
    UiAffine myT = n.toScreen;
    for (SceneObject* ch : o.children())
        if (ch->activeInHierarchy()) add(*ch, canvas, index, myMin, myMax, myT, clipMin, clipMax);
}

const UiNode* UiLayout::find(const SceneObject* object) const {
    for (auto& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

const UiNode* UiLayout::hitTest(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (it->parent < 0) continue;  // the canvas itself is not a target
        if (it->contains(p) && catchesPointers(*it->object)) return &*it;
    }
    return nullptr;
}

}  // namespace dune
