#pragma once
// The per-frame work of a course, for the engine-frame benchmark and its floor: props that spin
// on update, blocks that bob on each physics step, followers that trail another object after
// the update, objects with parts that take no per-frame hook at all, and systems that do work
// at their places in the frame.
//
// Everything here is compiled in its own translation unit and reached only through base
// pointers (Component, EngineSystem, PlainWork), so no call in the timed loops can be
// devirtualised or inlined: the floor makes the same indirect calls doing the same work as the
// engine's frame, without the engine.
#include <memory>
#include <vector>

namespace dune {
class Component;
class EngineSystem;
class SceneObject;
}  // namespace dune

namespace benchwork {

enum class Kind {
    Spinner,
    Bobber,
    Follower
};

// One prop of each kind per `Kind` slot: objects 0..n-1 take kinds in this pattern, so a scene
// of 2,000 holds 1,000 spinners, 500 bobbers and 500 followers.
Kind kindOf(int i);

// Adds the prop's updating component and a part that takes no per-frame hook to `object`;
// a follower trails `leader`.
void addProp(dune::SceneObject& object, Kind kind, dune::SceneObject* leader);

// A system with work in processInput, fixedStep, beginGui and endGui.
std::unique_ptr<dune::EngineSystem> makeWorkSystem();

// The floor: the same prop work on a plain class called through a base pointer.
class PlainWork {
public:
    virtual ~PlainWork() = default;
    virtual void run(float dt) = 0;
};
std::unique_ptr<PlainWork> makePlainProp(dune::SceneObject& object, Kind kind, dune::SceneObject* leader);

}  // namespace benchwork
