// veyrun-readme TEMPLATE VERSION OUT: writes the Windows package's README.txt from its
// template, with Windows' line ends: @VERSION@ becomes VERSION, @KEYS@ the viewer's keys from
// the table the program's own list of keys is made from, @SCALE@ and @FILTER@ the program's
// default scaling and filter, so the text says what the program does. Run by the build.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends.h"
#include "platform/view_geometry.h"
#include "platform/viewer_keys.h"

namespace {

// One line a key, its description in a column after the longest keys.
std::string Keys() {
  size_t width = 0;
  for (size_t k = 0; k < orvik::viewerKeyCount; ++k)
    width = std::max(width, std::strlen(orvik::viewerKeys[k].keys));
  std::string text;
  for (size_t k = 0; k < orvik::viewerKeyCount; ++k) {
    const std::string keys = orvik::viewerKeys[k].keys;
    text += (k ? "\n  " : "  ") + keys + std::string(width + 3 - keys.size(), ' ') +
            orvik::viewerKeys[k].does;
  }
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
  Replace(&text, "@KEYS@", Keys());
  Replace(&text, "@SCALE@", orvik::ScaleModeName(defaults.scale));
  Replace(&text, "@FILTER@", orvik::FilterName(defaults.filter));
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
