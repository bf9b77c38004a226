#pragma once
// Writes RGBA pixels (top row first) as a PNG file.
#include <string>
#include <vector>

namespace dune {

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error);

}  // namespace dune
