// veyrun-readme TEMPLATE VERSION OUT: writes the Windows package's README.txt from its
// template, with Windows' line ends. @VERSION@ becomes VERSION; @SCALES@ and @FILTERS@ the
// scalings and filters in the order F10 and F11 go through them, from the program's own
// defaults, so the text says what the program does. Run by the build; not installed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends.h"
#include "platform/view_geometry.h"

namespace {

// "first (default), second, ...": every value once, as the key cycles through them.
template <typename Value>
std::string Cycle(Value first, Value (*next)(Value), const char* (*name)(Value)) {
  std::string text = std::string(name(first)) + " (default)";
  for (Value value = next(first); value != first; value = next(value))
    text += ", " + std::string(name(value));
  return text;
}

void Replace(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: veyrun-readme TEMPLATE VERSION OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "veyrun-readme: %s: cannot read it\n", argv[1]);
    return 1;
  }
  std::string text = read.str();
  const orvik::BackendOptions defaults;
  Replace(&text, "@VERSION@", argv[2]);
  Replace(&text, "@SCALES@", Cycle(defaults.scale, orvik::NextScaleMode, orvik::ScaleModeName));
  Replace(&text, "@FILTERS@", Cycle(defaults.filter, orvik::NextFilter, orvik::FilterName));
  Replace(&text, "\n", "\r\n");
  std::ofstream out(argv[3], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "veyrun-readme: %s: cannot write it\n", argv[3]);
    return 1;
  }
  return 0;
}
