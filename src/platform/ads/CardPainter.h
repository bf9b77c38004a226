#pragma once
// Draws the offline advertisement cards over the game with the GUI pass's draw lists, and reads
// the pointer for their buttons. Does nothing outside the GUI pass (without a window the pass
// opens its frame for the card when it draws).
#include <string>

namespace dune {

struct CardRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// The pointer and the two keys the cards answer to, read straight from the devices: while a card
// is up the game's own input handling stands still with the rest of the game. Presses are
// caught as the device events arrive, so a tap or key stroke that goes down and up between two
// frames (a quick tap on a phone, a slow frame) still counts.
struct CardPointer {
    float x = -1, y = -1;
    bool down = false;
    bool released = false;               // went up this frame
    float downX = -1, downY = -1;        // where the press began
    bool escape = false, enter = false;  // went down this frame

    CardPointer() = default;
    CardPointer(const CardPointer&) = delete;  // the device watch holds this address
    CardPointer& operator=(const CardPointer&) = delete;
    ~CardPointer();

    // Seconds after the card comes up during which it answers nothing: a tap or key meant for
    // the game a moment before the card appeared neither skips nor closes it. A press that
    // begins in that time does not count when it is let go later either.
    float guardSeconds = 0;

    // Reads the devices and updates the edges against the previous reading; `now` is real time
    // in seconds. The first reading after reset() only notes what is held, so a key or press
    // that brought the card up does not also answer it.
    void poll(double now = 0);
    void reset();

    // A device event, as it arrives (before the frame reads it).
    void notice(int type, int code, float px, float py);

private:
    struct Latched {
        bool escape = false, enter = false, pressed = false, released = false;
        float pressX = -1, pressY = -1;
    };
    void watchDevices();
    bool primed_ = false, escapeHeld_ = false, enterHeld_ = false, watching_ = false;
    double guardUntil_ = 0;
    Latched latched_;
};

class CardPainter {
public:
    // True when a GUI frame is open and the card can be drawn now.
    static bool available();

    explicit CardPainter(const CardPointer& pointer);
    float width() const { return w_; }
    float height() const { return h_; }
    float unit() const { return unit_; }  // one reference pixel of a 1440 x 1080 area fitted to the screen

    void backdrop(float alpha);
    // The card body with a header band in `accent` (RGB 0..1).
    CardRect card(float w, float h, const float accent[3]);
    void text(const std::string& s, float cx, float y, float size, unsigned rgba, bool centered = true);
    void progress(const CardRect& r, float fraction, const float accent[3]);
    enum class Key {
        None,
        Escape,
        Enter
    };
    // A button; true when it was clicked this frame (or `key` went down).
    bool button(const CardRect& r, const std::string& label, bool primary, const float accent[3], Key key = Key::None);
    // True when the pointer was clicked inside r this frame.
    bool clicked(const CardRect& r) const;

private:
    const CardPointer& pointer_;
    float w_ = 0, h_ = 0, unit_ = 1;
};

}  // namespace dune
