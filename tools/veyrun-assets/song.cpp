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
  ChBell,  // arpeggios
  ChEcho,  // the arpeggios again, later, softer and on the other side
  ChAlt,   // a counter melody
  ChCtrl,  // global volume
  ChannelCount,
};

constexpr uint8_t FxArpeggio = 0x0, FxVibrato = 0x4, FxPanning = 0x8, FxGlobalVolume = 0x10;
constexpr int32_t Bar = 16;  // rows per bar of four beats

// "A4", "C#5", "Bb3": the XM note value (C-0 is 1, middle C, C-4, is 49).
uint8_t Note(const std::string& name) {
  static const int32_t steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int32_t semitone = steps[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  if (name[i] == 'b') --semitone, ++i;
  return static_cast<uint8_t>((name[i] - '0') * 12 + semitone + 1);
}

struct Chord {
  const char* name;
  const char* voicing[3];  // the pad's three notes
  const char* bass;
  uint8_t arpeggio;  // 0xy: third and fifth above the root
  const char* arpRoot;
};

const Chord chords[] = {
    {"Am", {"A3", "C4", "E4"}, "A2", 0x37, "A4"}, {"F", {"A3", "C4", "F4"}, "F2", 0x47, "F4"},
    {"C", {"G3", "C4", "E4"}, "C3", 0x47, "C5"},  {"G", {"G3", "B3", "D4"}, "G2", 0x47, "G4"},
    {"Em", {"G3", "B3", "E4"}, "E2", 0x37, "E4"}, {"E", {"G#3", "B3", "E4"}, "E2", 0x47, "E4"},
};

const Chord& FindChord(const std::string& name) {
  for (const Chord& c : chords) {
    if (name == c.name) return c;
  }
  return chords[0];
}

// Four chords, one per bar, from a line such as "Am F C G".
std::vector<const Chord*> Progression(const std::string& line) {
  std::istringstream in(line);
  std::vector<const Chord*> out;
  std::string name;
  while (in >> name) out.push_back(&FindChord(name));
  return out;
}

struct Writer {
  XmPattern p;

  explicit Writer(uint32_t rows) : p(orvik::XmEmptyPattern(rows, ChannelCount)) {}

  XmNote& At(int32_t row, uint32_t channel) { return p.rows[row][channel]; }

  void Put(int32_t row, uint32_t channel, uint8_t note, uint8_t instrument, int32_t volume = -1,
           uint8_t effect = 0, uint8_t param = 0) {
    if (row < 0 || row >= static_cast<int32_t>(p.rows.size())) return;
    XmNote& n = At(row, channel);
    n.note = note;
    n.instrument = instrument;
    if (volume >= 0) n.volume = static_cast<uint8_t>(0x10 + (volume > 64 ? 64 : volume));
    if (effect || param) {
      n.effect = effect;
      n.param = param;
    }
  }

  void Effect(int32_t row, uint32_t channel, uint8_t effect, uint8_t param) {
    At(row, channel).effect = effect;
    At(row, channel).param = param;
  }

  void Volume(int32_t row, uint32_t channel, int32_t volume) {
    At(row, channel).volume = static_cast<uint8_t>(0x10 + volume);
  }

  // The pad's chord at the start of each bar, voices spread left to right.
  void Pads(const std::string& line, int32_t volume, uint8_t instrument = Pad, int32_t first = 0,
            int32_t last = 3) {
    const std::vector<const Chord*> prog = Progression(line);
    static const uint8_t pan[3] = {0x38, 0x80, 0xC8};
    for (int32_t b = first; b <= last; ++b) {
      for (int32_t v = 0; v < 3; ++v) {
        Put(b * Bar, ChPad1 + v, Note(prog[b]->voicing[v]), instrument, volume, FxPanning, pan[v]);
      }
    }
  }

  enum class BassStyle { Long, Drive, Sync, Pulse };
  void BassLine(const std::string& line, BassStyle style, int32_t volume, int32_t first = 0,
                int32_t last = 3) {
    const std::vector<const Chord*> prog = Progression(line);
    for (int32_t b = first; b <= last; ++b) {
      const uint8_t root = Note(prog[b]->bass);
      const int32_t r = b * Bar;
      switch (style) {
        case BassStyle::Long:
          Put(r, ChBass, root, Bass, volume);
          break;
        case BassStyle::Drive: {
          static const int32_t steps[8] = {0, 0, 12, 0, 0, 7, 12, 0};
          for (int32_t i = 0; i < 8; ++i) {
            Put(r + 2 * i, ChBass, root + steps[i], Bass, i % 2 ? volume - 8 : volume);
          }
          break;
        }
        case BassStyle::Sync: {
          static const int32_t rows[6] = {0, 3, 6, 8, 11, 14}, steps[6] = {0, 0, 12, 0, 0, 7};
          for (int32_t i = 0; i < 6; ++i) Put(r + rows[i], ChBass, root + steps[i], Bass, volume);
          break;
        }
        case BassStyle::Pulse:
          for (int32_t i = 0; i < Bar; ++i) {
            Put(r + i, ChBass, root + (i % 4 == 2 ? 12 : 0), Bass, i % 2 ? volume - 12 : volume);
          }
          break;
      }
    }
  }

  enum class DrumStyle { Four, Break, Half, Sixteenth, Air };
  void Drums(DrumStyle style, int32_t first = 0, int32_t last = 3, int32_t level = 64) {
    auto v = [level](int32_t x) { return x * level / 64; };
    for (int32_t b = first; b <= last; ++b) {
      const int32_t r = b * Bar;
      switch (style) {
        case DrumStyle::Four:
          for (int32_t i : {0, 4, 8, 12}) Put(r + i, ChKick, Note("C4"), Kick, v(58));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, Note("C4"), Snare, v(60));
          for (int32_t i : {2, 6, 10, 14}) Put(r + i, ChHat, Note("C4"), ClosedHat, v(38));
          if (b == last) Put(r + 14, ChHat, Note("C4"), OpenHat, v(34));
          break;
        case DrumStyle::Break:
          for (int32_t i : {0, 6, 10}) Put(r + i, ChKick, Note("C4"), Kick, v(64));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, Note("C4"), Snare, v(62));
          Put(r + 15, ChSnare, Note("C4"), Snare, v(28));
          for (int32_t i = 0; i < Bar; i += 2) {
            Put(r + i, ChHat, Note("C4"), i == 10 ? OpenHat : ClosedHat, v(i % 4 ? 36 : 24));
          }
          break;
        case DrumStyle::Half:
          Put(r, ChKick, Note("C4"), Kick, v(60));
          Put(r + 8, ChSnare, Note("C4"), Snare, v(56));
          for (int32_t i : {2, 6, 10, 14}) Put(r + i, ChHat, Note("C4"), ClosedHat, v(28));
          break;
        case DrumStyle::Sixteenth:
          for (int32_t i : {0, 4, 8, 12}) Put(r + i, ChKick, Note("C4"), Kick, v(58));
          for (int32_t i : {4, 12}) Put(r + i, ChSnare, Note("C4"), Snare, v(64));
          for (int32_t i = 0; i < Bar; ++i) {
            Put(r + i, ChHat, Note("C4"), ClosedHat, v(i % 2 ? 20 : 34));
          }
          break;
        case DrumStyle::Air:
          for (int32_t i = 0; i < Bar; i += 2) {
            Put(r + i, ChHat, Note("C4"), i == 8 ? OpenHat : ClosedHat, v(i % 4 ? 16 : 11));
          }
          break;
      }
    }
  }

  // A snare roll over rows first..last, louder and higher on every row.
  void Fill(int32_t first, int32_t last, int32_t from = 20, int32_t to = 60) {
    for (int32_t r = first; r <= last; ++r) {
      const int32_t step = r - first, span = last > first ? last - first : 1;
      Put(r, ChSnare, Note("C4") + step, Snare, from + (to - from) * step / span);
    }
  }

  // The hit where the picture flashes white: crash, kick and the chord's bass note.
  void Hit(int32_t row, const std::string& chord) {
    Put(row, ChFx, Note("C4"), Crash, 50);
    Put(row, ChKick, Note("C4"), Kick, 64);
    Put(row, ChBass, Note(FindChord(chord).bass), Bass, 52);
  }

  // Arpeggios with the tracker's chord effect, a new note every `step` rows.
  void ChipArpeggio(const std::string& line, int32_t volume, int32_t step = 2, bool echo = false) {
    const std::vector<const Chord*> prog = Progression(line);
    for (int32_t b = 0; b < static_cast<int32_t>(prog.size()); ++b) {
      for (int32_t i = 0; i < Bar; ++i) {
        const int32_t r = b * Bar + i;
        if (i % step == 0) {
          Put(r, ChBell, Note(prog[b]->arpRoot), Bell, volume, FxArpeggio, prog[b]->arpeggio);
          if (echo)
            Put(r + 3, ChEcho, Note(prog[b]->arpRoot) + 12, Bell, volume / 2, FxPanning, 0xD0);
        } else {
          Effect(r, ChBell, FxArpeggio, prog[b]->arpeggio);
        }
      }
    }
  }

  // The chord's notes one at a time, an octave up, on the given rows of each bar.
  void Broken(const std::string& line, int32_t volume, std::vector<int32_t> rows) {
    const std::vector<const Chord*> prog = Progression(line);
    int32_t k = 0;
    for (int32_t b = 0; b < static_cast<int32_t>(prog.size()); ++b) {
      for (int32_t i : rows) {
        const uint8_t n = Note(prog[b]->voicing[k++ % 3]) + 12;
        Put(b * Bar + i, ChBell, n, Bell, volume, FxPanning, 0x50);
        Put(b * Bar + i + 3, ChEcho, n + 12, Bell, volume / 2, FxPanning, 0xC0);
      }
    }
  }

  // A melody, one token per row: a note ("E5", "G#4"), "--" to hold it, "==" to release
  // it, "." for nothing, moved by transpose semitones. Held notes get a gentle vibrato
  // after their first rows.
  void Melody(uint32_t channel, uint8_t instrument, int32_t volume, const std::string& text,
              int32_t transpose = 0) {
    std::istringstream in(text);
    std::string token;
    int32_t row = 0, held = -1;
    while (in >> token) {
      if (token == "--") {
        if (held >= 0 && row - held >= 3) Effect(row, channel, FxVibrato, 0x34);
      } else if (token == "==") {
        Put(row, channel, orvik::XmKeyOff, 0);
        held = -1;
      } else if (token != ".") {
        Put(row, channel, Note(token) + transpose, instrument, volume);
        held = row;
      } else {
        held = -1;
      }
      ++row;
    }
  }

  // Lowers a channel's volume row by row, from `from` at row first to 0 at row last.
  void FadeOut(uint32_t channel, int32_t first, int32_t last, int32_t from) {
    for (int32_t r = first; r <= last; ++r) Volume(r, channel, from * (last - r) / (last - first));
  }

  // Releases held notes that would otherwise sing on into the next section.
  void Release(int32_t row, std::initializer_list<uint32_t> channels) {
    for (uint32_t ch : channels) Put(row, ch, orvik::XmKeyOff, 0);
  }

  void GlobalVolume(int32_t row, int32_t volume) { Effect(row, ChCtrl, FxGlobalVolume, volume); }
};

using BassStyle = Writer::BassStyle;
using DrumStyle = Writer::DrumStyle;

const char* const themeA =
    "E5 -- -- -- A5 -- -- -- G5 -- E5 -- D5 -- E5 -- "
    "C5 -- -- -- -- -- D5 -- E5 -- -- -- F5 -- E5 -- "
    "G5 -- -- -- E5 -- -- -- C5 -- -- -- D5 -- E5 -- "
    "D5 -- -- -- -- -- -- -- B4 -- -- -- G4 -- == .";
const char* const themeB =
    "E5 -- -- -- A5 -- -- -- B5 -- C6 -- B5 -- A5 -- "
    "C6 -- -- -- -- -- A5 -- F5 -- -- -- A5 -- C6 -- "
    "E6 -- -- -- D6 -- C6 -- G5 -- -- -- E5 -- G5 -- "
    "D6 -- -- -- -- -- -- -- -- -- -- -- B5 -- D6 --";

XmPattern Position(int32_t pos) {
  Writer w(64);
  switch (pos) {
    case 0:  // under the group logo: pads swell, a glassy arpeggio, no drums
      w.GlobalVolume(0, 64);
      w.Pads("Am F C G", 26);
      w.Broken("Am F C G", 24, {0, 6, 12});
      w.BassLine("Am F C G", BassStyle::Long, 28, 2, 3);
      w.Put(55, ChFx, Note("C4"), Riser, 34);
      break;
    case 1:  // credits: the beat comes in on the flash
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am F C G", BassStyle::Drive, 44);
      w.Pads("Am F C G", 22);
      break;
    case 2:
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am F C G", BassStyle::Drive, 44);
      w.Pads("Am F C G", 22);
      w.ChipArpeggio("Am F C G", 22);
      break;
    case 3:
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Break);
      w.BassLine("Am Em F G", BassStyle::Sync, 46);
      w.Pads("Am Em F G", 20);
      w.ChipArpeggio("Am Em F G", 16, 4);
      w.Melody(ChLead, Lead, 60,
               "A4 -- C5 -- E5 -- -- -- D5 -- C5 -- B4 -- C5 -- "
               "B4 -- -- -- G4 -- -- -- E4 -- G4 -- B4 -- -- -- "
               "A4 -- C5 -- F5 -- -- -- E5 -- D5 -- C5 -- A4 -- "
               "B4 -- -- -- D5 -- -- -- G5 -- -- -- -- -- == .");
      break;
    case 4:
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Break);
      w.BassLine("Am F C G", BassStyle::Sync, 46);
      w.Pads("Am F C G", 20);
      w.Melody(ChLead, Lead, 60,
               "E5 -- -- -- C5 -- A4 -- E5 -- -- -- G5 -- E5 -- "
               "F5 -- -- -- C5 -- A4 -- F5 -- -- -- A5 -- F5 -- "
               "G5 -- -- -- E5 -- C5 -- G5 -- -- -- C6 -- G5 -- "
               "B5 -- -- -- -- -- -- -- A5 -- G5 -- D5 -- B4 --");
      w.Fill(60, 63, 30, 56);
      break;
    case 5:  // the title: a hook over the flash, then a break while it fades to black
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four, 0, 2);
      w.BassLine("Am F G Em", BassStyle::Drive, 44, 0, 2);
      w.Pads("Am F G Em", 24);
      w.Melody(ChLead, Lead, 62,
               "A5 -- -- -- -- -- -- -- E5 -- -- -- A5 -- C6 -- "
               "B5 -- -- -- -- -- -- -- A5 -- -- -- F5 -- -- -- "
               "G5 -- -- -- -- -- -- -- D5 -- -- -- B4 -- D5 -- "
               "E5 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
      w.Put(48, ChBass, Note("E2"), Bass, 40);
      for (uint32_t ch : {ChPad1, ChPad2, ChPad3}) w.FadeOut(ch, 49, 63, 24);
      w.FadeOut(ChLead, 52, 63, 62);
      w.FadeOut(ChBass, 50, 60, 40);
      break;
    case 6:  // the cosmos: sparkling arpeggios, a half-time beat, a rising fill at the end
      w.Pads("Am F C G", 24);
      w.ChipArpeggio("Am F C G", 22, 4, true);
      w.Drums(DrumStyle::Half, 1, 3, 52);
      w.BassLine("Am F C G", BassStyle::Long, 36);
      w.Put(55, ChFx, Note("C4"), Riser, 44);
      w.Fill(57, 63, 24, 62);
      for (int32_t r = 57; r <= 63; ++r) w.Put(r, ChBass, Note("D2") + (r - 57), Bass, 40);
      w.Put(60, ChKick, Note("C4"), Kick, 56);
      w.Put(62, ChKick, Note("C4"), Kick, 60);
      break;
    case 7:  // the tentacles: a hit, then the full band and a winding melody
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am G F E", BassStyle::Drive, 44);
      w.Pads("Am G F E", 20);
      w.Melody(ChLead, Lead, 60,
               "A4 -- B4 -- C5 -- -- -- B4 -- A4 -- -- -- E4 -- "
               "G4 -- A4 -- B4 -- -- -- D5 -- -- -- B4 -- G4 -- "
               "F4 -- A4 -- C5 -- -- -- F5 -- -- -- E5 -- C5 -- "
               "G#4 -- -- -- B4 -- -- -- E5 -- -- -- -- -- == .");
      break;
    case 8:  // the flower rises; the band thins out as the picture fades
      w.Drums(DrumStyle::Sixteenth, 0, 2);
      w.BassLine("Am G F E", BassStyle::Drive, 44, 0, 2);
      w.BassLine("Am G F E", BassStyle::Long, 40, 3, 3);
      w.Pads("Am G F E", 20);
      w.ChipArpeggio("Am G F E", 14, 4);
      w.Melody(ChLead, Lead, 60,
               "E5 -- -- -- C5 -- A4 -- C5 -- E5 -- A5 -- -- -- "
               "G5 -- -- -- D5 -- B4 -- D5 -- G5 -- B5 -- -- -- "
               "A5 -- -- -- F5 -- C5 -- F5 -- A5 -- C6 -- -- -- "
               "B5 -- -- -- G#5 -- -- -- E5 -- -- -- -- -- -- --");
      for (uint32_t ch : {ChPad1, ChPad2, ChPad3}) w.FadeOut(ch, 49, 63, 20);
      w.FadeOut(ChLead, 52, 63, 60);
      w.Fill(56, 63, 18, 58);
      break;
    case 9:  // the spore: sixteenth-note bass and hats, driving towards the theme
      w.Drums(DrumStyle::Sixteenth, 0, 2);
      w.Drums(DrumStyle::Four, 3, 3);
      w.BassLine("F G Am Am", BassStyle::Pulse, 44);
      w.Pads("F G Am Am", 20);
      w.ChipArpeggio("F G Am Am", 20);
      w.Put(55, ChFx, Note("C4"), Riser, 40);
      w.Fill(58, 63, 28, 60);
      break;
    case 10:  // the main theme over the lens
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Four);
      w.BassLine("Am F C G", BassStyle::Drive, 44);
      w.Pads("Am F C G", 22);
      w.Melody(ChLead, Lead, 64, themeA);
      break;
    case 11:  // the theme answered as the tunnel comes in
      w.Drums(DrumStyle::Break);
      w.BassLine("Am F C G", BassStyle::Sync, 46);
      w.Pads("Am F C G", 22);
      w.ChipArpeggio("Am F C G", 16, 2, true);
      w.Melody(ChLead, Lead, 64, themeB);
      break;
    case 12:  // the climax, fading out with the picture
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Sixteenth);
      w.BassLine("Am F C G", BassStyle::Drive, 46);
      w.Pads("Am F C G", 22);
      w.Melody(ChLead, Lead, 64, themeB);
      w.Melody(ChAlt, Bell, 30, themeA, -12);
      for (int32_t r = 48; r <= 63; ++r) w.GlobalVolume(r, 64 * (63 - r) / 16);
      break;
    case 13:  // the glowing chains: airy voices, glassy echoes, no beat
      w.GlobalVolume(0, 64);
      w.Release(0, {ChLead, ChAlt});
      w.Pads("Am F C G", 34, AirPad);
      w.Broken("Am F C G", 26, {0, 4, 10});
      w.Drums(DrumStyle::Air);
      w.BassLine("Am F C G", BassStyle::Long, 26);
      break;
    case 14:  // the swimmers: a soft pulse and a slow melody, a fill into the last hit
      w.Pads("Am F C G", 34, AirPad);
      w.Broken("Am F C G", 24, {0, 4, 10});
      w.Drums(DrumStyle::Air);
      for (int32_t r = 0; r < 56; r += 8) w.Put(r, ChKick, Note("C4"), Kick, 40);
      w.BassLine("Am F C G", BassStyle::Long, 30);
      w.Melody(ChLead, Lead, 50,
               "E5 -- -- -- -- -- -- -- -- -- -- -- D5 -- C5 -- "
               "C5 -- -- -- -- -- -- -- A4 -- -- -- -- -- -- -- "
               "G4 -- -- -- -- -- -- -- C5 -- -- -- E5 -- -- -- "
               "D5 -- -- -- -- -- -- -- == . . . . . . .");
      w.Put(55, ChFx, Note("C4"), Riser, 40);
      w.Fill(56, 63, 16, 60);
      break;
    case 15:  // the closing picture: a hit on the flash, the theme once more, slowly
      w.Hit(0, "Am");
      w.Drums(DrumStyle::Half);
      w.BassLine("Am F C G", BassStyle::Long, 40);
      w.Pads("Am F C G", 24);
      w.Broken("Am F C G", 18, {8});
      w.Melody(ChLead, Lead, 60,
               "E5 -- -- -- -- -- -- -- A5 -- -- -- -- -- -- -- "
               "G5 -- -- -- F5 -- -- -- E5 -- -- -- C5 -- -- -- "
               "D5 -- -- -- -- -- -- -- E5 -- -- -- G5 -- -- -- "
               "B4 -- -- -- -- -- -- -- D5 -- -- -- -- -- -- --");
      break;
    case 16:  // the outro: down to A minor, fading with the picture
      w.Drums(DrumStyle::Half, 0, 1, 48);
      w.BassLine("Am F G Am", BassStyle::Long, 36);
      w.Pads("Am F G Am", 24);
      w.Broken("Am F G Am", 16, {0, 8});
      w.Melody(ChLead, Lead, 56,
               "C5 -- -- -- -- -- -- -- B4 -- -- -- A4 -- -- -- "
               "A4 -- -- -- -- -- -- -- -- -- -- -- G4 -- -- -- "
               "B4 -- -- -- -- -- -- -- D5 -- -- -- -- -- -- -- "
               "A4 -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
      for (int32_t r = 32; r <= 63; ++r) w.GlobalVolume(r, 64 * (63 - r) / 32);
      break;
  }
  return w.p;
}

// The end: every channel silenced, the global volume back for a song that loops.
XmPattern Ending() {
  Writer w(EndingRows);
  for (uint32_t ch = 0; ch < ChCtrl; ++ch) w.Put(0, ch, orvik::XmKeyOff, 0, 0);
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
