#pragma once
// The UI's fonts: DejaVu Sans and Sans Bold baked at a few pixel sizes into the current ImGui
// context's atlas (ImGui's built-in font where the files are missing, and in headless runs).
// Baking the files takes a good share of a start-up, so it runs on a worker thread into an
// atlas of its own while the window, the renderer and the first scene get ready; `wait()`
// hands the atlas to the context before the first interface frame needs it. A page has one
// thread: there the bake goes a few fonts a step (bakeStep(), SteppedFontBake), and wait()
// bakes whatever is left. A bake is kept in
// the cache folder and read back by later runs with the same font files (the built-in font's
// too).
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <imgui.h>

namespace dune {

class SteppedFontBake;

class UiFonts {
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // Where baked atlases are kept between runs (empty, the default: every run bakes). Set
    // before the first load.
    static void setCacheFolder(const std::filesystem::path& folder);

    // Loads into the current ImGui context; `withFiles` false uses the built-in font only (at
    // once). With the files the bake starts in the background.
    void load(bool withFiles);
    // Bakes the next few fonts of a bake that goes a step at a time; true once the context's
    // atlas holds them all (at once for a bake of another kind).
    bool bakeStep();
    // Whether a bake that goes a step at a time has steps left.
    bool stepping() const { return stepped_ != nullptr; }
    // Blocks until the bake is done and the context's atlas holds it; at once when it is.
    // Call with no other thread using that ImGui context.
    void wait();
    // The baked font closest above the pixel size (or the largest one). After wait().
    ImFont* pick(float pixels, bool bold) const;
    bool fromFiles() const { return fromFiles_; }

    struct Baked {
        float size;
        bool bold;
        ImFont* font;
    };
    // Adds the game's fonts from these files to `atlas` and builds it: read back from the cache
    // folder when it holds this bake, else baked (and kept there). Any thread, one atlas each.
    static std::vector<Baked> bakeInto(ImFontAtlas& atlas, const std::string& regularFile, const std::string& boldFile,
                                       const std::filesystem::path& cacheFolder);
    // How every font is baked: the pixel sizes (each regular and bold), the rasteriser's
    // settings and the atlas's flags.
    static constexpr float kSizes[] = {18, 30, 48, 80};
    static ImFontConfig fontConfig();
    // The texture is as tall as its glyphs: rounded up to a power of two it would be 2048 rows
    // with some 800 of them empty, each cleared, copied and uploaded at the start all the same.
    static constexpr int kAtlasFlags = ImFontAtlasFlags_NoPowerOfTwoHeight;

private:
    void handOver();

    std::vector<Baked> baked_;
    bool fromFiles_ = false;
    ImGuiContext* context_ = nullptr;  // the context the bake goes to
    ImFontAtlas* pending_ = nullptr;   // built by the worker, owned until wait() hands it over
    std::thread worker_;
    std::unique_ptr<SteppedFontBake> stepped_;
};

}  // namespace dune
