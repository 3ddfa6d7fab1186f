// The yardstick of the parts' benchmarks: one memcpy of a frame, measured once in the
// same run, and a helper that reports a drawing's time as a multiple of it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/display.h"

// One memcpy of a frame: the best of several timed batches, measured on first use so
// that any filter of the benchmarks still has it.
inline double CopyNanoseconds() {
  static const double ns = [] {
    std::vector<uint32_t> from(orvik::WorkPixels, 0x00406080), to(orvik::WorkPixels);
    double best = 1e30;
    for (int32_t batch = 0; batch < 20; ++batch) {
      const auto start = std::chrono::steady_clock::now();
      for (int32_t i = 0; i < 200; ++i) {
        std::memcpy(to.data(), from.data(), orvik::WorkFrameBytes);
        benchmark::ClobberMemory();
      }
      const std::chrono::duration<double, std::nano> took =
          std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count() / 200);
    }
    return best;
  }();
  return ns;
}

// Runs body once per iteration and reports its time as a multiple of the frame memcpy
// (the "x_memcpy" counter).
template <typename Body>
void Measure(benchmark::State& state, Body body) {
  const double copy = CopyNanoseconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  state.counters["x_memcpy"] = took.count() / double(state.iterations()) / copy;
}
