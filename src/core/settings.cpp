/*
 * Holds the demo's title, settings and open library for the whole program, and builds the starting
 * settings with their file names.
 */
#include <cstring>

#include "core/core.h"

namespace orvik {

char DemoTitle[256];
DemoSettings settings;
DataLibrary* demoLibrary = nullptr;

DemoSettings DriverSettings() {
  DemoSettings s{};
  s.workFormat = 1;
  s.outputMode = 7;
  s.interlaced = 0;
  s.reserved1 = 1;
  std::strcpy(s.moduleFile, "vey.xm");
  std::strcpy(s.libraryFile, "vey.dat");
  s.reserved2 = 0;
  s.loopSong = 1;
  return s;
}

}  // namespace orvik
