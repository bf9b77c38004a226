/*
 * Checks that a whole RGBA frame is present, makes the target folder and hands the pixels to stb,
 * reporting failure through the return value and error.
 */
#include "platform/engine/render/PngWriter.h"

#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace dune {

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error) {
    // Widening to size_t first keeps large dimensions from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "screenshot \"" + path + "\": there is no frame to write yet";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A failure here is left to surface in the write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "screenshot \"" + path + "\": the file could not be written";
        return false;
    }
    return true;
}

}  // namespace dune
