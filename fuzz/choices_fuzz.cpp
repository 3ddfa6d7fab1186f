// The remembered choices file read from arbitrary bytes; what it accepts must come back
// the same through the writer's format, and the file brought up to date with them must
// read back as the same choices, with no bad line left.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = InputFile(data, size, "veyrun.conf");
  orvik::RememberedChoices choices;
  std::vector<std::string> problems;
  std::string error;
  if (!orvik::ReadChoicesFile(path, &choices, &problems, &error)) return 0;
  const std::string text = orvik::FormatChoices(choices);
  orvik::RememberedChoices again;
  orvik::ParseChoices(text, &again, &problems);
  if (!problems.empty() || orvik::FormatChoices(again) != text) std::abort();
  const std::string input(reinterpret_cast<const char*>(data), size);
  orvik::ParseChoices(orvik::UpdateChoicesText(input, choices), &again, &problems);
  if (!problems.empty() || orvik::FormatChoices(again) != text) std::abort();
  return 0;
}
