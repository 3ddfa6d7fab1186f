/*
 * Starts at 1 and lets each readable setting only raise the factor, so their order does not
 * matter.
 */
#include "platform/text_scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orvik {

float DesktopTextScale(const char* gdkScale, const char* xResources) {
  float scale = 1;
  if (gdkScale) {
    char* end = nullptr;
    const long factor = std::strtol(gdkScale, &end, 10);
    // The whole string must be a number: "2" gives 2, "1.5" or "0" changes nothing.
    if (end != gdkScale && *end == '\0' && factor > 0) scale = std::max(scale, float(factor));
  }
  // Lines of "name:\tvalue"; the name may begin a line only.
  for (const char* line = xResources; line && *line;) {
    if (std::strncmp(line, "Xft.dpi:", 8) == 0) {
      const float dpi = std::strtof(line + 8, nullptr);
      // 144 gives 1.5; a value with no number reads as 0 and is skipped.
      if (dpi > 0) scale = std::max(scale, dpi / 96);
    }
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return std::clamp(scale, 1.0f, 4.0f);
}

}  // namespace orvik
