/*
 * Turns include names and file paths into real paths, refuses those that lead out of the data
 * folder, and reads a file's bytes up to a size limit. resolve() judges a name first as text, then
 * by what stands on disk, and keeps the real path it found. read() opens that kept path, or makes
 * the disk checks itself for a file resolve() has not seen. The two caches are filled from const
 * methods and hold until newLoad() clears them, so a load does not notice links that change
 * meanwhile.
 */
#include "platform/engine/data/DataFileReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace dune {
namespace fs = std::filesystem;

// The real root may name a folder that does not exist yet. When it cannot be worked out, the root
// is only tidied as text; if that leaves it relative, realFolder() takes no short cut.
DataFileReader::DataFileReader(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    realRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) realRoot_ = root_.lexically_normal();
}

// A folder under the data folder whose parts below it are no links is where the data folder's
// real path says; anything else is followed part by part.
fs::path DataFileReader::realFolder(const fs::path& folder, std::error_code& ec) const {
    // With the root "data" and the folder "data/levels" this is "levels". A folder elsewhere gives
    // a path that starts with ".." or is empty, and goes to canonical() below.
    const fs::path below = folder.lexically_relative(root_);
    bool plain = !below.empty() && *below.begin() != ".." && realRoot_.is_absolute();
    fs::path at = root_;
    for (auto part = below.begin(); plain && part != below.end(); ++part) {
        if (*part == "." || part->empty()) continue;
        at /= *part;
        // symlink_status does not follow a link, so a linked folder does not count as a directory
        // here and ends the short cut.
        const fs::file_status st = fs::symlink_status(at, ec);
        if (ec) return {};
        plain = fs::is_directory(st);
    }
    if (plain) return (realRoot_ / below).lexically_normal();
    return fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
}

fs::path DataFileReader::realPath(const fs::path& file, std::error_code& ec) const {
    const fs::path name = file.filename();
    // Such a path has no file name of its own to put after the folder's real path, so the whole
    // path is followed.
    if (name.empty() || name == "." || name == "..") return fs::canonical(file, ec);
    const fs::path folder = file.parent_path();
    auto known = realFolders_.find(folder.native());
    if (known == realFolders_.end()) {
        fs::path real = realFolder(folder, ec);
        if (ec) return {};
        known = realFolders_.emplace(folder.native(), std::move(real)).first;
    }
    const fs::file_status own = fs::symlink_status(file, ec);
    if (ec) return {};
    if (fs::is_symlink(own)) return fs::canonical(file, ec);
    // The name is only appended to the folder's path below, which would succeed for a missing file
    // too, so absence is made an error here.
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
    // Compared part by part: with the real root /srv/data, /srv/data/a.json gives "a.json", while
    // /srv/data2/a.json gives "../data2/a.json" and is refused.
    const fs::path rel = real.lexically_relative(realRoot_);
    if (rel.empty() || *rel.begin() == "..")
        throw DataFileError(what + " lies outside the data folder (it leads to " + real.string() + ")");
    return real;
}

std::string DataFileReader::label(const fs::path& file) const {
    // A file outside the root keeps its full path, since a label made of ".." parts would say
    // little in an error.
    fs::path r = file.lexically_relative(root_);
    return r.empty() || *r.begin() == ".." ? file.string() : r.generic_string();
}

fs::path DataFileReader::resolve(const std::string& name, const std::string& from) const {
    const std::string what = from + ": included file \"" + name + "\"";
    if (name.empty()) throw DataFileError(from + ": an include names no file");
    // The C file functions end a path at the first NUL, so the file opened would not be the one
    // named.
    if (name.find('\0') != std::string::npos) throw DataFileError(what + " holds a NUL character");
    fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        throw DataFileError(what + ": includes name files inside the data folder, relative to it, not absolute paths");
    // "levels/../a.json" becomes "a.json" and passes; a ".." still in front means that the name
    // climbs out of the folder. This judges the text alone, and links are left to checkInside().
    fs::path normal = rel.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") throw DataFileError(what + " lies outside the data folder");
    fs::path file = root_ / normal;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) throw DataFileError(what + " not found under " + root_.string());
    if (fs::is_directory(status)) throw DataFileError(what + " is a folder, not a file");
    if (!fs::is_regular_file(status)) throw DataFileError(what + " is not a regular file");
    // The key is the very path returned, so read() finds the entry only when it is given that path
    // unchanged.
    resolved_[file.native()] = checkInside(file, what);
    return file;
}

std::string DataFileReader::read(const fs::path& file) const {
    const std::string name = label(file);
    fs::path real;
    if (auto known = resolved_.find(file.native()); known != resolved_.end()) {
        real = known->second;  // resolve() checked it in this load
    } else {
        std::error_code ec;
        auto status = fs::status(file, ec);
        if (!fs::exists(status)) throw DataFileError(name + ": not found");
        if (fs::is_directory(status)) throw DataFileError(name + ": is a folder, not a file");
        if (!fs::is_regular_file(status)) throw DataFileError(name + ": is not a regular file");
        real = checkInside(file, name + ":");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(real.c_str(), "rb"), &std::fclose);
    if (!in) throw DataFileError(name + ": cannot be read (" + std::strerror(errno) + ")");
    // What was opened is what is read: a regular file, of the size it has now.
    struct stat opened {};
    if (fstat(fileno(in.get()), &opened) != 0) throw DataFileError(name + ": cannot be read (" + std::strerror(errno) + ")");
    if (!S_ISREG(opened.st_mode)) throw DataFileError(name + ": is not a regular file");
    const auto size = static_cast<std::uintmax_t>(opened.st_size);
    // A file of exactly the limit is still read. The shift turns bytes into MiB: 33554432 >> 20 is
    // 32.
    if (size > kMaxFileBytes)
        throw DataFileError(name + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes >> 20) +
                            " MiB a data file may hold");
    std::string text(static_cast<size_t>(size), '\0');
    // Fewer bytes than fstat reported means that the file shrank or the read failed. An empty file
    // asks for 0 bytes, gets 0 and yields an empty string.
    if (std::fread(text.data(), 1, text.size(), in.get()) != text.size())
        throw DataFileError(name + ": cannot be read (it changed while read)");
    return text;
}

}  // namespace dune
