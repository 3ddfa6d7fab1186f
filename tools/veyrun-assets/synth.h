// Instruments synthesised in code at 44100 Hz, 16-bit mono: drums from shaped noise and
// falling sines, tonal sounds additively (band-limited, so their loops are exact whole
// periods) with a filter curve applied per harmonic.
#pragma once

#include <vector>

#include "xm/xm_writer.h"

namespace veyrun {

constexpr double SynthRate = 44100.0;

// Instrument numbers in the module, 1-based as the patterns name them.
enum Instrument : uint8_t {
  Kick = 1,
  Snare,
  ClosedHat,
  OpenHat,
  Crash,
  Bass,
  Pad,
  Lead,
  Bell,
  AirPad,
  Riser,
  Tom,
  Stab,
  InstrumentCount = Stab,
};

// All instruments, in the order of the enum (checked when compiled).
std::vector<orvik::XmInstrument> MakeInstruments();

// The relative note and finetune that make note C-4 sound at middle C for a sample
// recorded at SynthRate whose fundamental is f0 Hz.
void TuneSample(orvik::XmSample* sample, double f0);

}  // namespace veyrun
