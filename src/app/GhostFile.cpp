/*
 * Turns a shared ghost, from a file or from link text, into bytes and hands them to the game's
 * ghosts, which accept or refuse them. Both entries end in take() once they have bytes; a failure
 * before that builds its own message. Whichever way it goes, the message is logged, shown as a
 * toast and left for the caller.
 */
#include "app/GhostFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/ui/Toasts.h"
#include "state/GameGhosts.h"

namespace fs = std::filesystem;

namespace dune {

namespace {
bool take(Engine& engine, const std::vector<uint8_t>& bytes, std::string& message) {
    // acceptShared() supplies the message for both outcomes; the result picks the log level and is
    // passed on.
    const bool taken = gameGhosts(engine).acceptShared(bytes, message);
    if (taken) Log::info("Ghost: " + message);
    else Log::error("Ghost: " + message);
    Toasts::of(engine).show(message);
    return taken;
}
}  // namespace

bool offerGhostFile(Engine& engine, const std::string& path, std::string& message) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // Stays empty while the file is acceptable; the first reason found skips the read and ends in
    // the refusal below.
    std::string why;
    if (ec || !fs::exists(status)) why = "there is no file " + path;
    else if (!fs::is_regular_file(status)) why = path + " is not a file";
    else if (fs::file_size(path, ec) > ghostcodec::kMaxBody) why = path + " is far too long to be a ghost";
    std::vector<uint8_t> bytes;
    if (why.empty()) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) why = path + " cannot be read";
    }
    if (!why.empty()) {
        message = "This ghost cannot be raced: " + why + ".";
        Log::error("Ghost: " + message);
        Toasts::of(engine).show(message);
        return false;
    }
    return take(engine, bytes, message);
}

bool offerGhostLink(Engine& engine, const std::string& text, std::string& message) {
    auto bytes = ghostcodec::fromLinkText(text, ghostcodec::kMaxBody);
    if (!bytes) {
        message = "This ghost cannot be raced: its link is damaged.";
        Log::error("Ghost: " + message);
        Toasts::of(engine).show(message);
        return false;
    }
    return take(engine, *bytes, message);
}

}  // namespace dune
