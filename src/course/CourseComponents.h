#pragma once

namespace dune {
// Registers the component types and class-level members of course play (run controller, staging, finish, crash, tilt, props).
void registerCourseComponents();
}  // namespace dune
