// A writer of FastTracker 2 Extended Module (XM) files: header with order list and
// restart position, packed patterns, instruments with envelopes and delta-coded 8- or
// 16-bit samples. The module is described in plain records and checked before a byte
// is written, so every file that comes out loads in the common players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

constexpr uint8_t XmKeyOff = 97;  // the note value that releases the instrument

// One cell of a pattern. Zero fields are empty; note 1..96 is C-0..B-7, 97 key off.
struct XmNote {
  uint8_t note = 0;
  uint8_t instrument = 0;  // 1..128, 0: none
  uint8_t volume = 0;      // the volume column byte: 0x10..0x50 set volume 0..64, 0: none
  uint8_t effect = 0;      // 0x0..0x23 (0xB position jump, 0xD pattern break, 0xF speed/tempo)
  uint8_t param = 0;
};

// rows[r][c]: row r, channel c. Every row holds exactly the module's channel count.
struct XmPattern {
  std::vector<std::vector<XmNote>> rows;
};

// An empty pattern of the given size.
XmPattern XmEmptyPattern(uint32_t rows, uint32_t channels);

struct XmEnvelopePoint {
  uint16_t tick;   // increasing from 0
  uint16_t value;  // 0..64
};

struct XmEnvelope {
  std::vector<XmEnvelopePoint> points;  // at most 12; the envelope is on when not empty
  bool sustain = false;
  uint8_t sustainPoint = 0;
  bool loop = false;
  uint8_t loopStart = 0, loopEnd = 0;
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

// A sample: 8-bit data when data8 is filled, else 16-bit data16. Loop in sample frames.
struct XmSample {
  std::string name;
  std::vector<int8_t> data8;
  std::vector<int16_t> data16;
  XmLoop loop = XmLoop::None;
  uint32_t loopStart = 0, loopLength = 0;
  uint8_t volume = 64;      // 0..64
  int8_t finetune = 0;      // -128..127, 1/128 semitone
  uint8_t panning = 128;    // 0 left .. 255 right
  int8_t relativeNote = 0;  // semitones from C-4 playing at 8363 Hz
};

struct XmInstrument {
  std::string name;
  std::vector<XmSample> samples;   // at most 16
  uint8_t sampleForNote[96] = {};  // index into samples for each note
  XmEnvelope volumeEnvelope, panningEnvelope;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeout = 0;  // volume lost per tick after key off, 0..0xFFF
};

struct XmModule {
  std::string name;
  std::string tracker = "FastTracker v2.00";  // players take the FT2 behaviour from this
  uint32_t channels = 8;                      // 1..32
  std::vector<uint8_t> orders;                // 1..256 entries, each a stored pattern
  uint32_t restartPosition = 0;               // where a looping song continues
  bool linearFrequencies = true;
  uint32_t speed = 6;                     // ticks per row, 1..31
  uint32_t tempo = 125;                   // BPM, 32..255: a tick lasts 2.5 / tempo seconds
  std::vector<XmPattern> patterns;        // at most 256, 1..256 rows each
  std::vector<XmInstrument> instruments;  // at most 128
};

// The file's bytes, or false with a message that says what is wrong.
bool WriteXm(const XmModule& module, std::vector<uint8_t>* bytes, std::string* error);
// Writes the file; false with a message when the module is invalid or the file fails.
bool SaveXm(const XmModule& module, const char* fileName, std::string* error);

}  // namespace orvik
