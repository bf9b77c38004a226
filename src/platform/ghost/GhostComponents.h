#pragma once
namespace dune {
// Registers the ghost package's components with the registry (once per process).
void registerGhostComponents();
}  // namespace dune
