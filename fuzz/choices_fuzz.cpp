// The remembered choices file read from arbitrary bytes; what it accepts must come back
// the same through the writer's format.
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = InputFile(data, size, "veyrun.conf");
  orvik::RememberedChoices choices;
  std::string error;
  if (!orvik::ReadChoicesFile(path, &choices, &error)) return 0;
  const std::string text = orvik::FormatChoices(choices);
  orvik::RememberedChoices again;
  if (!orvik::ParseChoices(text, &again, &error) || orvik::FormatChoices(again) != text) {
    std::abort();
  }
  return 0;
}
