#pragma once
// Where the game keeps what it can make again but would rather not on every start (baked font
// atlases): $XDG_CACHE_HOME/dunebolt, else ~/.cache/dunebolt; empty when neither can be told.
// Nothing there is progress: deleting the folder only costs the next start some time.
#include <filesystem>

namespace dune {

std::filesystem::path cacheFolder();

}  // namespace dune
