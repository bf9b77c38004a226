#pragma once
// A file's text read as the scene loader reads a data file: its size first, then one read into
// a string of that size. The floors of the loading benchmarks read with it, so that they read no
// slower than the loader does (a stream copied through a string stream costs several times more).
#include <filesystem>
#include <fstream>
#include <string>

namespace benchwork {

inline std::string fileText(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace benchwork
