#pragma once
// Draws the offline advertisement cards over the game with the GUI pass's draw lists, and reads
// the pointer for their buttons. Does nothing when no GUI frame is being built (headless runs).
#include <string>

namespace dune {

struct CardRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class CardPainter {
public:
    // True when a GUI frame is open and the card can be drawn now.
    static bool available();

    CardPainter();
    float width() const { return w_; }
    float height() const { return h_; }
    float unit() const { return unit_; }  // one reference pixel of a 1080-high screen

    void backdrop(float alpha);
    // The card body with a header band in `accent` (RGB 0..1).
    CardRect card(float w, float h, const float accent[3]);
    void text(const std::string& s, float cx, float y, float size, unsigned rgba, bool centered = true);
    void progress(const CardRect& r, float fraction, const float accent[3]);
    // A button; true when it was clicked this frame (or `key` was pressed).
    bool button(const CardRect& r, const std::string& label, bool primary, const float accent[3], int key = -1);
    // True when the pointer was clicked inside r this frame.
    bool clicked(const CardRect& r) const;

private:
    float w_ = 0, h_ = 0, unit_ = 1;
};

}  // namespace dune
