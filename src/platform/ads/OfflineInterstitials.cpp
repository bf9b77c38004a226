/*
 * Simulates interstitials as a small state machine. load() sets a deadline, tick() turns it into
 * Loaded or a failure, show() moves a loaded ad to Showing, and drawCard() paints it and reads its
 * buttons. Callbacks run from tick() and drawCard(), not from inside load() or show(). Each ad
 * keeps a plain pointer to its network for the clock, so the network must outlive any load() call.
 */
#include "platform/ads/OfflineInterstitials.h"

#include <algorithm>

#include <imgui.h>

#include "platform/ads/CardPainter.h"

namespace dune {

namespace {
const float kAccent[3] = {0.20f, 0.55f, 0.95f};
void call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

// Loading again restarts the wait. The deadline counts from the network's last tick: at 5.0 it
// becomes 6.0.
void OfflineInterstitial::load() {
    if (state_ == State::Disposed || state_ == State::Showing) return;
    state_ = State::Loading;
    loadDone_ = network_->now() + OfflineInterstitials::kLoadSeconds;
}

bool OfflineInterstitial::show() {
    if (state_ != State::Loaded) return false;
    state_ = State::Showing;
    // -1 tells the next tick() to record the start time and report the impression.
    shownAt_ = -1;
    return true;
}

// Only marks the ad, leaving live_ alone, so a handler can call this while tick() is walking; the
// cleanup there drops it later.
void OfflineInterstitial::dispose() { state_ = State::Disposed; }

std::shared_ptr<InterstitialAd> OfflineInterstitials::create(const std::string& placement) {
    auto ad = std::make_shared<OfflineInterstitial>(*this, placement);
    live_.push_back(ad);
    return ad;
}

bool OfflineInterstitials::cardUp() const {
    return std::any_of(live_.begin(), live_.end(), [](auto& ad) { return ad->state_ == OfflineInterstitial::State::Showing; });
}

void OfflineInterstitials::close(OfflineInterstitial& ad) {
    // The state changes before the callbacks run, so a handler already sees cardUp() without this
    // ad.
    ad.state_ = OfflineInterstitial::State::Closed;
    InterstitialCallbacks cb = ad.callbacks_;  // a handler may dispose the ad
    call(cb.willClose);
    call(cb.didClose);
}

void OfflineInterstitials::tick(double now, bool headless) {
    // Stored first, so a load() made from a callback is timed from this tick.
    now_ = now;
    // Callbacks may create new interstitials: walk a copy.
    auto ads = live_;
    // Ads created by a callback are not in the copy and get their first turn on the next tick.
    for (auto& ad : ads) {
        using S = OfflineInterstitial::State;
        if (ad->state_ == S::Loading && now >= ad->loadDone_) {
            if (mode_ == AdsMode::On) {
                // Set before didLoad so that the handler can call show() at once; the Showing test
                // below then reports the impression in this same tick.
                ad->state_ = S::Loaded;
                InterstitialCallbacks cb = ad->callbacks_;
                call(cb.didLoad);
            } else {
                // Idle before the callback, so a handler may call load() again; the ad is then
                // Loading and survives the cleanup below.
                ad->state_ = S::Idle;
                InterstitialCallbacks cb = ad->callbacks_;
                if (cb.didFailWithError) cb.didFailWithError(mode_ == AdsMode::Off ? "No fill" : "Internal error (test mode: failures requested)");
            }
        }
        if (ad->state_ == S::Showing) {
            // The headless wait starts here, not at show(): first seen at 10.0, the ad closes on
            // the first tick at or after 13.0.
            if (ad->shownAt_ < 0) {
                ad->shownAt_ = now;
                InterstitialCallbacks cb = ad->callbacks_;
                call(cb.willLogImpression);
            } else if (headless && now - ad->shownAt_ >= kHeadlessCloseSeconds) {
                close(*ad);
            }
        }
    }
    // Keep only the interstitials that still have something to do.
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [](auto& ad) {
                                   using S = OfflineInterstitial::State;
                                   // Loaded ads stay as well, since they are still waiting for
                                   // show().
                                   return ad->state_ == S::Disposed || ad->state_ == S::Closed || ad->state_ == S::Idle;
                               }),
                live_.end());
}

void OfflineInterstitials::drawCard(CardPainter& p) {
    OfflineInterstitial* ad = nullptr;
    for (auto& a : live_)
        if (a->state_ == OfflineInterstitial::State::Showing) ad = a.get();
    if (!ad) return;
    p.backdrop(0.9f);
    CardRect r = p.card(1200, 700, kAccent);
    const float u = p.unit();
    const float cx = r.x + r.w / 2;
    p.text("TEST INTERSTITIAL", cx, r.y + 38 * u, 30, IM_COL32(255, 255, 255, 200));
    p.text("Dunebolt Stunt Pack", cx, r.y + 80 * u, 48, IM_COL32(255, 255, 255, 255));

    // An advert body: three tilted stripes like a ramp, and a call to action.
    ImDrawList* d = ImGui::GetForegroundDrawList();
    const float top = r.y + 200 * u;
    for (int i = 0; i < 3; ++i) {
        // The stripes start 160, 460 and 760 units from the card's left edge and are 270 wide, so
        // the last ends at 1030 of 1200.
        float x0 = r.x + 160 * u + i * 300 * u;
        d->AddQuadFilled(ImVec2(x0, top + 230 * u), ImVec2(x0 + 220 * u, top + 60 * u), ImVec2(x0 + 270 * u, top + 60 * u),
                         ImVec2(x0 + 50 * u, top + 230 * u), IM_COL32(60 + i * 50, 140 + i * 30, 240, 255));
    }
    p.text("New loops, new jumps. Tap to learn more.", cx, top + 270 * u, 32, IM_COL32(255, 255, 255, 210));
    // The body covers 150 to 530 units down the card and the close button starts at 590, so one
    // click cannot hit both.
    CardRect body{r.x, r.y + 150 * u, r.w, 380 * u};
    CardRect closeButton{cx - 160 * u, r.y + r.h - 110 * u, 320 * u, 70 * u};
    if (p.button(closeButton, "Close", true, kAccent, CardPainter::Key::Escape)) {
        close(*ad);
        return;
    }
    // A click is reported but leaves the card up; closing it takes the button or Escape.
    if (p.clicked(body)) {
        InterstitialCallbacks cb = ad->callbacks_;
        call(cb.didClick);
    }
}

}  // namespace dune
