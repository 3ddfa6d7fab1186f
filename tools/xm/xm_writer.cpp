/*
 * Serialises a module record into the bytes of an XM file, in memory first and then, for SaveXm,
 * to disk. CheckModule runs before any output, and the Put functions rely on it: they narrow
 * values to one or two bytes and index by count without testing again. Each Put function appends
 * to the same growing vector, so the order of the calls is the layout of the file. Failures travel
 * back as false, with the text set through Fail.
 */
#include "xm/xm_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvik {

namespace {

// 4 bytes for this size itself, 8 two-byte fields and the 256-byte order table: 4 + 16 + 256 =
// 276. It must change with the fields WriteXm puts after offset 60, since readers use it to find
// the first pattern.
constexpr uint32_t HeaderSize = 276;      // from offset 60: itself, the song fields, 256 orders
// Must equal what PutInstrument emits before the first sample header: 33 bytes up to the sample
// header size, 96 of note map, 96 of envelope points, 16 of single-byte settings, 2 of fadeout and
// 22 reserved.
constexpr uint32_t InstrumentSize = 263;  // with the sample map, envelopes and vibrato
constexpr uint32_t SampleHeaderSize = 40;

void Put8(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(uint8_t(value));
}

// Low byte first, whatever the host's byte order: 0x0104 becomes 04 01. Bits above the 16th are
// dropped.
void Put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A text field of fixed length, padded with zeros; longer texts are cut.
void PutText(std::vector<uint8_t>* out, const std::string& text, size_t length) {
  // A text that fills the field gets no terminating zero.
  for (size_t i = 0; i < length; i++) out->push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Returns false so that a check can report and leave in one statement. A null error is allowed and
// drops the message.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// With both vectors empty the result is 0, which is a valid sample as long as it has no loop.
uint32_t SampleFrames(const XmSample& sample) {
  return uint32_t(sample.data8.empty() ? sample.data16.size() : sample.data8.size());
}

// An envelope without points passes if sustain and loop are off; with either on it fails, because
// no index is below a count of 0. The indices are tested only when their flag is set.
bool CheckEnvelope(const XmEnvelope& envelope, const std::string& where, std::string* error) {
  const size_t count = envelope.points.size();
  if (count > 12) return Fail(error, where + ": more than 12 envelope points");
  for (size_t i = 0; i < count; i++) {
    if (envelope.points[i].value > 64) return Fail(error, where + ": envelope value above 64");
    if (i == 0 && envelope.points[0].tick != 0)
      return Fail(error, where + ": the envelope must start at tick 0");
    // Equal ticks are refused too: 0, 10, 10 fails at the third point.
    if (i > 0 && envelope.points[i].tick <= envelope.points[i - 1].tick)
      return Fail(error, where + ": envelope ticks must increase");
  }
  if (envelope.sustain && envelope.sustainPoint >= count)
    return Fail(error, where + ": sustain point outside the envelope");
  if (envelope.loop && (envelope.loopEnd >= count || envelope.loopStart > envelope.loopEnd))
    return Fail(error, where + ": loop outside the envelope");
  return true;
}

// Stops at the first fault. Messages count instruments from 1, as pattern cells do, but orders,
// patterns and samples from 0.
bool CheckModule(const XmModule& module, std::string* error) {
  if (module.channels < 1 || module.channels > 32)
    return Fail(error, "channel count must be 1..32");
  if (module.orders.empty() || module.orders.size() > 256)
    return Fail(error, "the order list must hold 1..256 entries");
  if (module.restartPosition >= module.orders.size())
    return Fail(error, "restart position past the end of the order list");
  if (module.speed < 1 || module.speed > 31) return Fail(error, "speed must be 1..31");
  if (module.tempo < 32 || module.tempo > 255) return Fail(error, "tempo must be 32..255");
  if (module.patterns.empty() || module.patterns.size() > 256)
    return Fail(error, "a module holds 1..256 patterns");
  if (module.instruments.size() > 128) return Fail(error, "more than 128 instruments");
  for (size_t i = 0; i < module.orders.size(); i++) {
    if (module.orders[i] >= module.patterns.size())
      return Fail(error, "order " + std::to_string(i) + " names a pattern that is not stored");
  }
  for (size_t p = 0; p < module.patterns.size(); p++) {
    const std::string where = "pattern " + std::to_string(p);
    const auto& rows = module.patterns[p].rows;
    if (rows.empty() || rows.size() > 256) return Fail(error, where + ": 1..256 rows");
    for (const auto& row : rows) {
      // PutPattern writes cells without row marks, so one short or long row would shift the cells
      // after it into the wrong channels.
      if (row.size() != module.channels)
        return Fail(error, where + ": a row does not hold one cell per channel");
      for (const XmNote& note : row) {
        if (note.note > XmKeyOff) return Fail(error, where + ": note value above 97");
        // Instrument numbers start at 1, so a number equal to the count is valid and 0 means none.
        if (note.instrument > module.instruments.size())
          return Fail(error, where + ": instrument that does not exist");
      }
    }
  }
  for (size_t i = 0; i < module.instruments.size(); i++) {
    const std::string where = "instrument " + std::to_string(i + 1);
    const XmInstrument& instrument = module.instruments[i];
    if (instrument.samples.size() > 16) return Fail(error, where + ": more than 16 samples");
    for (uint8_t index : instrument.sampleForNote) {
      // An instrument without samples keeps its note map unchecked, as there is nothing to point
      // at.
      if (!instrument.samples.empty() && index >= instrument.samples.size())
        return Fail(error, where + ": a note maps to a sample that does not exist");
    }
    if (!CheckEnvelope(instrument.volumeEnvelope, where, error)) return false;
    if (!CheckEnvelope(instrument.panningEnvelope, where, error)) return false;
    if (instrument.fadeout > 0xFFF) return Fail(error, where + ": fadeout above 0xFFF");
    for (size_t s = 0; s < instrument.samples.size(); s++) {
      const XmSample& sample = instrument.samples[s];
      const std::string at = where + " sample " + std::to_string(s);
      if (!sample.data8.empty() && !sample.data16.empty())
        return Fail(error, at + ": holds both 8- and 16-bit data");
      const uint64_t frames = SampleFrames(sample);
      if (frames > 0x3FFFFFFF) return Fail(error, at + ": too long");
      if (sample.volume > 64) return Fail(error, at + ": volume above 64");
      // The sum is taken in 64 bits: in 32 bits a start of 0xFFFFFFFF and a length of 2 would wrap
      // to 1 and pass.
      if (sample.loop != XmLoop::None &&
          (sample.loopLength == 0 || uint64_t(sample.loopStart) + sample.loopLength > frames))
        return Fail(error, at + ": loop outside the sample");
    }
  }
  return true;
}

// Each cell is packed: a flag byte (0x80 | which fields follow) and the non-zero fields,
// or the five bytes as they stand when all are present.
void PutPattern(std::vector<uint8_t>* out, const XmPattern& pattern) {
  // Cells are gathered here first because their packed size has to be written ahead of them.
  std::vector<uint8_t> data;
  for (const auto& row : pattern.rows) {
    for (const XmNote& n : row) {
      const uint8_t fields[5] = {n.note, n.instrument, n.volume, n.effect, n.param};
      uint8_t flags = 0;
      for (int i = 0; i < 5; i++) {
        if (fields[i]) flags |= uint8_t(1 << i);
      }
      // The bare form can be told from the packed one because its first byte is the note, at most
      // 97, so bit 0x80 is clear.
      if (flags == 0x1F) {
        data.insert(data.end(), fields, fields + 5);
        continue;
      }
      // Bit 0 stands for the note, bit 4 for the parameter: note 49 with instrument 1 gives 0x83,
      // 49, 1. An empty cell is still one byte, 0x80, which keeps the cell count intact.
      data.push_back(0x80 | flags);
      for (int i = 0; i < 5; i++) {
        if (fields[i]) data.push_back(fields[i]);
      }
    }
  }
  Put32(out, 9);  // pattern header length
  Put8(out, 0);   // packing type
  Put16(out, uint32_t(pattern.rows.size()));
  // Fits in 16 bits: a cell takes at most 5 bytes, so 256 rows of 32 channels need no more than
  // 40960.
  Put16(out, uint32_t(data.size()));
  out->insert(out->end(), data.begin(), data.end());
}

// Writes 12 points of 4 bytes whatever the count, with zeros for the unused ones, so the
// instrument header keeps its fixed size.
void PutEnvelopePoints(std::vector<uint8_t>* out, const XmEnvelope& envelope) {
  for (size_t i = 0; i < 12; i++) {
    const XmEnvelopePoint point =
        i < envelope.points.size() ? envelope.points[i] : XmEnvelopePoint{0, 0};
    Put16(out, point.tick);
    Put16(out, point.value);
  }
}

// Bit 0 switches the envelope on, bit 1 sustain, bit 2 loop; with both options set the result is
// 7.
uint8_t EnvelopeType(const XmEnvelope& envelope) {
  if (envelope.points.empty()) return 0;
  return uint8_t(1 | (envelope.sustain ? 2 : 0) | (envelope.loop ? 4 : 0));
}

// Sample data is stored as differences from the previous value, starting from 0.
void PutSampleData(std::vector<uint8_t>* out, const XmSample& sample) {
  if (!sample.data8.empty()) {
    int8_t last = 0;
    for (int8_t value : sample.data8) {
      // The difference wraps modulo 256 and the reader's sum wraps back: from 100 to -100 is -200,
      // stored as 56, and 100 + 56 = 156 reads as -100 again.
      Put8(out, uint8_t(value - last));
      last = value;
    }
    return;
  }
  int16_t last = 0;
  for (int16_t value : sample.data16) {
    Put16(out, uint16_t(value - last));
    last = value;
  }
}

// An instrument without samples still gets the full header, so InstrumentSize holds for it as
// well.
void PutInstrument(std::vector<uint8_t>* out, const XmInstrument& instrument) {
  const auto& samples = instrument.samples;
  Put32(out, InstrumentSize);
  PutText(out, instrument.name, 22);
  Put8(out, 0);  // type
  Put16(out, uint32_t(samples.size()));
  Put32(out, SampleHeaderSize);
  for (uint8_t index : instrument.sampleForNote) Put8(out, index);
  PutEnvelopePoints(out, instrument.volumeEnvelope);
  PutEnvelopePoints(out, instrument.panningEnvelope);
  const XmEnvelope& volume = instrument.volumeEnvelope;
  const XmEnvelope& panning = instrument.panningEnvelope;
  Put8(out, uint32_t(volume.points.size()));
  Put8(out, uint32_t(panning.points.size()));
  Put8(out, volume.sustainPoint);
  Put8(out, volume.loopStart);
  Put8(out, volume.loopEnd);
  Put8(out, panning.sustainPoint);
  Put8(out, panning.loopStart);
  Put8(out, panning.loopEnd);
  Put8(out, EnvelopeType(volume));
  Put8(out, EnvelopeType(panning));
  Put8(out, instrument.vibratoType);
  Put8(out, instrument.vibratoSweep);
  Put8(out, instrument.vibratoDepth);
  Put8(out, instrument.vibratoRate);
  Put16(out, instrument.fadeout);
  for (int i = 0; i < 22; i++) Put8(out, 0);  // reserved

  for (const XmSample& sample : samples) {
    // The same test as in PutSampleData, so the length announced here matches the bytes written
    // there.
    const uint32_t bytesPerFrame = sample.data8.empty() ? 2 : 1;
    const bool looped = sample.loop != XmLoop::None;
    // Lengths and loop points are stored in bytes, not frames: 1000 frames of 16-bit data give
    // 2000.
    Put32(out, SampleFrames(sample) * bytesPerFrame);
    Put32(out, looped ? sample.loopStart * bytesPerFrame : 0);
    Put32(out, looped ? sample.loopLength * bytesPerFrame : 0);
    Put8(out, sample.volume);
    Put8(out, uint8_t(sample.finetune));
    // The loop kind sits in the low bits and 0x10 marks 16-bit data: a 16-bit ping-pong loop gives
    // 0x12.
    Put8(out, uint32_t(sample.loop) | (bytesPerFrame == 2 ? 0x10 : 0));
    Put8(out, sample.panning);
    Put8(out, uint8_t(sample.relativeNote));
    Put8(out, 0);  // delta coding, not ADPCM
    PutText(out, sample.name, 22);
  }
  // The data follows only after the headers of the instrument's samples, in the same order; a
  // reader needs those lengths to split it.
  for (const XmSample& sample : samples) PutSampleData(out, sample);
}

}  // namespace

// The sizes aren't checked here: WriteXm refuses the pattern later unless channels equals the
// module's count and rows is 1..256.
XmPattern XmEmptyPattern(uint32_t rows, uint32_t channels) {
  XmPattern pattern;
  pattern.rows.assign(rows, std::vector<XmNote>(channels));
  return pattern;
}

bool WriteXm(const XmModule& module, std::vector<uint8_t>* bytes, std::string* error) {
  // Checked before the clear, so an invalid module leaves the caller's bytes as they were.
  if (!CheckModule(module, error)) return false;
  std::vector<uint8_t>& out = *bytes;
  out.clear();
  PutText(&out, "Extended Module: ", 17);
  PutText(&out, module.name, 20);
  Put8(&out, 0x1A);
  PutText(&out, module.tracker, 20);
  Put16(&out, 0x0104);  // format version
  Put32(&out, HeaderSize);
  Put16(&out, uint32_t(module.orders.size()));
  Put16(&out, module.restartPosition);
  Put16(&out, module.channels);
  Put16(&out, uint32_t(module.patterns.size()));
  Put16(&out, uint32_t(module.instruments.size()));
  Put16(&out, module.linearFrequencies ? 1 : 0);
  Put16(&out, module.speed);
  Put16(&out, module.tempo);
  // The table is always 256 bytes; the order count written above tells how many entries are used.
  for (size_t i = 0; i < 256; i++) Put8(&out, i < module.orders.size() ? module.orders[i] : 0);
  for (const XmPattern& pattern : module.patterns) PutPattern(&out, pattern);
  for (const XmInstrument& instrument : module.instruments) PutInstrument(&out, instrument);
  return true;
}

bool SaveXm(const XmModule& module, const char* fileName, std::string* error) {
  std::vector<uint8_t> bytes;
  // Built before the file is opened, so an invalid module neither creates a file nor empties an
  // existing one.
  if (!WriteXm(module, &bytes, error)) return false;
  FILE* file = std::fopen(fileName, "wb");
  if (!file) return Fail(error, std::string("cannot create ") + fileName + ": " + strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed even after a short write, and the result counts: buffered bytes may reach the disk, and
  // fail, only now.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(fileName);  // no half-written module left behind
    return Fail(error, std::string("cannot write ") + fileName);
  }
  return true;
}

}  // namespace orvik
