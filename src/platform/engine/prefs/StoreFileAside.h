#pragma once
// Setting aside an SQLite store the game cannot use: it is renamed, never deleted, to
// <file>.broken-<time> (with -1, -2, ... when that name is taken), and its companions (-wal,
// -shm, -journal) go with it, so a fresh store at the old name starts from nothing.
#include <filesystem>
#include <string>

namespace dune {

// <file><suffix>: the store's log, shared-memory index or journal.
std::filesystem::path storeCompanion(const std::filesystem::path& file, const char* suffix);
// A name beside the file that no earlier broken store holds.
std::filesystem::path brokenStoreName(const std::filesystem::path& file);
// Moves the file and its companions aside to `aside`; false (with `error`) when the file itself
// could not be moved.
bool moveStoreAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error);

}  // namespace dune
