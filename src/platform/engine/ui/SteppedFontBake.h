#pragma once
// The UI fonts' bake a few fonts a step, for a page that has one thread and gives each step a
// frame of its own: each step bakes one group of UiFonts' sizes into an atlas of its own (the
// small sizes together, the large ones a size or a weight at a time), and the last one puts
// the groups' pictures one under the other in one atlas, every glyph pointing at where its
// picture went. The fonts are the very ones UiFonts::bakeInto() bakes, glyph for glyph.
#include <string>
#include <vector>

#include "platform/engine/ui/UiFonts.h"

struct ImFontAtlas;

namespace dune {

class SteppedFontBake {
public:
    SteppedFontBake(std::string regularFile, std::string boldFile);
    ~SteppedFontBake();
    SteppedFontBake(const SteppedFontBake&) = delete;
    SteppedFontBake& operator=(const SteppedFontBake&) = delete;

    // Bakes the next group (the last step also puts the atlas together); true once done.
    bool step();
    bool done() const { return atlas_ != nullptr; }
    static int steps();
    // Once done: the atlas with every font, built (the caller owns it, an IM_NEW one), and
    // its fonts in UiFonts' order.
    ImFontAtlas* take(std::vector<UiFonts::Baked>& baked);

private:
    void putTogether();

    std::string regular_, bold_;
    std::vector<ImFontAtlas*> groups_;  // baked so far
    std::vector<UiFonts::Baked> baked_;
    ImFontAtlas* atlas_ = nullptr;
};

}  // namespace dune
