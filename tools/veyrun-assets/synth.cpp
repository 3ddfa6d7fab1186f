#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "detmath.h"

namespace veyrun {

namespace {

using Signal = std::vector<double>;

constexpr double MiddleC = 261.6255653005986;

// Scales a signal to the given peak and stores it as 16-bit data.
std::vector<int16_t> ToPcm(const Signal& s, double peak) {
  // The tiny starting value keeps the division below defined for a silent signal.
  double top = 1e-9;
  for (double v : s) top = std::max(top, std::fabs(v));
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Adding 0.5 before the floor rounds to nearest. The peak must not exceed 1, or the value
    // would leave the 16-bit range; a peak of 0.9 puts the loudest sample at 29490 or -29490.
    out[i] = static_cast<int16_t>(std::floor(s[i] / top * peak * 32767.0 + 0.5));
  }
  return out;
}

// A two-pole state-variable filter; band and high outputs for shaping noise.
struct Svf {
  // The state carries over from sample to sample, so each noise source needs a filter of its own.
  double low = 0, band = 0;
  // Mode 0 returns low, 1 band and any other value high. A larger q means less damping and a
  // sharper resonance.
  double Run(double in, double cutoff, double q, int mode) {
    // The cutoff is capped at 7350 Hz, where f reaches 1; higher coefficients would bring this
    // filter towards instability.
    const double f = 2 * Sin(Pi * std::min(cutoff, SynthRate / 6) / SynthRate);
    // Order matters: low uses the band value of the previous sample, and high then uses the new
    // low.
    low += f * band;
    const double high = in - low - band / q;
    band += f * high;
    return mode == 0 ? low : (mode == 1 ? band : high);
  }
};

Signal Noise(size_t length, uint32_t seed) {
  Random random{seed};
  Signal s(length);
  for (double& v : s) v = random.Unit() * 2 - 1;
  return s;
}

// One period of a band-limited wave of `harmonics` partials with amplitudes amp(k),
// sampled at `size` points.
Signal WaveTable(int32_t harmonics, const std::function<double(int32_t)>& amp, int32_t size) {
  Signal t(size, 0.0);
  for (int32_t k = 1; k <= harmonics; ++k) {
    const double a = amp(k);
    if (a == 0) continue;
    for (int32_t i = 0; i < size; ++i) {
      // Taking the product modulo the size keeps the angle within one turn, so high partials lose
      // no precision and the table closes exactly.
      t[i] += a * Sin(2 * Pi * (static_cast<int64_t>(k) * i % size) / size);
    }
  }
  return t;
}

// Interpolates linearly between neighbouring entries, wrapping from the last to the first. The
// phase counts in periods and must not be negative; 0.5001 in a table of 4096 reads about 0.41 of
// the way from entry 2048 to 2049.
double ReadTable(const Signal& t, double phase) {
  const double p = phase * t.size();
  const size_t i = static_cast<size_t>(p) % t.size();
  const double f = p - std::floor(p);
  return t[i] + (t[(i + 1) % t.size()] - t[i]) * f;
}

// Magnitude of a resonant low-pass at frequency f.
double LowPass(double f, double cutoff, double q) {
  // Far below the cutoff the gain is about 1, and at the cutoff it is exactly q, so 2.2 there
  // boosts a harmonic and 0.8 weakens it.
  const double x = f / cutoff;
  return 1.0 / Sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
}

orvik::XmSample OneShot(const char* name, Signal s, double peak, uint8_t volume, uint8_t panning) {
  // The last 15 ms fade to silence, so a sound cut at its end does not click.
  const size_t tail = std::min(s.size(), static_cast<size_t>(SynthRate * 0.015));
  // Runs backwards from the end, so the very last sample is multiplied by zero. The fade precedes
  // ToPcm, which therefore measures the peak of the faded signal.
  for (size_t i = 0; i < tail; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / tail;
  orvik::XmSample sample;
  sample.name = name;
  sample.data16 = ToPcm(s, peak);
  sample.volume = volume;
  sample.panning = panning;
  TuneSample(&sample, MiddleC);  // played at C-4 it keeps its own rate
  return sample;
}

orvik::XmInstrument Wrap(const char* name, orvik::XmSample sample) {
  orvik::XmInstrument instrument;
  instrument.name = name;
  instrument.samples.push_back(std::move(sample));
  return instrument;
}

orvik::XmInstrument MakeKick() {
  const size_t n = static_cast<size_t>(SynthRate * 0.45);
  Signal s(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    const double f = 50 + 100 * Exp(-t / 0.035);
    // The pitch falls from 150 towards 50 Hz, so phase is accumulated step by step; multiplying
    // the current frequency by t would give the wrong pitch.
    phase += f / SynthRate;
    const double body = Sin(2 * Pi * phase) * Exp(-t / 0.13);
    // The click lasts 200 samples, about 4.5 ms, and fades linearly to zero.
    const double click = i < 200 ? (1 - i / 200.0) * 0.4 * Sin(2 * Pi * 1800 * t) : 0.0;
    s[i] = Tanh(1.6 * (body + click));
  }
  return Wrap("kick", OneShot("kick", s, 0.95, 64, 128));
}

orvik::XmInstrument MakeSnare() {
  // Two drum-head modes that bend down as the hit settles, a sharp crack, and the wires:
  // noise high-passed and shaped by its own band, ringing a little longer than the head.
  const size_t n = static_cast<size_t>(SynthRate * 0.32);
  const Signal noise = Noise(n, 0x5A4Eu);
  Signal s(n);
  Svf band, high;
  double p1 = 0, p2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    const double bend = 1 + 0.25 * Exp(-t / 0.012);
    p1 += 185 * bend / SynthRate;
    p2 += 330 * bend / SynthRate;
    const double head = (Sin(2 * Pi * p1) + 0.6 * Sin(2 * Pi * p2)) * Exp(-t / 0.055);
    const double crack = i < 300 ? (1 - i / 300.0) * noise[i] : 0.0;
    const double wires = high.Run(band.Run(noise[i], 5200, 0.6, 1), 1800, 0.7, 2);
    s[i] = 0.7 * head + 0.8 * crack + 1.6 * wires * Exp(-t / 0.09);
  }
  return Wrap("snare", OneShot("snare", s, 0.9, 50, 124));
}

orvik::XmInstrument MakeHat(const char* name, double decay, double length, uint32_t seed,
                            uint8_t volume) {
  // Six detuned square waves at the metal's inharmonic ratios, with some noise, high-
  // passed: the ring of a cymbal pair, not just hiss.
  const size_t n = static_cast<size_t>(SynthRate * length);
  const Signal noise = Noise(n, seed);
  Signal s(n);
  Svf high, high2;
  static const double metal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    double ring = 0;
    for (double f : metal) ring += Fract(f * 1.7 * t) < 0.5 ? 1.0 : -1.0;
    const double mix = 0.18 * ring + noise[i];
    s[i] = high2.Run(high.Run(mix, 7200, 0.8, 2), 6000, 0.7, 2) * Exp(-t / decay);
  }
  return Wrap(name, OneShot(name, s, 0.8, volume, 144));
}

orvik::XmInstrument MakeTom() {
  // A sine whose pitch falls from 1.8 times its note to the note itself: the pitch
  // envelope baked into the sample, so each note of a fill sounds like a tuned tom.
  const size_t n = static_cast<size_t>(SynthRate * 0.5);
  const Signal noise = Noise(n, 0x707Au);
  Signal s(n);
  Svf band;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    phase += MiddleC * 0.5 * (1 + 0.8 * Exp(-t / 0.04)) / SynthRate;
    const double skin = band.Run(noise[i], 1200, 1.2, 1) * Exp(-t / 0.03);
    s[i] = Tanh(1.4 * Sin(2 * Pi * phase) * Exp(-t / 0.18) + 0.5 * skin);
  }
  return Wrap("tom", OneShot("tom", s, 0.9, 56, 128));
}

orvik::XmInstrument MakeCrash() {
  const size_t n = static_cast<size_t>(SynthRate * 2.2);
  const Signal noise = Noise(n, 0xC7A5u);
  Signal s(n);
  Svf high, band;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    // A few inharmonic partials give the shimmer of metal.
    double ring = 0;
    for (double f : {3120.0, 4410.0, 5270.0, 6930.0}) ring += Sin(2 * Pi * f * t);
    const double hiss = high.Run(noise[i], 4500, 0.8, 2) + 0.5 * band.Run(noise[i], 9000, 1.5, 1);
    // The last factor ramps the start up over 2.5 ms, which softens the onset.
    s[i] = (hiss + 0.05 * ring) * Exp(-t / 0.55) * std::min(1.0, t * 400);
  }
  return Wrap("crash", OneShot("crash", s, 0.85, 44, 108));
}

// A tonal sample with exact loop: `attack` seconds of changing timbre (weights(k, t))
// then a loop of `loopPeriods` periods of the final timbre. f0 = SynthRate / period.
orvik::XmSample Tonal(const char* name, int32_t period, double attack, int32_t loopPeriods,
                      const std::function<double(int32_t k, double t)>& weight, int32_t harmonics,
                      double peak) {
  const double f0 = SynthRate / period;
  // Rounded up to whole periods so that the loop starts at phase zero. For the bass, 0.25 s at
  // 65.625 Hz is 16.4 periods, so 17 are used and the loop starts at sample 11424.
  const int32_t attackPeriods = static_cast<int32_t>(std::ceil(attack * f0));
  const size_t n = static_cast<size_t>(period) * (attackPeriods + loopPeriods);
  Signal s(n, 0.0);
  // Harmonics stop below half the sample rate, since higher ones would fold back as false tones.
  const int32_t top = std::min(harmonics, static_cast<int32_t>(SynthRate / 2 / f0) - 1);
  for (int32_t k = 1; k <= top; ++k) {
    for (size_t i = 0; i < n; ++i) {
      // Time stands still from the loop start on, so every period in the loop has the same weights
      // and the end joins the start.
      const double t = std::min(i, static_cast<size_t>(period) * attackPeriods) / SynthRate;
      const double w = weight(k, t);
      if (w != 0) s[i] += w * Sin(2 * Pi * (static_cast<int64_t>(k) * i % period) / period);
    }
  }
  orvik::XmSample sample;
  sample.name = name;
  sample.data16 = ToPcm(s, peak);
  sample.loop = orvik::XmLoop::Forward;
  sample.loopStart = static_cast<uint32_t>(period) * attackPeriods;
  sample.loopLength = static_cast<uint32_t>(period) * loopPeriods;
  TuneSample(&sample, f0);
  return sample;
}

orvik::XmInstrument MakeBass() {
  // A sawtooth through a resonant low-pass whose cutoff falls after the attack: a pluck.
  auto weight = [](int32_t k, double t) {
    const double f = k * SynthRate / 672;
    const double cutoff = 320 + 1900 * Exp(-t / 0.06);
    return (1.0 / k) * LowPass(f, cutoff, 2.2);
  };
  orvik::XmInstrument bass = Wrap("bass", Tonal("bass", 672, 0.25, 4, weight, 120, 0.98));
  bass.samples[0].volume = 48;
  bass.volumeEnvelope.points = {{0, 64}, {6, 56}, {40, 44}};
  bass.volumeEnvelope.sustain = true;
  bass.volumeEnvelope.sustainPoint = 2;
  bass.fadeout = 2400;
  return bass;
}

// Detuned sawtooths, each a whole number of cycles per second, so one second loops.
orvik::XmSample Ensemble(const char* name, const std::vector<int32_t>& hertz,
                         const std::function<double(int32_t k, double f)>& amp, double peak) {
  const size_t n = static_cast<size_t>(SynthRate);
  Signal s(n, 0.0);
  for (size_t v = 0; v < hertz.size(); ++v) {
    // Whole hertz are required: a voice at 261.5 Hz would end the second half a cycle out and
    // click at the loop.
    const int32_t f = hertz[v];
    // The amplitude function receives the partial's real frequency, so the filter curve stays put
    // in hertz for every voice.
    const Signal table = WaveTable(
        static_cast<int32_t>(SynthRate / 2 / f) - 1,
        [&](int32_t k) { return amp(k, static_cast<double>(k) * f); }, 4096);
    // Each voice starts at its own phase, so that their steep edges need not coincide at the start
    // of the sample.
    const double offset = Hash1(static_cast<int32_t>(v), 0xAD5u);
    for (size_t i = 0; i < n; ++i) {
      const double phase = static_cast<double>(static_cast<int64_t>(f) * i % n) / n;
      s[i] += ReadTable(table, Fract(phase + offset));
    }
  }
  orvik::XmSample sample;
  sample.name = name;
  sample.data16 = ToPcm(s, peak);
  sample.loop = orvik::XmLoop::Forward;
  sample.loopStart = 0;
  sample.loopLength = static_cast<uint32_t>(n);
  // The voices lie around 262 Hz or an octave above, so this serves as the common fundamental.
  TuneSample(&sample, 262.0);
  return sample;
}

// A slow sway around the channel's panning, looped for as long as the note lasts.
void Sway(orvik::XmInstrument* instrument) {
  instrument->panningEnvelope.points = {{0, 32}, {60, 46}, {180, 18}, {240, 32}};
  instrument->panningEnvelope.loop = true;
  instrument->panningEnvelope.loopStart = 0;
  instrument->panningEnvelope.loopEnd = 3;
}

orvik::XmInstrument MakePad() {
  // Five sawtooths a few cents apart and an octave, gently low-passed: a wide chorus.
  orvik::XmSample sample = Ensemble(
      "pad", {259, 261, 262, 263, 265, 524},
      [](int32_t k, double f) { return (1.0 / k) * LowPass(f, 1500, 0.8); }, 0.98);
  sample.volume = 40;
  orvik::XmInstrument pad = Wrap("pad", std::move(sample));
  pad.volumeEnvelope.points = {{0, 24}, {10, 56}, {40, 64}};
  pad.volumeEnvelope.sustain = true;
  pad.volumeEnvelope.sustainPoint = 2;
  pad.fadeout = 700;
  Sway(&pad);
  return pad;
}

orvik::XmInstrument MakeAirPad() {
  // Vowel-like peaks near 700 and 1150 Hz over soft detuned partials: a breathy choir.
  auto amp = [](int32_t k, double f) {
    const double formants = Exp(-((f - 700) / 260) * ((f - 700) / 260)) +
                            0.7 * Exp(-((f - 1150) / 300) * ((f - 1150) / 300));
    return (1.0 / k) * (0.25 + 2.0 * formants) * LowPass(f, 3000, 0.7);
  };
  orvik::XmSample sample = Ensemble("air", {261, 262, 264}, amp, 0.98);
  sample.volume = 40;
  orvik::XmInstrument air = Wrap("air", std::move(sample));
  air.volumeEnvelope.points = {{0, 12}, {30, 48}, {70, 64}};
  air.volumeEnvelope.sustain = true;
  air.volumeEnvelope.sustainPoint = 2;
  air.fadeout = 400;
  air.vibratoType = 0;
  air.vibratoSweep = 40;
  air.vibratoDepth = 3;
  air.vibratoRate = 6;
  Sway(&air);
  return air;
}

orvik::XmInstrument MakeLead() {
  // A 30 % pulse, slightly softened: a singing lead; vibrato comes from the patterns.
  auto weight = [](int32_t k, double) {
    const double f = k * SynthRate / 168;
    return Sin(Pi * k * 0.3) / k * LowPass(f, 3200, 0.9);
  };
  orvik::XmInstrument lead = Wrap("lead", Tonal("lead", 168, 0.0, 16, weight, 60, 0.98));
  lead.samples[0].volume = 40;
  lead.samples[0].panning = 140;
  lead.volumeEnvelope.points = {{0, 0}, {2, 64}, {16, 52}};
  lead.volumeEnvelope.sustain = true;
  lead.volumeEnvelope.sustainPoint = 2;
  lead.fadeout = 1800;
  return lead;
}

orvik::XmInstrument MakeBell() {
  // A glassy pluck for arpeggios: a few partials, the upper ones dying away fast.
  auto weight = [](int32_t k, double t) {
    static const double partials[9] = {1.0, 0.45, 0.0, 0.3, 0.0, 0.12, 0.0, 0.08, 0.05};
    if (k > 9) return 0.0;
    return partials[k - 1] * Exp(-t * (k - 1) * 6.0);
  };
  orvik::XmInstrument bell = Wrap("bell", Tonal("bell", 168, 0.4, 16, weight, 9, 0.98));
  bell.samples[0].volume = 36;
  bell.volumeEnvelope.points = {{0, 64}, {8, 40}, {30, 20}, {80, 6}, {140, 0}};
  bell.fadeout = 1200;
  return bell;
}

orvik::XmInstrument MakeStab() {
  // A bright sawtooth whose filter snaps shut in a tenth of a second: short chords.
  auto weight = [](int32_t k, double t) {
    const double f = k * SynthRate / 168;
    return (1.0 / k) * LowPass(f, 700 + 5200 * Exp(-t / 0.05), 1.6);
  };
  orvik::XmInstrument stab = Wrap("stab", Tonal("stab", 168, 0.2, 8, weight, 60, 0.98));
  stab.samples[0].volume = 36;
  stab.volumeEnvelope.points = {{0, 64}, {4, 48}, {14, 30}, {40, 22}};
  stab.volumeEnvelope.sustain = true;
  stab.volumeEnvelope.sustainPoint = 3;
  stab.fadeout = 3000;
  return stab;
}

orvik::XmInstrument MakeRiser() {
  // Noise through a band-pass that sweeps up over a second, growing louder.
  const size_t n = static_cast<size_t>(SynthRate * 1.0);
  const Signal noise = Noise(n, 0x715Eu);
  Signal s(n);
  Svf band;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / SynthRate;
    // Rises five octaves, from 300 towards 9600 Hz, but the filter's cap holds it at 7350 from
    // about 0.92 s.
    const double cutoff = 300 * Exp2(t * 5.0);
    // The last factor closes the sound over its final sixtieth of a second.
    s[i] = band.Run(noise[i], cutoff, 3.0, 1) * (0.1 + 0.9 * t * t) * std::min(1.0, (1.0 - t) * 60);
  }
  return Wrap("riser", OneShot("riser", s, 0.85, 40, 128));
}

struct InstrumentMaker {
  Instrument number;
  orvik::XmInstrument (*make)();
};
constexpr InstrumentMaker instrumentMakers[] = {
    {Kick, MakeKick},
    {Snare, MakeSnare},
    {ClosedHat, [] { return MakeHat("closed hat", 0.03, 0.12, 0xC1u, 30); }},
    {OpenHat, [] { return MakeHat("open hat", 0.2, 0.6, 0x0Au, 26); }},
    {Crash, MakeCrash},
    {Bass, MakeBass},
    {Pad, MakePad},
    {Lead, MakeLead},
    {Bell, MakeBell},
    {AirPad, MakeAirPad},
    {Riser, MakeRiser},
    {Tom, MakeTom},
    {Stab, MakeStab},
};

// Row n makes instrument n + 1, and every instrument has its row.
constexpr bool MakersInOrder() {
  for (size_t n = 0; n < std::size(instrumentMakers); ++n) {
    // Catches swapped rows while compiling; the size check after the loop catches a missing or
    // extra one.
    if (instrumentMakers[n].number != n + 1) return false;
  }
  return std::size(instrumentMakers) == InstrumentCount;
}
static_assert(MakersInOrder(), "the instrument makers are out of step with Instrument");

}  // namespace

void TuneSample(orvik::XmSample* sample, double f0) {
  // An XM sample with no tuning plays C-4 at 8363 Hz, so this is the distance in semitones from
  // there to the rate needed. A fundamental at middle C gives 28.78, stored as relative note 28
  // and finetune 100.
  const double semitones = 12 * Log(MiddleC * SynthRate / (8363.0 * f0)) / Log(2.0);
  int32_t relative = static_cast<int32_t>(std::floor(semitones));
  int32_t fine = static_cast<int32_t>(std::floor((semitones - relative) * 128 + 0.5));
  // A fraction such as 0.997 rounds up to 128, which does not fit in a signed byte, so it carries
  // into the next semitone.
  if (fine >= 128) {
    ++relative;
    fine -= 128;
  }
  sample->relativeNote = static_cast<int8_t>(relative);
  sample->finetune = static_cast<int8_t>(fine);
}

std::vector<orvik::XmInstrument> MakeInstruments() {
  std::vector<orvik::XmInstrument> all;
  for (const InstrumentMaker& maker : instrumentMakers) all.push_back(maker.make());
  return all;
}

}  // namespace veyrun
