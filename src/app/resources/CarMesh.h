#pragma once
// The cars' body shell as a mesh kind, "car_body" (its size: the shell's bounding box).
namespace dune {

void registerCarMesh();

}  // namespace dune
