// How far the silent device's heard position trails the wall clock when it plays in real
// time: the least and the most over 1.5 s of a song of 20 ms rows, sampled every 10 ms.
// Tests check the device on a clock they move; this is the figure on a real, busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_song.h"
#include "music/music.h"
#include "platform/platform.h"
#include "xm/xm_writer.h"

namespace orvik {
namespace {

// Eight patterns of 16 rows at speed 1, tempo 125: 20 ms a row.
std::string RowClockSong() {
  XmModule module;
  module.channels = 1;
  module.speed = 1;
  module.tempo = 125;
  for (int i = 0; i < 8; i++) {
    module.patterns.push_back(XmEmptyPattern(16, 1));
    module.orders.push_back(uint8_t(i));
  }
  return SaveBenchSong(module, "orvik-bench-rows.xm");
}

void SilentDeviceDelay(benchmark::State& state) {
  const std::string path = RowClockSong();
  constexpr double rowSeconds = 0.020;
  double least = 1e9, most = -1e9;
  for (auto _ : state) {
    SoundStartup();
    SoundSetOption(SoundOptionSilent, 1);
    SoundInit();
    currentModule = SoundLoadModule(path.c_str());
    SoundStartBackground(0);
    const auto start = std::chrono::steady_clock::now();
    MusicStart();
    const double settle = 2.0 * SoundSetup().bufferMs / 1000 + rowSeconds;
    for (int i = 0; i < 150; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const uint32_t heard = MusicPosition() * 16 + MusicRow();
      if (elapsed < settle) continue;
      least = std::min(least, elapsed - heard * rowSeconds);
      most = std::max(most, elapsed - heard * rowSeconds);
    }
    SoundFreeModule(currentModule);
    currentModule = nullptr;
    SoundStopBackground();
    SoundClose();
  }
  state.counters["least_ms"] = least * 1000;
  state.counters["most_ms"] = most * 1000;
  std::filesystem::remove(path);
}
BENCHMARK(SilentDeviceDelay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvik
