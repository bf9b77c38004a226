/*
 * Ends the game, then leaves through _Exit, which runs no destructors or atexit handlers and need
 * not flush, so the output is flushed by hand first.
 */
#include "app/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/GameSession.h"

namespace dune {

int endProcess(std::unique_ptr<GameSession> session, int code) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    session.reset();
    return code;
#else
    if (session) {
        if (Presentation* p = session->presentation()) p->leaveGraphicsToProcessEnd();
        session->endGame();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

}  // namespace dune
