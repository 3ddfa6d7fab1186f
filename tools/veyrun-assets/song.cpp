#include "song.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

namespace veyrun {

namespace {

using orvik::XmNote;
using orvik::XmPattern;

enum Channel : uint32_t {
  ChKick,
  ChSnare,
  ChHat,
  ChFx,  // crash, riser
  ChBass,
  ChPad1,  // three pad voices, left, centre, right
  ChPad2,
  ChPad3,
  ChLead,
  ChBell,  // arpeggios and broken chords
  ChEcho,  // the lead or the bells again, later, softer and on the other side
  ChAlt,   // a counter melody, stabs
  ChCtrl,  // global volume
  ChTom,   // toms and the rolls of the fills
  ChannelCount,
};

constexpr uint8_t FxArpeggio = 0x0, FxPortaUp = 0x1, FxPortaDown = 0x2, FxTonePorta = 0x3,
                  FxVibrato = 0x4, FxVibratoSlide = 0x6, FxTremolo = 0x7, FxPanning = 0x8,
                  FxOffset = 0x9, FxVolumeSlide = 0xA, FxExtended = 0xE, FxGlobalVolume = 0x10,
                  FxGlobalSlide = 0x11;
constexpr uint8_t ExRetrigger = 0x90, ExNoteDelay = 0xD0;  // E9x, EDx
// The volume column: 0x10 + v sets v, 0x60 + x slides down, 0x70 + x slides up per tick
// (five ticks a row after the first), 0xC0 + p sets the panning to p * 16, 0xE0 + x slides
// it right.
constexpr uint8_t VolSlideDown = 0x60, VolSlideUp = 0x70, VolPanning = 0xC0, VolPanRight = 0xE0;
constexpr int32_t SlideTicks = 5;

// count rows spread evenly over first..last, for slides that must add up to an amount.
std::vector<int32_t> Spread(int32_t first, int32_t last, int32_t count) {
  std::vector<int32_t> rows;
  const int32_t span = last - first + 1;
  for (int32_t k = 0; k < count && k < span; ++k) rows.push_back(first + k * span / count);
  return rows;
}
constexpr int32_t Bar = 16;  // rows per bar of four beats

// The semitone above C of a note's letter and accidental ("A", "C#", "Bb": 9, 1, 10),
// and in *next where the rest of the name begins.
int32_t Semitone(const std::string& name, size_t* next) {
  static const int32_t steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int32_t semitone = steps[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') ++semitone, ++i;
  if (i < name.size() && name[i] == 'b') --semitone, ++i;
  *next = i;
  return semitone;
}

// "A4", "C#5", "Bb3": the XM note value (C-0 is 1, middle C, C-4, is 49).
uint8_t Note(const std::string& name) {
  size_t i;
  const int32_t semitone = Semitone(name, &i);
  return static_cast<uint8_t>((name[i] - '0') * 12 + semitone + 1);
}

// A triad from its name ("Am", "F", "Bb", "F#m"): the pad's close voicing from G3 up,
// the bass root between E2 and D#3, and the arpeggio of the tracker's chord effect.
struct Chord {
  uint8_t voicing[3];
  uint8_t bass;
  uint8_t arpRoot;
  uint8_t arpeggio;  // 0xy: third and fifth above the root
};

Chord MakeChord(const std::string& name) {
  size_t i;
  const int32_t root = (Semitone(name, &i) + 12) % 12;
  const bool minor = i < name.size() && name[i] == 'm';
  const int32_t third = minor ? 3 : 4;
  Chord c;
  const int32_t g3 = Note("G3");
  const int32_t pcs[3] = {root, (root + third) % 12, (root + 7) % 12};
  for (int32_t k = 0; k < 3; ++k) {
    int32_t n = g3;
    while ((n - 1) % 12 != pcs[k]) ++n;
    c.voicing[k] = static_cast<uint8_t>(n);
  }
  c.bass = static_cast<uint8_t>(Note("E2") + (root - 4 + 12) % 12);
  c.arpRoot = static_cast<uint8_t>(Note("C4") + root);
  c.arpeggio = static_cast<uint8_t>(third << 4 | 7);
  return c;
}

// Four chords, one per bar, from a line such as "Am F C G".
std::vector<Chord> Progression(const std::string& line) {
  std::istringstream in(line);
  std::vector<Chord> out;
  std::string name;
  while (in >> name) out.push_back(MakeChord(name));
  return out;
}

// The mix: each instrument's volumes scaled by its level (64 leaves them as written),
// held to the column's 64. The drums' transients set the peaks, the sustained voices
// the loudness.
int32_t MixLevel(uint8_t instrument) {
  static const int32_t levels[InstrumentCount + 1] = {
      64,                                 // no instrument
      56, 60,  64, 64, 56,                // kick, snare, closed and open hat, crash
      80, 120, 76, 96, 120, 64, 64, 104,  // bass, pad, lead, bell, air, riser, tom, stab
  };
  return instrument <= InstrumentCount ? levels[instrument] : 64;
}

// Each position's level in the mix (64 leaves the volumes as written): the song's shape,
// from the quiet intro through the credits' groove to the climax in the tunnel.
constexpr int32_t positionLevels[18] = {56, 68, 68, 54, 54, 76, 84, 78, 78,
                                        82, 68, 72, 74, 72, 80, 80, 80, 64};

struct Writer {
  XmPattern p;
  int32_t variant;  // the song position: small changes where patterns repeat a shape
  int32_t level;

  Writer(uint32_t rows, int32_t position)
      : p(orvik::XmEmptyPattern(rows, ChannelCount)),
        variant(position),
        level(positionLevels[position]) {}

  XmNote& At(int32_t row, uint32_t channel) { return p.rows[row][channel]; }

  // A volume as written, as the mix plays it: 0..64.
  int32_t Mixed(int32_t volume, uint8_t instrument) const {
    const int32_t mixed = volume * MixLevel(instrument) * level / (64 * 64);
    return mixed > 64 ? 64 : mixed;
  }

  // A slide in the volume column by `amount` over rows first..last, up or down: the
  // fewest rows at the slowest speed that add up to it, spread evenly.
  void VolumeSlide(uint32_t channel, int32_t first, int32_t last, int32_t amount, bool up) {
    const int32_t span = (last - first + 1) * SlideTicks;
    const int32_t speed = amount <= span ? 1 : (amount + span - 1) / span;
    const int32_t rows = (amount + speed * SlideTicks - 1) / (speed * SlideTicks);
    for (int32_t r : Spread(first, last, rows)) {
      if (!At(r, channel).volume) {
        VolumeColumn(r, channel, static_cast<uint8_t>((up ? VolSlideUp : VolSlideDown) | speed));
      }
    }
  }
  bool Inside(int32_t row) const { return row >= 0 && row < static_cast<int32_t>(p.rows.size()); }

  void Put(int32_t row, uint32_t channel, uint8_t note, uint8_t instrument, int32_t volume = -1,
           uint8_t effect = 0, uint8_t param = 0) {
    if (!Inside(row)) return;
    XmNote& n = At(row, channel);
    n.note = note;
    n.instrument = instrument;
    if (volume >= 0) n.volume = static_cast<uint8_t>(0x10 + Mixed(volume, instrument));
    if (effect || param) {
      n.effect = effect;
      n.param = param;
    }
  }

  void Effect(int32_t row, uint32_t channel, uint8_t effect, uint8_t param) {
    if (!Inside(row)) return;
    At(row, channel).effect = effect;
    At(row, channel).param = param;
  }

  void VolumeColumn(int32_t row, uint32_t channel, uint8_t value) {
    if (Inside(row)) At(row, channel).volume = value;
  }

  // The pad's chord at the start of each bar, voices spread wide; the middle voice
  // an octave up on alternate bars. swell: the volume column slides each chord in.
  void Pads(const std::string& line, int32_t volume, uint8_t instrument = Pad, int32_t first = 0,
            int32_t last = 3, bool swell = false) {
    const std::vector<Chord> prog = Progression(line);
    static const uint8_t pan[3] = {0x20, 0x80, 0xE0};
    for (int32_t b = first; b <= last; ++b) {
      for (int32_t v = 0; v < 3; ++v) {
        const uint8_t note = prog[b].voicing[v] + (v == 1 && (b + variant) % 2 ? 12 : 0);
        const int32_t start = swell ? volume / 3 : volume;
        Put(b * Bar, ChPad1 + v, note, instrument, start, FxPanning, pan[v]);
        VolumeSlide(ChPad1 + v, b * Bar + 1, b * Bar + 12,
                    Mixed(volume, instrument) - Mixed(start, instrument), true);
      }
    }
  }

  enum class BassStyle { Long, Drive, Sync, Pulse, Walk };
  void BassLine(const std::string& line, BassStyle style, int32_t volume, int32_t first = 0,
                int32_t last = 3) {
    const std::vector<Chord> prog = Progression(line);
    for (int32_t b = first; b <= last; ++b) {
      const uint8_t root = prog[b].bass;
      const int32_t r = b * Bar;
      // The next bar's root, for lines that lead into it.
      const uint8_t next = prog[(b + 1) % prog.size()].bass;
      switch (style) {
        case BassStyle::Long:
          Put(r, ChBass, root, Bass, volume);
          if (b % 2) Put(r + 12, ChBass, root + 7, Bass, volume - 10);
          break;
        case BassStyle::Drive: {
          static const int32_t steps[8] = {0, 0, 12, 0, 0, 7, 12, 0};
          for (int32_t i = 0; i < 8; ++i) {
            const int32_t step = i == 7 && b % 2 ? 10 : steps[i];
            Put(r + 2 * i, ChBass, root + step, Bass, i % 2 ? volume - 8 : volume);
          }
          break;
        }
        case BassStyle::Sync: {
          static const int32_t rows[6] = {0, 3, 6, 8, 11, 14}, steps[6] = {0, 0, 12, 0, 7, 10};
          for (int32_t i = 0; i < 6; ++i) Put(r + rows[i], ChBass, root + steps[i], Bass, volume);
          // A slide up into the next bar's root on the last bar of each half.
          if (b % 2) Effect(r + 14, ChBass, FxPortaUp, 0x08);
          break;
        }
        case BassStyle::Pulse:
          for (int32_t i = 0; i < Bar; ++i) {
            Put(r + i, ChBass, root + (i % 4 == 2 ? 12 : 0), Bass, i % 2 ? volume - 14 : volume);
          }
          break;
        case BassStyle::Walk: {
          // Root, fifth, octave, then a step towards the next chord's root.
          const int32_t approach = next > root ? next - 1 : next + 1;
          const uint8_t notes[4] = {root, static_cast<uint8_t>(root + 7),
                                    static_cast<uint8_t>(root + 12),
                                    static_cast<uint8_t>(approach)};
          for (int32_t i = 0; i < 4; ++i) Put(r + 4 * i, ChBass, notes[i], Bass, volume);
          break;
        }
      }
    }
  }

  enum class DrumStyle { Four, Break, Half, Sixteenth, Air, Shuffle };
  void Drums(DrumStyle style, int32_t first = 0, int32_t last = 3, int32_t level = 64) {
    auto v = [level](int32_t x) { return x * level / 64; };
    const uint8_t c4 = Note("C4");
    for (int32_t b = first; b <= last; ++b) {
      const int32_t r = b * Bar;
      // A ghost snare that moves with the position and the bar, started into the
      // sample (9xx) so it is shorter and softer than a full hit.
      const int32_t ghost = r + ((variant + b) % 2 ? 7 : 14);
      switch (style) {
        case DrumStyle::Four:
          for (int32_t i : {0, 4, 8, 12}) Put(r + i, ChKick, c4, Kick, v(60));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, c4, Snare, v(58));
          for (int32_t i : {2, 6, 10, 14}) Put(r + i, ChHat, c4, ClosedHat, v(40));
          if (b == last) Put(r + 14, ChHat, c4, OpenHat, v(36));
          Put(ghost, ChSnare, c4, Snare, v(22), FxOffset, 0x08);
          break;
        case DrumStyle::Break:
          for (int32_t i : {0, 6, 10}) Put(r + i, ChKick, c4, Kick, v(62));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, c4, Snare, v(60));
          Put(r + 15, ChSnare, c4, Snare, v(26), FxOffset, 0x10);
          for (int32_t i = 0; i < Bar; i += 2) {
            Put(r + i, ChHat, c4, i == 10 ? OpenHat : ClosedHat, v(i % 4 ? 40 : 28));
          }
          break;
        case DrumStyle::Half:
          Put(r, ChKick, c4, Kick, v(60));
          if ((b + variant) % 2) Put(r + 10, ChKick, c4, Kick, v(44));
          Put(r + 8, ChSnare, c4, Snare, v(54));
          for (int32_t i : {2, 6, 10, 14}) Put(r + i, ChHat, c4, ClosedHat, v(30));
          break;
        case DrumStyle::Sixteenth:
          for (int32_t i : {0, 4, 8, 12}) Put(r + i, ChKick, c4, Kick, v(60));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, c4, Snare, v(62));
          for (int32_t i = 0; i < Bar; ++i) Put(r + i, ChHat, c4, ClosedHat, v(i % 2 ? 22 : 38));
          Put(ghost, ChSnare, c4, Snare, v(20), FxOffset, 0x0C);
          break;
        case DrumStyle::Air:
          // Soft hats, every other one late by two ticks (EDx): a lazy swing.
          for (int32_t i = 0; i < Bar; i += 2) {
            Put(r + i, ChHat, c4, i == 8 ? OpenHat : ClosedHat, v(i % 4 ? 18 : 13));
            if (i % 4 == 2) Effect(r + i, ChHat, FxExtended, ExNoteDelay | 2);
          }
          break;
        case DrumStyle::Shuffle:
          for (int32_t i : {0, 7, 10}) Put(r + i, ChKick, c4, Kick, v(60));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, c4, Snare, v(58));
          for (int32_t i = 0; i < Bar; i += 2) {
            Put(r + i, ChHat, c4, ClosedHat, v(i % 4 ? 36 : 24));
            if (i % 4 == 2) Effect(r + i, ChHat, FxExtended, ExNoteDelay | 1);
          }
          Put(ghost, ChSnare, c4, Snare, v(20), FxOffset, 0x08);
          break;
      }
    }
  }

  // A fill over rows first..last: toms falling in pitch, then a snare roll that speeds
  // up with the retrigger (E9x) and grows louder.
  void Fill(int32_t first, int32_t last, int32_t level = 56) {
    const int32_t span = last - first;
    for (int32_t r = first; r <= last; ++r) {
      const int32_t step = r - first;
      if (step < span / 2) {
        if (step % 2 == 0) Put(r, ChTom, Note("E4") - 2 * step, Tom, level - 4);
      } else {
        const uint8_t rate = step > span - 2 ? 1 : (step > span * 3 / 4 ? 2 : 3);
        Put(r, ChSnare, Note("C4"), Snare, level / 2 + level * step / (2 * span), FxExtended,
            ExRetrigger | rate);
      }
    }
  }

  // The hit where the picture flashes white: crash, kick and the chord's bass note.
  void Hit(int32_t row, const std::string& chord) {
    Put(row, ChFx, Note("C4"), Crash, 54);
    Put(row, ChKick, Note("C4"), Kick, 64);
    Put(row, ChBass, MakeChord(chord).bass, Bass, 56);
  }

  // Arpeggios with the tracker's chord effect, a new note every `step` rows; with echo,
  // each note again on the echo channel three rows later, softer and on the right.
  void ChipArpeggio(const std::string& line, int32_t volume, int32_t step = 2, bool echo = false) {
    const std::vector<Chord> prog = Progression(line);
    for (int32_t b = 0; b < static_cast<int32_t>(prog.size()); ++b) {
      for (int32_t i = 0; i < Bar; ++i) {
        const int32_t r = b * Bar + i;
        if (i % step == 0) {
          Put(r, ChBell, prog[b].arpRoot, Bell, volume, FxArpeggio, prog[b].arpeggio);
          if (echo) {
            Put(r + 3, ChEcho, prog[b].arpRoot + 12, Bell, volume / 3, FxPanning, 0xD8);
          }
        } else {
          Effect(r, ChBell, FxArpeggio, prog[b].arpeggio);
        }
      }
    }
    // The bells start on the left and drift to the right over the four bars.
    VolumeColumn(1, ChBell, VolPanning | 3);
    for (int32_t r : Spread(2, Bar * 4 - 1, 30)) {
      if (!At(r, ChBell).volume) VolumeColumn(r, ChBell, VolPanRight | 1);
    }
  }

  // The chord's notes one at a time, an octave up, on the given rows of each bar, each
  // echoed three rows later an octave higher on the other side.
  void Broken(const std::string& line, int32_t volume, std::vector<int32_t> rows) {
    const std::vector<Chord> prog = Progression(line);
    int32_t k = variant;
    for (int32_t b = 0; b < static_cast<int32_t>(prog.size()); ++b) {
      for (int32_t i : rows) {
        const uint8_t n = prog[b].voicing[k++ % 3] + 12;
        Put(b * Bar + i, ChBell, n, Bell, volume, FxPanning, 0x40);
        Put(b * Bar + i + 3, ChEcho, n + 12, Bell, volume / 3, FxPanning, 0xC8);
      }
    }
  }

  // Short chords of the stab on the off-beats: the climax's push.
  void Stabs(const std::string& line, int32_t volume, std::vector<int32_t> rows) {
    const std::vector<Chord> prog = Progression(line);
    for (int32_t b = 0; b < static_cast<int32_t>(prog.size()); ++b) {
      for (int32_t i : rows) {
        Put(b * Bar + i, ChAlt, prog[b].arpRoot, Stab, volume, FxArpeggio, prog[b].arpeggio);
        Put(b * Bar + i + 1, ChAlt, 0, 0, -1, FxArpeggio, prog[b].arpeggio);
        Put(b * Bar + i + 2, ChAlt, orvik::XmKeyOff, 0);
      }
    }
  }

  // A melody, one token per row: a note ("E5", "G#4"), "~E5" to glide into the note
  // (3xx), "--" to hold it, "==" to release it, "." for nothing, moved by transpose
  // semitones. Held notes get a gentle vibrato after their first rows. With echo the
  // line is copied to the echo channel three rows later at a third of the volume.
  void Melody(uint32_t channel, uint8_t instrument, int32_t volume, const std::string& text,
              int32_t transpose = 0, bool echo = false) {
    std::istringstream in(text);
    std::string token;
    int32_t row = 0, held = -1;
    while (in >> token) {
      if (token == "--") {
        if (held >= 0 && row - held >= 3) Effect(row, channel, FxVibrato, 0x34);
      } else if (token == "==") {
        Put(row, channel, orvik::XmKeyOff, 0);
        held = -1;
      } else if (token[0] == '~') {
        Put(row, channel, Note(token.substr(1)) + transpose, 0, -1, FxTonePorta, 0x20);
        held = row;
      } else if (token != ".") {
        Put(row, channel, Note(token) + transpose, instrument, volume);
        held = row;
      } else {
        held = -1;
      }
      ++row;
    }
    if (!echo) return;
    bool panned = false;
    for (int32_t r = 0; r + 3 < static_cast<int32_t>(p.rows.size()); ++r) {
      const XmNote n = At(r, channel);
      if (!n.note) continue;
      const bool off = n.note == orvik::XmKeyOff, glide = n.effect == FxTonePorta;
      Put(r + 3, ChEcho, n.note, off || glide ? 0 : instrument, off ? -1 : volume / 3);
      if (glide) {
        Effect(r + 3, ChEcho, FxTonePorta, 0x20);
      } else if (!off && !panned) {
        Effect(r + 3, ChEcho, FxPanning, 0xD0);  // the other side from the lead
        panned = true;
      }
    }
  }

  // Fades a channel playing the instrument at volume `from` (as written) to silence over
  // rows first..last with the volume column's slide.
  void FadeOut(uint32_t channel, int32_t first, int32_t last, int32_t from, uint8_t instrument) {
    VolumeSlide(channel, first, last, Mixed(from, instrument), false);
  }

  // Slides a channel's volume down over rows first..last with the effect column: Axy,
  // or 6xy where the row already holds a vibrato, which then goes on with the slide.
  void SlideDown(uint32_t channel, int32_t first, int32_t last, uint8_t speed) {
    for (int32_t r = first; r <= last; ++r) {
      XmNote& n = At(r, channel);
      if (n.effect == FxVibrato) {
        Effect(r, channel, FxVibratoSlide, speed);
      } else if (!n.effect && !n.param) {
        Effect(r, channel, FxVolumeSlide, speed);
      }
    }
  }

  // Tremolo on the pads over rows first..last: the chord shimmers.
  void Shimmer(int32_t first, int32_t last, uint8_t param) {
    for (uint32_t ch : {ChPad1, ChPad2, ChPad3}) {
      for (int32_t r = first; r <= last; ++r) {
        if (!At(r, ch).effect && !At(r, ch).param) Effect(r, ch, FxTremolo, param);
      }
    }
  }

  // The bass drops away in pitch over the last rows: the end of a part.
  void Dive(int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r) Effect(r, ChBass, FxPortaDown, 0x10);
  }

  // Releases held notes that would otherwise sing on into the next section.
  void Release(int32_t row, std::initializer_list<uint32_t> channels) {
    for (uint32_t ch : channels) Put(row, ch, orvik::XmKeyOff, 0);
  }

  void GlobalVolume(int32_t row, int32_t volume) { Effect(row, ChCtrl, FxGlobalVolume, volume); }
  // Slides the global volume from full to silence over rows first..last (Hxy).
  void GlobalFade(int32_t first, int32_t last) {
    for (int32_t r : Spread(first, last, (64 + SlideTicks - 1) / SlideTicks)) {
      Effect(r, ChCtrl, FxGlobalSlide, 0x01);
    }
  }
};

using BassStyle = Writer::BassStyle;
using DrumStyle = Writer::DrumStyle;

// The motif: a rising fourth and a fall back, heard first in the credits and then
// varied in rhythm, register and harmony through the song.
const char* const motif =
    "E5 -- -- -- A5 -- -- -- G5 -- E5 -- D5 -- E5 -- "
    "C5 -- -- -- -- -- D5 -- E5 -- -- -- F5 -- E5 -- "
    "D5 -- -- -- G5 -- -- -- F5 -- D5 -- C5 -- D5 -- "
    "E5 -- -- -- -- -- -- -- ~G5 -- -- -- E5 -- == .";
const char* const answer =
    "E5 -- -- -- A5 -- -- -- B5 -- C6 -- B5 -- A5 -- "
    "A5 -- -- -- -- -- D6 -- C6 -- -- -- B5 -- A5 -- "
    "B5 -- -- -- -- -- G5 -- A5 -- B5 -- C6 -- D6 -- "
    "~E6 -- -- -- -- -- -- -- -- -- -- -- D6 -- ~B5 --";

XmPattern Position(int32_t pos) {
  Writer w(64, pos);
  switch (pos) {
    case 0:  // under the group logo: the chords swell in, a glassy line, no drums yet
      w.GlobalVolume(0, 64);
      w.Pads("Am F C G", 30, Pad, 0, 3, true);
      w.Broken("Am F C G", 26, {0, 6, 12});
      w.BassLine("Am F C G", BassStyle::Long, 34, 1, 3);
      for (int32_t r : {32, 40, 48, 52, 56, 58, 60, 62}) w.Put(r, ChHat, Note("C4"), ClosedHat, 14);
      w.Put(48, ChFx, Note("C4"), Riser, 40);
      w.Put(56, ChKick, Note("C4"), Kick, 40);
      w.Fill(58, 63, 40);
      break;
    case 1:  // credits: the groove comes in on the flash
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am F C G", BassStyle::Drive, 44);
      w.Pads("Am F C G", 22);
      w.ChipArpeggio("Am F C G", 16, 4);
      break;
    case 2:  // the motif enters
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Shuffle);
      w.BassLine("Am F C G", BassStyle::Sync, 44);
      w.Pads("Am F C G", 22);
      w.Melody(ChLead, Lead, 52, motif, 0, true);
      break;
    case 3:  // new chords, the motif lower, the arpeggios answering
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Break);
      w.BassLine("Am Dm G C", BassStyle::Walk, 46);
      w.Pads("Am Dm G C", 20);
      w.ChipArpeggio("Am Dm G C", 18, 2, true);
      w.Melody(ChLead, Lead, 54,
               "A4 -- C5 -- E5 -- -- -- D5 -- C5 -- A4 -- C5 -- "
               "D5 -- -- -- F5 -- -- -- A5 -- ~G5 -- F5 -- D5 -- "
               "B4 -- -- -- D5 -- -- -- G5 -- -- -- F5 -- D5 -- "
               "E5 -- -- -- -- -- -- -- C5 -- -- -- -- -- == .");
      break;
    case 4:  // the motif's answer, a fill into the title
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Break, 0, 2);
      w.Drums(DrumStyle::Four, 3, 3);
      w.BassLine("Am Dm G C", BassStyle::Sync, 46);
      w.Pads("Am Dm G C", 20);
      w.Melody(ChLead, Lead, 56,
               "E5 -- -- -- A5 -- -- -- C6 -- B5 -- A5 -- E5 -- "
               "F5 -- -- -- A5 -- -- -- D6 -- C6 -- A5 -- F5 -- "
               "G5 -- -- -- B5 -- -- -- D6 -- -- -- B5 -- G5 -- "
               "C6 -- -- -- -- -- -- -- B5 -- ~C6 -- -- -- == .",
               0, true);
      w.Fill(56, 63, 58);
      break;
    case 5:  // the title: a hook on the flash, the dominant E, a fade to black
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four, 0, 2);
      w.BassLine("Am F G E", BassStyle::Drive, 48, 0, 2);
      w.Pads("Am F G E", 28);
      w.Stabs("Am F G E", 30, {2, 10});
      w.Melody(ChLead, Lead, 58,
               "A5 -- -- -- -- -- -- -- E5 -- -- -- A5 -- C6 -- "
               "B5 -- -- -- -- -- -- -- A5 -- -- -- F5 -- -- -- "
               "G5 -- -- -- -- -- -- -- D5 -- -- -- B4 -- D5 -- "
               "E5 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
      w.Put(48, ChBass, Note("E2"), Bass, 46);
      w.Dive(56, 63);
      for (uint32_t ch : {ChPad1, ChPad2, ChPad3}) w.FadeOut(ch, 49, 63, 28, Pad);
      w.SlideDown(ChLead, 52, 63, 0x04);
      w.Put(60, ChTom, Note("E4"), Tom, 50);
      w.Put(62, ChTom, Note("C4"), Tom, 54);
      break;
    case 6:  // the cosmos, a breakdown: air and bells without bass or beat, a rise into the flash
      w.Pads("Am Em F Dm", 30, AirPad, 0, 3, true);
      w.ChipArpeggio("Am Em F Dm", 22, 4, true);
      w.Drums(DrumStyle::Air, 2, 3);
      w.Put(48, ChFx, Note("C4"), Riser, 50);
      w.Fill(56, 63, 60);
      for (int32_t r = 56; r <= 63; ++r) w.Put(r, ChBass, Note("D2") + (r - 56), Bass, 44);
      break;
    case 7:  // the tentacles: a hit, the full band, a winding line that glides
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Sixteenth);
      w.BassLine("Am F C G", BassStyle::Sync, 50);
      w.Pads("Am F C G", 24);
      w.ChipArpeggio("Am F C G", 14, 4);
      w.Melody(ChLead, Lead, 56,
               "A4 -- B4 -- C5 -- -- -- B4 -- A4 -- -- -- E4 -- "
               "F4 -- A4 -- C5 -- -- -- F5 -- -- -- ~E5 -- C5 -- "
               "G4 -- C5 -- E5 -- -- -- G5 -- -- -- ~E5 -- C5 -- "
               "D5 -- -- -- B4 -- -- -- G4 -- -- -- -- -- == .",
               0, true);
      break;
    case 8:  // the flower rises; the band thins out as the picture fades
      w.Drums(DrumStyle::Shuffle, 0, 2);
      w.BassLine("Am Dm G C", BassStyle::Walk, 48, 0, 2);
      w.BassLine("Am Dm G C", BassStyle::Long, 44, 3, 3);
      w.Pads("Am Dm G C", 26);
      w.Broken("Am Dm G C", 22, {0, 4, 10});
      w.Melody(ChLead, Lead, 54,
               "E5 -- -- -- C5 -- A4 -- C5 -- E5 -- A5 -- -- -- "
               "F5 -- -- -- D5 -- A4 -- D5 -- F5 -- A5 -- -- -- "
               "G5 -- -- -- D5 -- B4 -- D5 -- G5 -- B5 -- -- -- "
               "C6 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
      for (uint32_t ch : {ChPad1, ChPad2, ChPad3}) w.FadeOut(ch, 49, 63, 26, Pad);
      w.SlideDown(ChLead, 52, 63, 0x03);
      w.SlideDown(ChBell, 48, 63, 0x02);
      w.Fill(56, 63, 54);
      break;
    case 9:  // the spore: bare and bright, a pulsing bass and chip arpeggios over hats;
             // the snare comes back, and the chords swell in for the last bar
      for (int32_t r = 0; r < 2 * Bar; ++r) w.Put(r, ChHat, Note("C4"), ClosedHat, r % 2 ? 20 : 34);
      w.Drums(DrumStyle::Sixteenth, 2, 2, 56);
      w.Drums(DrumStyle::Four, 3, 3);
      w.BassLine("F G Am Am", BassStyle::Pulse, 44);
      w.Pads("F G Am Am", 26, Pad, 3, 3, true);
      w.ChipArpeggio("F G Am Am", 26, 2, true);
      // No kick until the fill: the low end comes back with the theme's hit.
      for (int32_t r = 0; r < 52; ++r) w.At(r, ChKick) = XmNote{};
      w.Put(44, ChFx, Note("C4"), Riser, 50);
      w.Fill(52, 63, 62);
      break;
    case 10:  // the main theme over the lens, the motif in full
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am F C G", BassStyle::Drive, 50);
      w.Pads("Am F C G", 26);
      w.ChipArpeggio("Am F C G", 16, 4);
      w.Melody(ChLead, Lead, 60, motif, 0, true);
      w.Melody(ChAlt, Bell, 24, motif, -12);
      break;
    case 11:  // the tunnel comes in: the climax, the answer over new chords and stabs
      w.Hit(0, "Dm");
      w.Drums(DrumStyle::Break, 0, 3, 50);
      w.BassLine("Dm G C E", BassStyle::Sync, 54);
      w.Pads("Dm G C E", 36);
      w.Stabs("Dm G C E", 34, {2, 6, 10, 14});
      w.ChipArpeggio("Dm G C E", 18, 2, true);
      w.Melody(ChLead, Lead, 62, answer);
      w.Fill(60, 63, 62);
      break;
    case 12:  // the lift: a step up to B minor, everything at once, fading with the picture
      w.Hit(0, "Bm");
      w.Drums(DrumStyle::Sixteenth);
      w.BassLine("Bm G D A", BassStyle::Drive, 56);
      w.Pads("Bm G D A", 30);
      w.Stabs("Bm G D A", 36, {2, 6, 10, 14});
      w.Melody(ChLead, Lead, 64, motif, 2, true);
      for (int32_t r = 48; r <= 63; ++r) w.GlobalVolume(r, 64 * (63 - r) / 16);
      break;
    case 13:  // the glowing chains: airy voices that shimmer, glassy echoes, no beat
      w.GlobalVolume(0, 64);
      w.Release(0, {ChLead, ChAlt, ChTom, ChEcho});
      w.Pads("F C G Am", 36, AirPad, 0, 3, true);
      w.Shimmer(16, 63, 0x42);
      w.Broken("F C G Am", 28, {0, 4, 10});
      w.Drums(DrumStyle::Air);
      w.BassLine("F C G Am", BassStyle::Long, 32);
      break;
    case 14:  // the swimmers: a soft pulse and a slow melody, a fill into the last flash
      w.Pads("Am Em F Dm", 36, AirPad);
      w.Shimmer(0, 47, 0x32);
      w.Broken("Am Em F Dm", 26, {0, 4, 10});
      w.Drums(DrumStyle::Air);
      for (int32_t r = 0; r < 56; r += 8) w.Put(r, ChKick, Note("C4"), Kick, 44);
      w.BassLine("Am Em F Dm", BassStyle::Long, 36);
      w.Melody(ChLead, Lead, 48,
               "E5 -- -- -- -- -- -- -- -- -- -- -- D5 -- C5 -- "
               "B4 -- -- -- -- -- -- -- G4 -- -- -- -- -- -- -- "
               "A4 -- -- -- -- -- -- -- C5 -- -- -- E5 -- -- -- "
               "~D5 -- -- -- -- -- -- -- == . . . . . . .");
      w.Put(44, ChFx, Note("C4"), Riser, 44);
      w.Fill(56, 63, 58);
      break;
    case 15:  // the closing picture: a hit on the flash, the motif once more, slowly
      w.Hit(0, "F");
      w.Drums(DrumStyle::Half);
      w.BassLine("F G Am Am", BassStyle::Walk, 44);
      w.Pads("F G Am Am", 30);
      w.ChipArpeggio("F G Am Am", 14, 8);
      w.Melody(ChLead, Lead, 56,
               "A5 -- -- -- -- -- -- -- C6 -- -- -- -- -- -- -- "
               "B5 -- -- -- G5 -- -- -- D5 -- -- -- G5 -- -- -- "
               "E5 -- -- -- -- -- -- -- A5 -- -- -- G5 -- -- -- "
               "~E5 -- -- -- -- -- -- -- C5 -- -- -- -- -- -- --",
               0, true);
      break;
    case 16:  // the outro: a last cadence to A minor, fading with the picture
      w.Drums(DrumStyle::Half, 0, 1, 44);
      w.BassLine("Dm E Am Am", BassStyle::Long, 40);
      w.Pads("Dm E Am Am", 30);
      w.Shimmer(32, 63, 0x23);
      w.Broken("Dm E Am Am", 18, {0, 8});
      w.Melody(ChLead, Lead, 52,
               "F5 -- -- -- -- -- -- -- E5 -- -- -- D5 -- -- -- "
               "G#4 -- -- -- -- -- -- -- B4 -- -- -- -- -- -- -- "
               "A4 -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- "
               "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
      w.GlobalFade(32, 61);
      break;
  }
  return w.p;
}

// The end: every channel silenced, the global volume back for a song that loops.
XmPattern Ending() {
  Writer w(EndingRows, 17);
  for (uint32_t ch = 0; ch < ChannelCount; ++ch) {
    if (ch != ChCtrl) w.Put(0, ch, orvik::XmKeyOff, 0, 0);
  }
  w.GlobalVolume(0, 64);
  return w.p;
}

}  // namespace

orvik::XmModule MakeSong() {
  orvik::XmModule m;
  m.name = "Veyrun";
  m.channels = ChannelCount;
  m.speed = 6;
  m.tempo = SongTempo;
  m.restartPosition = 0;
  for (int32_t pos = 0; pos <= 16; ++pos) m.patterns.push_back(Position(pos));
  m.patterns.push_back(Ending());
  for (uint8_t i = 0; i <= 17; ++i) m.orders.push_back(i);
  m.instruments = MakeInstruments();
  return m;
}

}  // namespace veyrun
