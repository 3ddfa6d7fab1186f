// The content generator's song: a short module composed and synthesised here, one
// pattern a song position, arranged to the parts.
#pragma once

#include <orvik/xm/xm_writer.h>

namespace hello {

orvik::XmModule Song();

}  // namespace hello
