#include "app/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/GameSession.h"

namespace dune {

namespace {

// Whether this run ends the way a release build does. A sanitizer build tears everything down,
// so that its leak check sees the whole teardown, unless DUNEBOLT_SHIPPED_END=1 asks for the end
// that ships: then the shutdown players get runs under the sanitizers too, without the leak check,
// which never runs after _Exit (what the process leaves to the operating system, it leaves by design).
bool endsAsShipped() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const char* asked = std::getenv("DUNEBOLT_SHIPPED_END");
    return asked && std::string_view(asked) == "1";
#else
    return true;
#endif
}

}  // namespace

int endProcess(std::unique_ptr<GameSession> session, int code) {
    if (!endsAsShipped()) {
        session.reset();
        return code;
    }
    if (session) {
        if (Presentation* p = session->presentation()) p->leaveGraphicsToProcessEnd();
        session->endGame();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace dune
