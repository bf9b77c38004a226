#pragma once
// A course as a player sees it once the run is under way, for the benchmarks that draw it.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/Presentation.h"

namespace benchwork {

// An offscreen presentation at the game's default size, 1280 x 720, without sound; null (the
// benchmark skipped) without a GL context.
std::unique_ptr<dune::Presentation> openOffscreen(dune::Engine& engine, benchmark::State& state);

// Car N's course with level L, Play pressed, and two seconds of the run with the car held at the
// line, so that the chase camera has settled behind it; false (the benchmark skipped) when it
// does not open.
bool openCourse(benchmark::State& state, dune::Engine& engine, std::unique_ptr<dune::Presentation>& presentation);
// The same for car `car` and level `level` outside a benchmark's arguments; false with `error`.
bool openCourse(dune::Engine& engine, int car, int level, std::unique_ptr<dune::Presentation>& presentation, std::string& error);

}  // namespace benchwork
