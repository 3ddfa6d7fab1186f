// The spinning object: a spore, a sphere of 320 triangles with 42 spikes out of it.
#pragma once

#include <string>

namespace veyrun {

// The object as a text (ASE) export: one geometry object, the spikes' ridges flagged
// visible,
// faces wound so that the demo's back-face test keeps those turned to the viewer.
std::string SporeAse();

}  // namespace veyrun
