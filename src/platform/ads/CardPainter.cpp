/*
 * Draws card shapes, text and buttons on the foreground draw list, and turns mouse and key input
 * into edges that last one poll. An SDL event watch latches presses as they arrive; poll() merges
 * them with the current device state and empties the latch. The painter only reads the pointer, so
 * a button answers whatever the latest poll() found. Sizes given to card() and text() are scaled
 * by `unit_`, while positions and the rectangles of buttons and bars are already in screen pixels.
 */
#include "platform/ads/CardPainter.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/ui/UiSystem.h"

namespace dune {

namespace {
// `scale` brightens or darkens; each channel is capped, so 0.9 at scale 1.15 gives 1, not 1.035.
ImU32 rgb(const float c[3], float a = 1, float scale = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(1.f, c[0] * scale), std::min(1.f, c[1] * scale), std::min(1.f, c[2] * scale), a));
}
ImDrawList* drawList() { return ImGui::GetForegroundDrawList(); }
}  // namespace

bool CardPainter::available() { return UiSystem::frameForDrawing(); }

namespace {
int SDLCALL watchCardDevices(void* pointer, SDL_Event* e) {
    auto* p = static_cast<CardPointer*>(pointer);
    switch (e->type) {
        case SDL_KEYDOWN:
            // Auto-repeat is dropped so that a held key counts as one press.
            if (!e->key.repeat) p->notice(e->type, e->key.keysym.scancode, 0, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e->button.button == SDL_BUTTON_LEFT) p->notice(e->type, 0, float(e->button.x), float(e->button.y));
            break;
        default: break;
    }
    return 1;
}
bool isEscape(int scancode) { return scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK; }
bool isEnter(int scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER || scancode == SDL_SCANCODE_SPACE;
}
}  // namespace

CardPointer::~CardPointer() {
    if (watching_) SDL_DelEventWatch(watchCardDevices, this);
}

void CardPointer::watchDevices() {
    // reset() leaves the watch in place, so this check keeps a second card from registering it
    // again and getting each event twice.
    if (watching_) return;
    SDL_AddEventWatch(watchCardDevices, this);
    watching_ = true;
}

void CardPointer::notice(int type, int code, float px, float py) {
    if (type == SDL_KEYDOWN) {
        // The OR keeps an Escape already latched when another key follows before the next poll().
        latched_.escape = latched_.escape || isEscape(code);
        latched_.enter = latched_.enter || isEnter(code);
    } else if (type == SDL_MOUSEBUTTONDOWN) {
        latched_.pressed = true;
        // Kept in window units; poll() applies the scale.
        latched_.pressX = px;
        latched_.pressY = py;
    } else if (type == SDL_MOUSEBUTTONUP) {
        latched_.released = true;
    }
}

void CardPointer::reset() {
    // The next poll() then counts as the first one and restarts the guard time.
    primed_ = false;
    latched_ = {};
}

void CardPointer::poll(double now) {
    // Cleared before the early return, so an old edge cannot answer a second time.
    released = false;
    escape = enter = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    watchDevices();
    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool downNow = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    const bool escapeNow = keys[SDL_SCANCODE_ESCAPE] || keys[SDL_SCANCODE_AC_BACK];
    const bool enterNow = keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER] || keys[SDL_SCANCODE_SPACE];
    // The mouse (and a touch, which SDL also reports as the mouse) is in window units; the card
    // is laid out in drawable pixels, more of them on a HiDPI screen or a phone's browser.
    float sx = 1, sy = 1;
    // No window may have mouse focus, so the current GL window is the fallback; with neither, the
    // scale stays 1.
    if (SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GL_GetCurrentWindow()) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            // An 800-unit window with 1600 drawable pixels gives 2, so mouse x 300 becomes 600.
            sx = float(dw) / float(ww);
            sy = float(dh) / float(wh);
        }
    }
    x = float(mx) * sx;
    y = float(my) * sy;
    if (!primed_) {
        // This point lies outside any on-screen rectangle, so clicked() fails when the press is
        // let go.
        downX = downY = -1;  // a press held from before the card does not count
        guardUntil_ = now + guardSeconds;
    } else if (now < guardUntil_) {
        downX = downY = -1;  // nor one that begins while the card is just up
    } else {
        // The latched position comes first because the pointer may have moved, or the button gone
        // up, since the press.
        if (latched_.pressed) {
            downX = latched_.pressX * sx;
            downY = latched_.pressY * sy;
        } else if (downNow && !down) {
            downX = x;
            downY = y;
        }
        // A tap that starts and ends between two polls leaves `down` and `downNow` both false;
        // only the latch reports it.
        released = latched_.released || (down && !downNow);
        escape = latched_.escape || (escapeNow && !escapeHeld_);
        enter = latched_.enter || (enterNow && !enterHeld_);
    }
    // Emptied during the guard time too, so a press caught then cannot fire once the guard ends.
    latched_ = {};
    primed_ = true;
    down = downNow;
    // Recorded even while guarded, so a key held past the end of the guard is not taken for a new
    // press.
    escapeHeld_ = escapeNow;
    enterHeld_ = enterNow;
}

// A 2160 x 1080 display gives min(1, 1.5) = 1; 720 x 1080 gives 0.5, which is also the floor.
CardPainter::CardPainter(const CardPointer& pointer) : pointer_(pointer) {
    ImVec2 size = ImGui::GetIO().DisplaySize;
    w_ = size.x;
    h_ = size.y;
    // Sized as the canvases are: a 1440 x 1080 area always fits, so a card is never wider than
    // a narrow window (a tablet, a window resized square).
    unit_ = std::max(0.5f, std::min(h_ / 1080.0f, w_ / 1440.0f));
}

void CardPainter::backdrop(float alpha) {
    drawList()->AddRectFilled(ImVec2(0, 0), ImVec2(w_, h_), IM_COL32(8, 10, 16, int(alpha * 255)));
}

// Takes reference units and returns pixels: at `unit_` 0.5, an 800 x 600 card comes back as 400 x
// 300, centred.
CardRect CardPainter::card(float w, float h, const float accent[3]) {
    w *= unit_;
    h *= unit_;
    CardRect r{(w_ - w) / 2, (h_ - h) / 2, w, h};
    const float round = 28 * unit_;
    ImDrawList* d = drawList();
    // Soft shadow, body, header band.
    for (int i = 4; i >= 1; --i) {
        // Four translucent layers, 24 down to 6 units wider than the card, overlap so the shadow
        // darkens towards it.
        float g = i * 6 * unit_;
        d->AddRectFilled(ImVec2(r.x - g, r.y - g + 10 * unit_), ImVec2(r.x + r.w + g, r.y + r.h + g + 10 * unit_), IM_COL32(0, 0, 0, 22), round + g);
    }
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(28, 32, 44, 255), round);
    const float band = 150 * unit_;
    // The gradient fill has square corners, so it starts below the rounded part, which the next
    // fill covers.
    d->AddRectFilledMultiColor(ImVec2(r.x, r.y + round), ImVec2(r.x + r.w, r.y + band), rgb(accent, 1, 1.15f), rgb(accent, 1, 1.15f), rgb(accent, 1, 0.7f),
                               rgb(accent, 1, 0.7f));
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + round + 1), rgb(accent, 1, 1.15f), round, ImDrawFlags_RoundCornersTop);
    d->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 40), round, 0, 2 * unit_);
    return r;
}

void CardPainter::text(const std::string& s, float cx, float y, float size, unsigned rgba, bool centered) {
    ImFont* font = ImGui::GetFont();
    const float px = size * unit_;
    ImVec2 extent = font->CalcTextSizeA(px, 1e9f, 0, s.c_str());
    // `cx` is the left edge when `centered` is false.
    float x = centered ? cx - extent.x / 2 : cx;
    drawList()->AddText(font, px, ImVec2(x, y), rgba, s.c_str());
}

void CardPainter::progress(const CardRect& r, float fraction, const float accent[3]) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    ImDrawList* d = drawList();
    const float round = r.h / 2;
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 30), round);
    // The fill is never narrower than the bar is high, to keep its ends round: 2% of a 200 x 20
    // bar draws 20 pixels, not 4.
    if (fraction > 0)
        d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + std::max(r.h, r.w * fraction), r.y + r.h), rgb(accent), round);
}

bool CardPainter::clicked(const CardRect& r) const {
    // Press and release must both fall inside, so sliding onto or off a button does not click it.
    return pointer_.released && r.contains(pointer_.x, pointer_.y) && r.contains(pointer_.downX, pointer_.downY);
}

bool CardPainter::button(const CardRect& r, const std::string& label, bool primary, const float accent[3], Key key) {
    const bool hover = r.contains(pointer_.x, pointer_.y);
    const bool held = hover && pointer_.down;
    ImDrawList* d = drawList();
    const float round = r.h / 2;
    ImU32 fill = primary ? rgb(accent, 1, held ? 0.8f : hover ? 1.15f
                                                              : 1.0f)
                         : IM_COL32(255, 255, 255, held ? 60 : hover ? 45
                                                                     : 28);
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), fill, round);
    ImFont* font = ImGui::GetFont();
    // `r` is already in pixels, so the label follows the button's height without `unit_`.
    const float px = r.h * 0.45f;
    ImVec2 extent = font->CalcTextSizeA(px, 1e9f, 0, label.c_str());
    d->AddText(font, px, ImVec2(r.x + (r.w - extent.x) / 2, r.y + (r.h - extent.y) / 2), IM_COL32(255, 255, 255, 255), label.c_str());
    // A key answers wherever the pointer is, so two buttons sharing one key would both return
    // true.
    const bool keyed = (key == Key::Escape && pointer_.escape) || (key == Key::Enter && pointer_.enter);
    return clicked(r) || keyed;
}

}  // namespace dune
