/*
 * Builds small XM songs whose row times can be calculated, and saves them for the music tests.
 */
#include "test_song.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "fixture/fixture.h"

namespace orvik {

XmModule TestSong(uint32_t orders, uint32_t rows, uint32_t speed, uint32_t tempo) {
  XmModule module;
  module.name = "test song";
  module.channels = 4;
  module.speed = speed;
  module.tempo = tempo;
  module.instruments.push_back(ToneInstrument());
  for (uint32_t i = 0; i < orders; i++) {
    XmPattern pattern = XmEmptyPattern(rows, module.channels);
    // Pattern i is played at position i, and its first note rises by a semitone each time,
    // starting over after twelve.
    pattern.rows[0][0] = XmNote{uint8_t(49 + i % 12), 1, 0, 0, 0};
    module.patterns.push_back(pattern);
    module.orders.push_back(uint8_t(i));
  }
  return module;
}

double RowSeconds(uint32_t speed, uint32_t tempo) {
  // A tick lasts 2.5 / tempo seconds: 6 ticks at 125 make 0.12 s.
  return speed * 2.5 / tempo;
}

std::string SaveTestSong(const XmModule& module, const std::string& name) {
  // The process id keeps test programs running side by side from overwriting each other's files.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("orvik-music-" + std::to_string(getpid()) + "-" + name);
  std::string error;
  EXPECT_TRUE(SaveXm(module, path.c_str(), &error)) << error;
  return path.string();
}

}  // namespace orvik
