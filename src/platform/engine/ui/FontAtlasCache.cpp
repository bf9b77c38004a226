/*
 * Saves a built ImGui font atlas to one file and loads it back into an atlas whose fonts are added
 * but not yet built. store and restore share one field order: header and key, texture size,
 * rectangle places, metrics and raw glyphs per font, pixels, then a checksum over all that
 * precedes it. The key text is hashed into the file name and also kept whole inside the file,
 * which settles a clash of hashes. restore checks the entire file before it replaces texture or
 * glyphs, so a change to the format has to be made on both sides together with kFormat.
 */
#include "platform/engine/ui/FontAtlasCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace dune {
namespace fs = std::filesystem;

namespace {
constexpr uint32_t kMagic = 0x41464244;  // "DBFA"
constexpr uint32_t kFormat = 1;
constexpr uint32_t kMaxSide = 16384;
constexpr uint32_t kMaxGlyphs = 0xFFFF;

uint64_t fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The file's check sum: eight bytes a step (the file is megabytes of texels), any change of a
// byte changes it.
uint64_t checksum(const unsigned char* p, size_t n) {
    // The length seeds the sum, so inputs that differ just by trailing zero bytes start from
    // different values.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copying through memcpy keeps the read valid at any alignment of p.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    // The tail of zero to seven bytes that fills no whole step goes through the bytewise hash: for
    // 20 bytes, the loop takes 16 and the last 4 are hashed here.
    return h ^ fnv1a(p + i, n - i);
}

class Writer {
public:
    template <class T>
    void put(const T& v) { bytes(&v, sizeof v); }
    void bytes(const void* p, size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    }
    std::vector<unsigned char> out;
};

class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), end_(p + n) {}
    template <class T>
    bool get(T& v) { return bytes(&v, sizeof v); }
    bool bytes(void* to, size_t n) {
        // Comparing with the bytes that remain, instead of advancing first, keeps the pointer
        // within the buffer even for a huge n taken from the file. On failure nothing is consumed.
        if (size_t(end_ - p_) < n) return false;
        std::memcpy(to, p_, n);
        p_ += n;
        return true;
    }
    // Returns a pointer into the reader's buffer without copying, so it is valid only while that
    // buffer lives; nullptr when fewer than n bytes remain.
    const unsigned char* take(size_t n) {
        if (size_t(end_ - p_) < n) return nullptr;
        const unsigned char* at = p_;
        p_ += n;
        return at;
    }
    bool done() const { return p_ == end_; }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

// The layout of the UI library's glyphs and rectangles is part of the key: a build against
// another version never reads this one's files.
std::string libraryPart() {
    return "imgui " + std::to_string(IMGUI_VERSION_NUM) + " glyph " + std::to_string(sizeof(ImFontGlyph)) + " wchar " +
           std::to_string(sizeof(ImWchar));
}
}  // namespace

std::string FontAtlasCache::key(const std::string& parts, const std::vector<std::string>& fontFiles) {
    std::string k = libraryPart() + "; " + parts;
    for (const std::string& f : fontFiles) {
        // A font whose size or time cannot be read adds \"?\" instead of failing, so the key
        // changes once the file becomes readable. The second query runs only if the first
        // succeeded, and its own failure lands in the same ec.
        std::error_code ec;
        const auto size = fs::file_size(f, ec);
        const auto stamp = ec ? fs::file_time_type{} : fs::last_write_time(f, ec);
        k += "; " + f + " " + (ec ? std::string("?") : std::to_string(size) + " " + std::to_string(static_cast<long long>(stamp.time_since_epoch().count())));
    }
    return k;
}

fs::path FontAtlasCache::fileFor(const std::string& key) const {
    // The name takes 6 + 16 + 6 characters and the terminator, 29 of the 40 bytes.
    char name[40];
    std::snprintf(name, sizeof name, "fonts-%016llx.atlas", static_cast<unsigned long long>(fnv1a(reinterpret_cast<const unsigned char*>(key.data()), key.size())));
    return folder_ / name;
}

bool FontAtlasCache::store(const std::string& key, const ImFontAtlas& atlas) const {
    if (!atlas.TexPixelsAlpha8 || atlas.TexWidth <= 0 || atlas.TexHeight <= 0) return false;
    // The whole image is built in memory first, so a refusal halfway through the fonts leaves the
    // disk untouched.
    Writer w;
    w.put(kMagic);
    w.put(kFormat);
    w.put(uint32_t(key.size()));
    w.bytes(key.data(), key.size());
    w.put(uint32_t(atlas.TexWidth));
    w.put(uint32_t(atlas.TexHeight));
    w.put(uint32_t(atlas.CustomRects.Size));
    for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
        w.put(r.X);
        w.put(r.Y);
    }
    w.put(uint32_t(atlas.ConfigData.Size));
    for (const ImFontConfig& cfg : atlas.ConfigData) {
        const ImFont* f = cfg.DstFont;
        if (!f || cfg.MergeMode) return false;  // one font per source is all this keeps
        w.put(f->Ascent);
        w.put(f->Descent);
        w.put(int32_t(f->MetricsTotalSurface));
        w.put(uint32_t(f->Glyphs.Size));
        // Glyphs are stored as raw structs, which is why the struct's size and the library version
        // belong to the key.
        w.bytes(f->Glyphs.Data, sizeof(ImFontGlyph) * size_t(f->Glyphs.Size));
    }
    w.bytes(atlas.TexPixelsAlpha8, size_t(atlas.TexWidth) * size_t(atlas.TexHeight));
    // The sum is computed before put appends it, so it covers everything up to but not including
    // itself.
    w.put(checksum(w.out.data(), w.out.size()));

    std::error_code ec;
    // An error here is not checked on its own: without the folder the stream fails to open, and
    // the flush below reports it.
    fs::create_directories(folder_, ec);
    const fs::path file = fileFor(key);
    // The process id keeps two processes that bake at once from writing into the same temporary
    // file. It lies in the same folder as the target, so the rename stays within one file system.
    const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        // The inner block closes the stream before the rename that follows.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.out.data()), std::streamsize(w.out.size()));
        if (!out.flush()) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

bool FontAtlasCache::restore(const std::string& key, ImFontAtlas& atlas) const {
    std::ifstream in(fileFor(key), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    // The file must at least hold its checksum, and may not exceed 16384 * 16384 * 2 = 536870912
    // bytes, which bounds the allocation below.
    if (length < std::streamoff(sizeof(uint64_t)) || length > std::streamoff(kMaxSide) * kMaxSide * 2) return false;
    std::vector<unsigned char> data(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), length)) return false;
    uint64_t sum;
    std::memcpy(&sum, data.data() + data.size() - sizeof sum, sizeof sum);
    if (checksum(data.data(), data.size() - sizeof sum) != sum) return false;
    Reader r(data.data(), data.size() - sizeof sum);

    uint32_t magic = 0, format = 0, keySize = 0, width = 0, height = 0, rects = 0, fonts = 0;
    if (!r.get(magic) || magic != kMagic || !r.get(format) || format != kFormat || !r.get(keySize) || keySize != key.size()) return false;
    const unsigned char* storedKey = r.take(keySize);
    // Equal lengths were checked just before, so this compares the full keys and rejects another
    // key that hashed to the same file name.
    if (!storedKey || std::memcmp(storedKey, key.data(), keySize) != 0) return false;
    if (!r.get(width) || !r.get(height) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;

    // The atlas's own rectangles are registered as a bake registers them; the file says where
    // they were packed.
    ImFontAtlasBuildInit(&atlas);
    // The places are matched to rectangles by index, so the count has to equal what this atlas
    // registered.
    if (!r.get(rects) || rects != uint32_t(atlas.CustomRects.Size)) return false;
    std::vector<std::pair<unsigned short, unsigned short>> places(rects);
    for (auto& p : places)
        if (!r.get(p.first) || !r.get(p.second)) return false;
    if (!r.get(fonts) || fonts != uint32_t(atlas.ConfigData.Size)) return false;
    struct Font {
        float ascent, descent;
        int32_t surface;
        uint32_t glyphs;
        // Points into the file buffer, which outlives this list.
        const unsigned char* data;
    };
    std::vector<Font> read(fonts);
    for (Font& f : read) {
        // The glyph limit is tested before the count is multiplied into a byte size.
        if (!r.get(f.ascent) || !r.get(f.descent) || !r.get(f.surface) || !r.get(f.glyphs) || f.glyphs > kMaxGlyphs) return false;
        if (!(f.data = r.take(sizeof(ImFontGlyph) * size_t(f.glyphs)))) return false;
    }
    const unsigned char* pixels = r.take(size_t(width) * size_t(height));
    // Bytes left over mean that the fields were not read as they were written, so the file is
    // refused.
    if (!pixels || !r.done()) return false;
    for (const ImFontConfig& cfg : atlas.ConfigData)
        if (!cfg.DstFont || cfg.MergeMode) return false;
    // 0xFFFF is ImGui's mark for a rectangle that was not packed, so it skips the bounds test.
    // Otherwise the far edge must stay in the texture: at width 512, a rectangle 20 wide may start
    // at 492 but not at 493.
    for (uint32_t i = 0; i < rects; ++i)
        if ((places[i].first != 0xFFFF && places[i].first + atlas.CustomRects[int(i)].Width > width) ||
            (places[i].second != 0xFFFF && places[i].second + atlas.CustomRects[int(i)].Height > height))
            return false;

    // Everything checked: the atlas takes it over as a bake would have left it.
    atlas.TexID = nullptr;
    // Frees any earlier pixels before the pointer is overwritten.
    atlas.ClearTexData();
    atlas.TexWidth = int(width);
    atlas.TexHeight = int(height);
    atlas.TexUvScale = ImVec2(1.0f / float(width), 1.0f / float(height));
    // The atlas frees its pixels with ImGui's allocator, so they have to come from it too.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(size_t(width) * size_t(height)));
    std::memcpy(atlas.TexPixelsAlpha8, pixels, size_t(width) * size_t(height));
    for (uint32_t i = 0; i < rects; ++i) {
        atlas.CustomRects[int(i)].X = places[i].first;
        atlas.CustomRects[int(i)].Y = places[i].second;
    }
    for (uint32_t i = 0; i < fonts; ++i) {
        ImFontConfig& cfg = atlas.ConfigData[int(i)];
        ImFont* font = cfg.DstFont;
        // Setting up the font clears its old output, so it must precede the filling of the glyphs.
        ImFontAtlasBuildSetupFont(&atlas, font, &cfg, read[i].ascent, read[i].descent);
        font->Glyphs.resize(int(read[i].glyphs));
        if (read[i].glyphs) std::memcpy(font->Glyphs.Data, read[i].data, sizeof(ImFontGlyph) * read[i].glyphs);
        font->MetricsTotalSurface = read[i].surface;
        // Makes the finishing step below rebuild the lookup from character to glyph, which is not
        // stored.
        font->DirtyLookupTables = true;
    }
    // Comes last because it draws into the packed rectangles and derives texture coordinates from
    // their places and TexUvScale.
    ImFontAtlasBuildFinish(&atlas);
    return true;
}

}  // namespace dune
