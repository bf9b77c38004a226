// Dunebolt: the command line decides the run; GameSession builds it; the frame loop or the
// automation driver runs it (in a browser, the page's frame loop).
#include <fstream>
#include <iostream>

#include "app/AutopilotMode.h"
#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/GameLoop.h"
#include "app/GameSession.h"
#include "app/HeapPages.h"
#include "app/ProcessEnd.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"
#ifdef __EMSCRIPTEN__
#include "app/WebGame.h"
#endif

int main(int argc, char** argv) {
    dune::reserveHugePageHeap();
    dune::AppOptions options;
#ifdef __EMSCRIPTEN__
    // The page passes no arguments: the defaults stand, without building the parser (a good
    // share of the page's first task).
    const bool parse = argc > 1;
#else
    const bool parse = true;
#endif
    if (parse)
        if (int code = dune::parseCommandLine(argc, argv, options); code >= 0) return code;
    dune::Log::setStderrLevel(options.verbose ? dune::LogLevel::Debug : dune::LogLevel::Info);
    if (options.checkData) return dune::checkSceneData(options, std::cout);
#ifdef __EMSCRIPTEN__
    return dune::runWebGame(options);  // the page runs the frames from here on
#endif

    std::string error;
    if (options.automation) {
        std::ios::sync_with_stdio(false);
        dune::AutomationDriver driver(std::cout);  // log lines become events from here on
        auto session = dune::GameSession::create(options, error);
        if (!session) {
            std::cerr << "dunebolt: " << error << "\n";
            return 1;
        }
        if (options.scriptFile.empty()) {
            const int code = driver.run(*session, std::cin);
            if (code != 0) std::cerr << "dunebolt: reading the commands failed (" << driver.inputError() << ")\n";
            return dune::endProcess(std::move(session), code);
        }
        std::ifstream script(options.scriptFile);
        if (!script) {
            std::cerr << "dunebolt: cannot read the script " << options.scriptFile << "\n";
            return 1;
        }
        const int code = driver.run(*session, script);
        if (code != 0) std::cerr << "dunebolt: cannot read the script " << options.scriptFile << " (" << driver.inputError() << ")\n";
        return dune::endProcess(std::move(session), code);
    }
    auto session = dune::GameSession::create(options, error);
    if (!session) {
        std::cerr << "dunebolt: " << error << "\n";
        return 1;
    }
    int code = 0;
    if (options.autopilot) code = dune::runAutopilotLevel(*session, std::cout);
    else if (options.demo) code = dune::runAutopilotDemo(*session, std::cout);
    else code = dune::runGameLoop(*session);
    return dune::endProcess(std::move(session), code);
}
