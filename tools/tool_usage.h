// What the command-line tools share: their exit statuses and how they answer a bad
// command line.
#pragma once

#include <cstdio>
#include <string>

namespace orvik {

enum ToolStatus { Ok = 0, Failed = 1, BadUsage = 2 };

// "tool: what" and then the usage text, on standard error.
inline int ToolUsageError(const char* tool, const char* usage, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n%s", tool, what.c_str(), usage);
  return BadUsage;
}

}  // namespace orvik
