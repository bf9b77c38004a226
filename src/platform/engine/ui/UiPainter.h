#pragma once
// Draws the laid-out widgets into an ImGui draw list: images (sprites, fills, button tints),
// texts (size, alignment, wrapping) and sliders.
struct ImDrawList;

namespace dune {

class UiLayout;
class UiFonts;
class PointerRouter;
struct UiNode;

class UiPainter {
public:
    // `router` (optional) shows held pedals pressed.
    void paint(ImDrawList& list, const UiLayout& layout, const UiFonts& fonts, const PointerRouter* router = nullptr) const;

private:
    void paintNode(ImDrawList& list, const UiNode& node, const UiFonts& fonts, bool held) const;
};

// ImGui's packed colour from a linear 0..1 colour.
unsigned packColor(float r, float g, float b, float a);

}  // namespace dune
