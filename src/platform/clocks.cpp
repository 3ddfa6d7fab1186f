#include <chrono>
#include <thread>

#include "platform/backends.h"

namespace orvik {

uint64_t MonotonicClock::Frequency() {
  return 1000000000;
}

uint64_t MonotonicClock::Counter() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void MonotonicClock::Idle(uint64_t counts) {
  // Wake 2 ms early: the waiter reads the counter for the rest, to the millisecond.
  constexpr uint64_t margin = 2000000;
  if (counts > margin) std::this_thread::sleep_for(std::chrono::nanoseconds(counts - margin));
}

}  // namespace orvik
