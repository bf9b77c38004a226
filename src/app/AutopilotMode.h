#pragma once
// The two ways the command line runs the autopilot:
//   --autopilot: one level with one car; prints one JSON line with the outcome and exits 0 when
//                the car finished;
//   --demo:      every level one after another (cars taking turns), as a show in the window.
#include <iosfwd>

namespace dune {

class GameSession;

int runAutopilotLevel(GameSession& session, std::ostream& out);
int runAutopilotDemo(GameSession& session, std::ostream& out);

}  // namespace dune
