#pragma once
// Where every widget of the active canvases sits on screen this frame. Canvas units have y up
// (anchoredPosition y grows upwards) on the reference resolution; screen rectangles are in
// drawable pixels with y down. An object's localScale scales it and its children about its
// pivot, in drawing and in hit-testing alike.
#include <vector>

#include "platform/engine/base/Types.h"

namespace dune {

class World;
class SceneObject;
class Canvas;
class RectTransform;

struct UiAffine {
    Vec2 offset{0};
    Vec2 scale{1};
    Vec2 apply(Vec2 p) const { return offset + scale * p; }
};

struct UiNode {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;  // null: the object fills its parent
    Canvas* canvas = nullptr;
    Vec2 localMin{0}, localMax{0};  // its rectangle in its own frame (canvas units)
    UiAffine toScreen;
    Vec2 screenMin{0}, screenMax{0};
    Vec2 clipMin{0}, clipMax{0};  // what of the screen it may show on: the screen cut by its ancestors' masks
    float pixelScale = 1;         // screen pixels per canvas unit (vertical), for text sizes
    int parent = -1;              // index of the parent node
    bool contains(Vec2 p) const {
        return p.x >= screenMin.x && p.x <= screenMax.x && p.y >= screenMin.y && p.y <= screenMax.y && p.x >= clipMin.x &&
               p.x <= clipMax.x && p.y >= clipMin.y && p.y <= clipMax.y;
    }
    // The part of it that shows: its rectangle within its clip (empty when min > max).
    Vec2 visibleMin() const { return glm::max(screenMin, clipMin); }
    Vec2 visibleMax() const { return glm::min(screenMax, clipMax); }
    bool shows() const {
        Vec2 a = visibleMin(), b = visibleMax();
        return b.x > a.x && b.y > a.y;
    }
};

class UiLayout {
public:
    // Lays out every active canvas (by sortOrder, then creation order) for a screen size.
    void build(const World& engine, Vec2 screenSize);
    // Draw order: canvases in order, each depth first, parents before children.
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const UiNode* find(const SceneObject* object) const;
    // The topmost node under the point that catches pointers (an image that is a raycast
    // target, or a button, slider or hold target), or null.
    const UiNode* hitTest(Vec2 screenPoint) const;
    Vec2 screenSize() const { return screen_; }

private:
    void add(SceneObject& o, Canvas* canvas, int parent, Vec2 pMin, Vec2 pMax, const UiAffine& parentT, Vec2 clipMin, Vec2 clipMax);
    std::vector<UiNode> nodes_;
    Vec2 screen_{1920, 1080};
};

// Whether pointers stop at this object (drawn and meant to be touched).
bool catchesPointers(const SceneObject& o);

}  // namespace dune
