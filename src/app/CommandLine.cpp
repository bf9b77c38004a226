/*
 * Declares the options on a CLI11 parser bound to the fields of AppOptions, so parsing itself
 * fills the struct and an option left out keeps the default it had. What CLI11 cannot convert by
 * itself goes through two helpers, which answer with an error text, or an empty string when the
 * value is good. Refusals, help and version leave by one catch that turns them into an exit code;
 * otherwise the result is -1 and the caller goes on to build the game from the options.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>

namespace dune {
namespace {

// "1280x720" -> width, height.
std::string readSize(const std::string& text, AppOptions& o) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed: the fourth exists to catch trailing text. "1280x720"
    // gives 3 and passes, "1280x720p" gives 4 and "1280" gives 1, and both are refused. Nothing is
    // written to the options until the whole text has passed.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 16384 || h > 16384)
        return "--size takes WIDTHxHEIGHT, for example 1280x720 (at least 64x64), not \"" + text + "\"";
    o.width = w;
    o.height = h;
    // A headless session resizes its UI when this is set, so the default size has to stay
    // distinguishable from the same size asked for.
    o.sizeGiven = true;
    return {};
}

// --frames N: a whole number of frames within a range a person can read back.
constexpr long kMaxFrames = 1000000000;
std::string checkFrames(const std::string& text) {
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator: "60" passes, while "60fps" stops at the f
    // and is refused.
    if (text.empty() || *end != '\0' || errno == ERANGE || n < 1 || n > kMaxFrames)
        return "takes a whole number of frames from 1 to " + std::to_string(kMaxFrames) + ", not \"" + text + "\"";
    return {};
}

}  // namespace

int parseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"Dunebolt: stunt driving on elevated courses"};
    cli.get_formatter()->column_width(34);
    cli.set_version_flag("--version", std::string("Dunebolt ") + DUNEBOLT_VERSION, "Print the version and exit");

    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, audio or drawing (same frame loop, same physics)");
    auto* offscreen = cli.add_flag("--offscreen", o.offscreen, "Render into an offscreen surface instead of a window (no display needed)");
    // Giving both makes the parse throw, so later code need not choose between no drawing and
    // offscreen drawing.
    headless->excludes(offscreen);
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_flag("--gles", o.gles, "Render through an OpenGL ES 3.0 context, as the browser build does with WebGL 2");
    std::string size;
    cli.add_option("--size", size, "Window size WIDTHxHEIGHT (default 1280x720)");

    cli.add_flag("--automation", o.automation, "QA console: JSON commands on stdin, one reply per line on stdout");
    cli.add_option("--script", o.scriptFile, "Read the automation commands from FILE instead of stdin (implies --automation)")
        ->check(CLI::ExistingFile);

    cli.add_flag("--check-data", o.checkData, "Validate every scene of the data folder and exit (non-zero on any error)");
    cli.add_option("--data", o.dataDir, "Game data folder, the one that holds scenes/ (default: next to the binary, or <prefix>/share/dunebolt)")
        ->check(CLI::ExistingDirectory);
    // Naming a folder also makes --autopilot and --demo runs use real saves; without one they keep
    // their progress in memory.
    cli.add_option("--profile", o.profileDir, "Folder of the saved progress (default: $XDG_DATA_HOME/dunebolt)");

    cli.add_option("--scene", o.scene, "First scene to open (default: Splash)");
    cli.add_option("--frames", o.frames, "Stop after N frames (1 or more)")->check(CLI::Validator(checkFrames, "N"));
    cli.add_option("--screenshot", o.screenshotFile, "Write the last frame as PNG to FILE (needs a window or --offscreen)");
    cli.add_option("--ghost", o.ghostFile, "Race a friend's ghost: a FILE saved by SHARE on a finished level");
    cli.add_option("--car", o.car, "Choose car N (1-5) as the garage would")->check(CLI::Range(1, 5));
    cli.add_option("--level", o.level, "Choose level N (1-20) as the level carousel would")->check(CLI::Range(1, 20));

    auto* autopilot = cli.add_flag("--autopilot", o.autopilot,
                                   "Let the autopilot drive --level with --car; prints one JSON line, exit 0 when it finished");
    auto* demo = cli.add_flag("--demo", o.demo, "Show the autopilot driving the levels one after another");
    autopilot->excludes(demo);
    cli.add_option("--reaction", o.reaction,
                   "The autopilot drives like a person at a keyboard: sees the road SECONDS late, steering keys fully on or off")
        ->check(CLI::Range(0.0f, 2.0f));
    cli.add_option("--person", o.person,
                   "The autopilot drives like a person at a keyboard (as --reaction, 0.3 s unless given) whose taps and "
                   "reaction vary from one to the next, drawn from SEED, none shorter than 0.3 s");

    cli.add_option("--ads", o.ads, "Offline advertisements: on (test cards), off (never ready), fail (every show fails)")
        ->check(CLI::IsMember({"on", "off", "fail"}));
    cli.add_option("--social", o.social, "Offline game services sign-in: ok or fail")->check(CLI::IsMember({"ok", "fail"}));
    cli.add_flag("--offline-services", o.offlineServices,
                 "Under --automation keep the offline advertisement and game-service cards (for screenshots of them)");

    cli.add_flag("--verbose,-v", o.verbose, "Also show the game's debug lines on the terminal");

    try {
        cli.parse(argc, argv);
        // Checked inside the try so that a bad size is reported and exits just as CLI11's own
        // refusals do.
        if (!size.empty())
            if (std::string error = readSize(size, o); !error.empty()) throw CLI::ValidationError(error);
    } catch (const CLI::ParseError& e) {
        // Help and version arrive here too, as exceptions: exit() prints what was asked for and
        // returns 0, or prints the error and returns a non-zero code.
        return cli.exit(e);
    }
    if (!o.scriptFile.empty()) o.automation = true;
    return -1;
}

}  // namespace dune
