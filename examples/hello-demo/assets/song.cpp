#include "song.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "../hello.h"

namespace hello {

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double Rate = 44100.0;  // of the one-shot samples, played at C-4

// Notes as the XM writer takes them: 1 is C-0, 12 semitones to the octave.
constexpr uint8_t Note(int32_t octave, int32_t semitone) {
  return uint8_t(octave * 12 + semitone + 1);
}
constexpr int32_t C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, B = 11;

enum Instrument : uint8_t { Kick = 1, Snare, Hat, Bass, Lead, Pad };
enum Channel : uint32_t {
  KickChannel,
  SnareChannel,
  HatChannel,
  BassChannel,
  LeadChannel,
  PadChannel,
  Channels
};

std::vector<int16_t> ToSamples(const std::vector<double>& wave) {
  std::vector<int16_t> samples;
  for (double v : wave)
    samples.push_back(int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000)));
  return samples;
}

// One cycle of 64 samples from the harmonics' amplitudes, looped: with relativeNote 12 a
// note plays at its own pitch.
orvik::XmSample Cycle(const char* name, const std::vector<double>& harmonics, uint8_t volume) {
  std::vector<double> wave(64, 0.0);
  for (size_t k = 0; k < harmonics.size(); ++k) {
    for (size_t i = 0; i < wave.size(); ++i) {
      wave[i] += harmonics[k] * std::sin(2 * Pi * double(k + 1) * double(i) / 64.0);
    }
  }
  // Brought to a peak of 0.9, so that the sum of the harmonics never clips.
  double peak = 0.0;
  for (double v : wave) peak = std::fmax(peak, std::fabs(v));
  for (double& v : wave) v *= 0.9 / peak;
  orvik::XmSample sample;
  sample.name = name;
  sample.data16 = ToSamples(wave);
  sample.loop = orvik::XmLoop::Forward;
  sample.loopStart = 0;
  sample.loopLength = 64;
  sample.volume = volume;
  sample.relativeNote = 12;
  return sample;
}

// A sample of the given length at 44100 a second, played at that rate by C-4.
orvik::XmSample OneShot(const char* name, double seconds, double (*voice)(double, uint32_t*)) {
  std::vector<double> wave;
  uint32_t noise = 1;
  for (int32_t i = 0; i < int32_t(seconds * Rate); ++i) wave.push_back(voice(i / Rate, &noise));
  orvik::XmSample sample;
  sample.name = name;
  sample.data16 = ToSamples(wave);
  sample.relativeNote = 29;  // 8363 Hz x 2^((29 - 28 / 128) / 12) is 44100 Hz
  sample.finetune = -28;
  return sample;
}

double Noise(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return double(int32_t(*state)) / 2147483648.0;
}

orvik::XmInstrument MakeInstrument(const char* name, orvik::XmSample sample,
                                   std::vector<orvik::XmEnvelopePoint> envelope, uint16_t fadeout) {
  orvik::XmInstrument instrument;
  instrument.name = name;
  instrument.samples = {std::move(sample)};
  instrument.volumeEnvelope.points = std::move(envelope);
  instrument.fadeout = fadeout;
  return instrument;
}

std::vector<orvik::XmInstrument> Instruments() {
  std::vector<orvik::XmInstrument> instruments;
  // A sine falling from 150 Hz to 45 Hz, with a click at its start.
  instruments.push_back(MakeInstrument(
      "kick",
      OneShot("kick", 0.35,
              [](double t, uint32_t*) {
                const double phase = 2 * Pi * (45 * t + 105 * (1 - std::exp(-t * 25)) / 25);
                return std::sin(phase) * std::exp(-t * 9) + 0.3 * std::exp(-t * 300);
              }),
      {}, 0));
  // Noise and a 190 Hz body.
  instruments.push_back(MakeInstrument("snare",
                                       OneShot("snare", 0.25,
                                               [](double t, uint32_t* noise) {
                                                 return 0.6 * Noise(noise) * std::exp(-t * 18) +
                                                        0.5 * std::sin(2 * Pi * 190 * t) *
                                                            std::exp(-t * 30);
                                               }),
                                       {}, 0));
  // Noise with the lows taken out, short.
  instruments.push_back(MakeInstrument("hat",
                                       OneShot("hat", 0.08,
                                               [](double t, uint32_t* noise) {
                                                 const double a = Noise(noise), b = Noise(noise);
                                                 return 0.7 * (a - b) * std::exp(-t * 60);
                                               }),
                                       {}, 0));
  instruments.back().samples[0].panning = 170;
  instruments.push_back(MakeInstrument("bass", Cycle("bass", {1, 0.5, 0.33, 0.25, 0.2, 0.16}, 56),
                                       {{0, 64}, {6, 44}, {30, 20}, {60, 0}}, 0));
  instruments.push_back(MakeInstrument("lead", Cycle("lead", {1, 0, 0.33, 0, 0.2, 0, 0.14}, 44),
                                       {{0, 64}, {4, 50}, {40, 36}, {120, 0}}, 0));
  instruments.back().samples[0].panning = 100;
  instruments.back().vibratoDepth = 3;
  instruments.back().vibratoRate = 12;
  instruments.back().vibratoSweep = 30;
  orvik::XmInstrument pad = MakeInstrument("pad", Cycle("pad", {1, 0.1, 0.11, 0, 0.04}, 36),
                                           {{0, 20}, {8, 56}, {200, 40}}, 0);
  pad.samples[0].panning = 150;
  instruments.push_back(pad);
  return instruments;
}

// The chords, 16 rows each: A minor, F, C and G, as root notes with the arpeggio's steps.
struct Chord {
  int32_t root;
  uint8_t arpeggio;  // effect 0 parameter: semitones of the second and third note
};
const Chord chords[4] = {{A, 0x37}, {F, 0x47}, {C, 0x47}, {G, 0x47}};

// The lead's tunes, a note every two rows (0: hold), for each chord.
const uint8_t tuneA[32] = {
    Note(5, E), 0, Note(4, A), Note(5, C), Note(5, E), Note(5, D), Note(5, C), Note(4, A),
    Note(5, C), 0, Note(4, A), Note(5, C), Note(5, F), Note(5, E), Note(5, C), Note(4, A),
    Note(4, G), 0, Note(5, C), Note(5, E), Note(5, G), Note(5, E), Note(5, D), Note(5, C),
    Note(5, D), 0, Note(4, B), Note(5, D), Note(5, G), 0,          Note(5, D), Note(4, B)};
const uint8_t tuneB[32] = {Note(5, A), 0, Note(5, G), Note(5, E), 0, Note(5, D), Note(5, E), 0,
                           Note(5, F), 0, Note(5, E), Note(5, C), 0, Note(4, A), Note(5, C), 0,
                           Note(5, E), 0, Note(5, G), Note(5, E), 0, Note(5, C), Note(5, D), 0,
                           Note(5, D), 0, Note(4, B), Note(4, G), 0, Note(4, B), Note(5, D), 0};

struct Arrangement {
  bool hats, drums, bass;
  const uint8_t* tune;  // null: no lead
};

orvik::XmPattern Pattern(const Arrangement& part, bool intro, bool fill) {
  orvik::XmPattern pattern = orvik::XmEmptyPattern(64, Channels);
  for (uint32_t row = 0; row < 64; ++row) {
    std::vector<orvik::XmNote>& cells = pattern.rows[row];
    const Chord& chord = chords[row / 16];
    const uint32_t beat = row % 16;
    // The pad holds the chord through its arpeggio, struck anew with each chord.
    cells[PadChannel] = {beat == 0 ? Note(4, chord.root) : uint8_t(0),
                         beat == 0 ? uint8_t(Pad) : uint8_t(0), 0, 0x0, chord.arpeggio};
    const bool hats = part.hats || (intro && row >= 32);
    if (hats && row % 2 == 0)
      cells[HatChannel] = {Note(4, C), Hat, uint8_t(0x10 + (row % 4 ? 24 : 40))};
    if (part.drums || (intro && row >= 48 && row % 4 == 0)) {
      if (beat == 0 || beat == 10 || (intro && row % 4 == 0))
        cells[KickChannel] = {Note(4, C), Kick};
      if (part.drums && (beat == 4 || beat == 12))
        cells[SnareChannel] = {Note(4, C), Snare, 0x10 + 48};
    }
    if (fill && row >= 56)
      cells[SnareChannel] = {Note(4, C), Snare, uint8_t(0x10 + 24 + 4 * (row - 56))};
    if (part.bass && row % 2 == 0) {
      const int32_t octave = row % 4 == 0 ? 1 : 2;
      cells[BassChannel] = {Note(octave, chord.root), Bass};
    }
    if (part.tune != nullptr && row % 2 == 0 && part.tune[row / 2] != 0) {
      cells[LeadChannel] = {part.tune[row / 2], Lead};
    }
  }
  return pattern;
}

// The end: the first chord struck once more with the kick and the bass, then let ring.
orvik::XmPattern ClosingPattern() {
  orvik::XmPattern pattern = orvik::XmEmptyPattern(64, Channels);
  pattern.rows[0][KickChannel] = {Note(4, C), Kick};
  pattern.rows[0][BassChannel] = {Note(1, A), Bass};
  pattern.rows[0][LeadChannel] = {Note(5, A), Lead};
  for (uint32_t row = 0; row < 64; ++row) {
    pattern.rows[row][PadChannel] = {row == 0 ? Note(4, A) : uint8_t(0),
                                     row == 0 ? uint8_t(Pad) : uint8_t(0),
                                     uint8_t(0x10 + 48 - row * 3 / 4), 0x0, 0x37};
  }
  return pattern;
}

}  // namespace

orvik::XmModule Song() {
  orvik::XmModule song;
  song.name = "hello demo";
  song.channels = Channels;
  song.speed = 6;
  song.tempo = 125;  // a row lasts 120 ms, a song position 7.68 s
  song.instruments = Instruments();
  // Under the title: the chords alone, the hats from the middle, the kick at the end.
  song.patterns.push_back(Pattern({false, false, false, nullptr}, true, false));
  song.patterns.push_back(Pattern({true, true, true, nullptr}, false, false));
  // Under the scroller: the tune, its answer, the tune again with a fill into the end.
  song.patterns.push_back(Pattern({true, true, true, tuneA}, false, false));
  song.patterns.push_back(Pattern({true, true, true, tuneB}, false, false));
  song.patterns.push_back(Pattern({true, true, true, tuneA}, false, true));
  song.patterns.push_back(ClosingPattern());
  for (uint32_t i = 0; i < SongLength; ++i) song.orders.push_back(uint8_t(i));
  return song;
}

}  // namespace hello
