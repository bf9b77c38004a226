#pragma once
// The UI's fonts: DejaVu Sans and Sans Bold baked at a few pixel sizes into the current ImGui
// context's atlas (ImGui's built-in font where the files are missing, and in headless runs).
#include <vector>

struct ImFont;

namespace dune {

class UiFonts {
public:
    // Loads into the current ImGui context; `withFiles` false uses the built-in font only.
    void load(bool withFiles);
    // The baked font closest above the pixel size (or the largest one).
    ImFont* pick(float pixels, bool bold) const;
    bool fromFiles() const { return fromFiles_; }

private:
    struct Baked {
        float size;
        bool bold;
        ImFont* font;
    };
    std::vector<Baked> baked_;
    bool fromFiles_ = false;
};

}  // namespace dune
