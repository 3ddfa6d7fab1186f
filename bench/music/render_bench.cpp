// Offline rendering speed of the sound kit (libopenmpt, gain and conversion included) as a
// multiple of real time, for each interpolation filter length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_song.h"
#include "music/music.h"
#include "platform/platform.h"
#include "xm/xm_writer.h"

namespace orvik {
namespace {

// Eight channels busy all the time: a note on every channel every two rows, looped tones
// of different lengths so that every voice resamples.
std::string BusySong() {
  XmModule module;
  module.channels = 8;
  for (int i = 0; i < 4; i++) {
    XmInstrument instrument;
    XmSample sample;
    const int length = 64 + 37 * i;
    for (int n = 0; n < length; n++)
      sample.data16.push_back(int16_t(6000 * std::sin(2 * M_PI * n / length)));
    sample.loop = XmLoop::Forward;
    sample.loopLength = uint32_t(length);
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
  }
  XmPattern pattern = XmEmptyPattern(64, 8);
  for (int row = 0; row < 64; row += 2) {
    for (int c = 0; c < 8; c++)
      pattern.rows[row][c] = XmNote{uint8_t(37 + (row + 5 * c) % 36), uint8_t(1 + c % 4), 0, 0, 0};
  }
  module.patterns.push_back(pattern);
  module.orders.assign(4, 0);
  return SaveBenchSong(module, "orvik-bench-busy.xm");
}

void OfflineRender(benchmark::State& state) {
  static const std::string path = BusySong();
  SoundStartup();
  SoundSetup().interpolation = int32_t(state.range(0));
  SoundSetOption(SoundOptionCapture, 1);
  SoundInit();
  SoundModule* module = SoundLoadModule(path.c_str());
  SoundPlayModule(module, 1);
  constexpr uint32_t Frames = 4096;
  std::vector<int16_t> buffer(2 * Frames);
  for (auto _ : state) {
    SoundRenderOffline(buffer.data(), Frames);
    benchmark::DoNotOptimize(buffer.data());
  }
  const double audioSeconds = double(state.iterations()) * Frames / SoundMixRate();
  // Audio seconds per wall-clock second: the multiple of real time.
  state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
  SoundFreeModule(module);
  SoundClose();
}
BENCHMARK(OfflineRender)->ArgName("taps")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

}  // namespace
}  // namespace orvik

BENCHMARK_MAIN();
