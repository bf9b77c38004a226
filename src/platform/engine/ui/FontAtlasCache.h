#pragma once
// A baked font atlas kept on disk: the texture, where the atlas's own rectangles (white pixel,
// line textures) sit in it, and each font's metrics and glyphs. Restoring it gives the atlas
// exactly as the bake left it, at the cost of reading one file instead of rasterising every
// glyph again. The file is named by a key the caller builds from everything the bake depends on
// (font files with their size and time stamp, pixel sizes, oversampling, the UI library's
// version); a file that does not match the key, is cut short or is damaged is ignored.
#include <filesystem>
#include <string>
#include <vector>

struct ImFontAtlas;

namespace dune {

class FontAtlasCache {
public:
    explicit FontAtlasCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The key of a bake: `parts` are the settings, `fontFiles` are read for size and time stamp.
    static std::string key(const std::string& parts, const std::vector<std::string>& fontFiles);

    // Fills `atlas` (fonts added, not yet built) from the file of `key`; false, with the atlas
    // untouched, when there is no usable file.
    bool restore(const std::string& key, ImFontAtlas& atlas) const;
    // Writes the built `atlas` under `key` (atomically: a reader sees the old file or the new
    // one). False when the folder cannot be written.
    bool store(const std::string& key, const ImFontAtlas& atlas) const;

    std::filesystem::path fileFor(const std::string& key) const;

private:
    std::filesystem::path folder_;
};

}  // namespace dune
