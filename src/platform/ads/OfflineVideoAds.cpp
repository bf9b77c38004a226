/*
 * Simulates video ads as a queue of timed cards, of which only the front one runs. begin() queues
 * a show and restarts the placement's load timer, tick() starts the front card's clock and
 * delivers postponed failures, and drawCard() paints the card and ends it from its buttons.
 * Results of played or skipped videos go out through end(), which uncovers the next card. All
 * times come from the value last passed to tick().
 */
#include "platform/ads/OfflineVideoAds.h"

#include <cmath>

#include <imgui.h>

#include "platform/ads/CardPainter.h"

namespace dune {

namespace {
const float kAccent[3] = {0.96f, 0.55f, 0.13f};
}

OfflineVideoAds::OfflineVideoAds(AdsMode mode) : mode_(mode) {
    // now_ is still 0 here, so these placements become ready once tick() passes in 1.5 or more.
    for (const char* p : {placements::kDefault, placements::kRewardedVideo, placements::kShowVideo}) reload(p);
}

double OfflineVideoAds::videoSeconds(const std::string& placement) {
    if (placement == placements::kShowVideo) return 5;
    if (placement == placements::kRewardedVideo) return 10;
    return 8;
}

void OfflineVideoAds::reload(const std::string& placement) { readyAt_[placement] = now_ + kLoadSeconds; }

bool OfflineVideoAds::isReady(const std::string& placement) const {
    // Fail mode is not excluded: videos still become ready there, so the game gets as far as
    // showing one and receives the failure.
    if (mode_ == AdsMode::Off) return false;
    auto it = readyAt_.find(placement);
    return it != readyAt_.end() && now_ >= it->second;
}

void OfflineVideoAds::begin(const std::string& placement, ShowOptions options) {
    if (mode_ == AdsMode::Fail) {
        // Held for the next tick(), so the callback does not run inside the caller's show().
        failures_.push_back(std::move(options));
        return;
    }
    reload(placement);  // the next video of the placement starts loading
    // -1 means the clock has not started. A card queued behind another uses up none of its time
    // while waiting.
    cards_.push_back({placement, std::move(options), -1});
}

// Needs a card in the queue. The card is removed before its callback runs, so the handler may show
// another video; references to the old front card are invalid afterwards.
void OfflineVideoAds::end(ShowResult result) {
    Card card = std::move(cards_.front());
    cards_.pop_front();
    if (card.options.resultCallback) card.options.resultCallback(result);
}

void OfflineVideoAds::tick(double now, bool headless) {
    now_ = now;
    while (!failures_.empty()) {
        // Taken off the queue before the call, because the callback may show again and add to it.
        ShowOptions options = std::move(failures_.front());
        failures_.pop_front();
        if (options.resultCallback) options.resultCallback(ShowResult::Failed);
    }
    if (cards_.empty()) return;
    Card& card = cards_.front();
    if (card.started < 0) card.started = now;
    // A 10 second video first ticked at 20.0 finishes on the first tick at or after 30.0.
    if (headless && now - card.started >= videoSeconds(card.placement)) end(ShowResult::Finished);
}

void OfflineVideoAds::drawCard(CardPainter& p) {
    if (cards_.empty()) return;
    Card& card = cards_.front();
    const double length = videoSeconds(card.placement);
    // A card can be drawn before its first tick; it then counts as just started.
    const double elapsed = card.started < 0 ? 0 : now_ - card.started;
    const bool over = elapsed >= length;
    const bool rewarded = card.placement != placements::kDefault;

    p.backdrop(0.88f);
    CardRect r = p.card(1100, 640, kAccent);
    const float u = p.unit();
    const float cx = r.x + r.w / 2;
    p.text("TEST VIDEO", cx, r.y + 38 * u, 30, IM_COL32(255, 255, 255, 200));
    p.text(rewarded ? "Watch to the end for your reward" : "A word from our sponsors", cx, r.y + 80 * u, 44, IM_COL32(255, 255, 255, 255));

    // The "video": a slowly turning ring of dots with the countdown in the middle.
    ImDrawList* d = ImGui::GetForegroundDrawList();
    const ImVec2 centre(cx, r.y + 320 * u);
    const float radius = 95 * u;
    for (int i = 0; i < 12; ++i) {
        // Twelve dots 30 degrees apart, turning 1.6 radians a second, or one round in about 3.9
        // seconds.
        float a = float(i) / 12 * 6.2831853f + float(elapsed) * 1.6f;
        float fade = 0.25f + 0.75f * float(i) / 11;
        d->AddCircleFilled(ImVec2(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius), 11 * u,
                           IM_COL32(245, 140, 33, int(fade * 255)));
    }
    // Rounded up, so 3.2 seconds into a 10 second video it shows 7, and 1 stays until the end.
    const int remaining = over ? 0 : int(std::ceil(length - elapsed));
    p.text(over ? "Done" : std::to_string(remaining), cx, centre.y - 34 * u, over ? 56 : 72, IM_COL32(255, 255, 255, 255));

    // The fraction passes 1 while the finished card waits for Continue; progress() clamps it.
    p.progress({r.x + 80 * u, r.y + 470 * u, r.w - 160 * u, 14 * u}, float(elapsed / length), kAccent);

    // Enter answers only after the end and Escape only before it. end() destroys `card`, so
    // nothing may use it after either button.
    if (over) {
        p.text(rewarded ? "Reward earned" : "Thanks for watching", cx, r.y + 500 * u, 34, IM_COL32(255, 230, 160, 255));
        if (p.button({cx - 170 * u, r.y + 548 * u, 340 * u, 70 * u}, "Continue", true, kAccent, CardPainter::Key::Enter))
            end(ShowResult::Finished);
    } else {
        p.text("Video ends in " + std::to_string(remaining) + " s", cx, r.y + 500 * u, 30, IM_COL32(255, 255, 255, 170));
        if (p.button({cx - 150 * u, r.y + 548 * u, 300 * u, 64 * u}, rewarded ? "Skip (no reward)" : "Skip", false, kAccent,
                     CardPainter::Key::Escape))
            end(ShowResult::Skipped);
    }
}

}  // namespace dune
