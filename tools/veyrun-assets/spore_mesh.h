// The spinning object: a spore, a sphere of 80 triangles with a spike on each.
#pragma once

#include <string>

namespace veyrun {

// The object as a text (ASE) export: one geometry object, every edge flagged visible,
// faces wound so that the demo's back-face test keeps those turned to the viewer.
std::string SporeAse();

}  // namespace veyrun
