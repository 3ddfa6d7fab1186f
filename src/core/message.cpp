#include <cstdio>
#include <string>

#include "core/core.h"
#include "platform/program.h"

namespace orvik {

void ShowMessage(const char* text, const char* caption, const std::string& detail) {
  // Standard error keeps a record of every box, also where nobody sees the box itself.
  if (!detail.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName(), detail.c_str());
  if (caption != nullptr) std::fprintf(stderr, "%s: ", caption);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  const std::string shown = detail.empty() ? text : std::string(text) + "\n\n" + detail;
  host->MessageBox(shown.c_str(), caption);
}

}  // namespace orvik
