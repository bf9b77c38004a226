#include "platform/engine/render/PngWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace dune {

namespace {

// Writes all of `data` to `fd`; false with errno set when the disk refused part of it.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The picture goes to a temporary file beside the target first and takes the target's name only
// once all of it was written: a full disk leaves no cut-off PNG under that name, and an earlier
// picture of that name stays whole.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error) {
    const std::string what = "screenshot \"" + path + "\": ";
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = what + "there is no frame to write yet";
        return false;
    }
    int length = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> png(stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length), std::free);
    if (!png) {
        error = what + "the picture could not be encoded";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = what + "the file could not be created (" + std::strerror(errno) + ")";
        return false;
    }
    ::fchmod(fd, 0644);  // a screenshot is for anyone to look at, as a file made by open() would be
    bool ok = writeAll(fd, png.get(), static_cast<size_t>(length));
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = what + "the file could not be written (" + std::strerror(err) + ")";
    }
    return ok;
}

}  // namespace dune
