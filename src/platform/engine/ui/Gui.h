#pragma once
// The immediate-mode GUI pass for components' onGUI: draws over the canvases this frame.
// Rectangles are screen pixels, origin top left, as (x, y, width, height). Outside the GUI
// pass (or without a UI system) these do nothing. Dear ImGui's own calls work there too.
#include <string>

#include "platform/engine/base/Types.h"

namespace dune::gui {

// A text label left-aligned in the rectangle, vertically centred; size 0: the rectangle's height
// up to 22 pixels.
void label(const Vec4& rect, const std::string& text, float size = 0, const Color& color = {1, 1, 1, 1});
void box(const Vec4& rect, const Color& color, float rounding = 0);
// A push button; true on the frame the mouse is released over it.
bool button(const Vec4& rect, const std::string& text);
// Whether a GUI pass is open now.
bool active();

}  // namespace dune::gui
