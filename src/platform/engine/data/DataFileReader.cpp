#include "platform/engine/data/DataFileReader.h"

#include <fstream>

namespace dune {
namespace fs = std::filesystem;

DataFileReader::DataFileReader(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    realRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) realRoot_ = root_.lexically_normal();
}

fs::path DataFileReader::realPath(const fs::path& file, std::error_code& ec) const {
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") return fs::canonical(file, ec);
    const fs::path folder = file.parent_path();
    auto known = realFolders_.find(folder.native());
    if (known == realFolders_.end()) {
        fs::path real = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
        if (ec) return {};
        known = realFolders_.emplace(folder.native(), std::move(real)).first;
    }
    const fs::file_status own = fs::symlink_status(file, ec);
    if (ec) return {};
    if (fs::is_symlink(own)) return fs::canonical(file, ec);
    if (!fs::exists(own)) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    return known->second / name;
}

fs::path DataFileReader::checkInside(const fs::path& file, const std::string& what) const {
    std::error_code ec;
    const fs::path real = realPath(file, ec);
    if (ec) throw DataFileError(what + " cannot be read (" + ec.message() + ")");
    const fs::path rel = real.lexically_relative(realRoot_);
    if (rel.empty() || *rel.begin() == "..")
        throw DataFileError(what + " lies outside the data folder (it leads to " + real.string() + ")");
    return real;
}

std::string DataFileReader::label(const fs::path& file) const {
    fs::path r = file.lexically_relative(root_);
    return r.empty() || *r.begin() == ".." ? file.string() : r.generic_string();
}

fs::path DataFileReader::resolve(const std::string& name, const std::string& from) const {
    const std::string what = from + ": included file \"" + name + "\"";
    if (name.empty()) throw DataFileError(from + ": an include names no file");
    if (name.find('\0') != std::string::npos) throw DataFileError(what + " holds a NUL character");
    fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        throw DataFileError(what + ": includes name files inside the data folder, relative to it, not absolute paths");
    fs::path normal = rel.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") throw DataFileError(what + " lies outside the data folder");
    fs::path file = root_ / normal;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) throw DataFileError(what + " not found under " + root_.string());
    if (fs::is_directory(status)) throw DataFileError(what + " is a folder, not a file");
    if (!fs::is_regular_file(status)) throw DataFileError(what + " is not a regular file");
    checkInside(file, what);
    return file;
}

std::string DataFileReader::read(const fs::path& file) const {
    const std::string name = label(file);
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) throw DataFileError(name + ": not found");
    if (fs::is_directory(status)) throw DataFileError(name + ": is a folder, not a file");
    if (!fs::is_regular_file(status)) throw DataFileError(name + ": is not a regular file");
    const fs::path real = checkInside(file, name + ":");
    std::uintmax_t size = fs::file_size(real, ec);
    if (ec) throw DataFileError(name + ": cannot be read (" + ec.message() + ")");
    if (size > kMaxFileBytes)
        throw DataFileError(name + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes >> 20) +
                            " MiB a data file may hold");
    std::ifstream in(real, std::ios::binary);
    if (!in) throw DataFileError(name + ": cannot be read");
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size) || in.bad()) throw DataFileError(name + ": cannot be read (it changed while read)");
    return text;
}

}  // namespace dune
