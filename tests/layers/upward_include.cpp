// A source of the display layer that includes the header of the core, a layer above it:
// it must not compile. Built only by the test of the layers.
#include "core/core.h"
