#include "music/module_check.h"

#include <cstring>

#include "data/byte_order.h"

namespace orvik {

namespace {

std::string Cut(const char* what, uint64_t at) {
  return std::string("file ends inside ") + what + " at offset " + std::to_string(at);
}

}  // namespace

std::string XmTruncation(const std::vector<uint8_t>& bytes) {
  const uint64_t size = bytes.size();
  const uint8_t* const b = bytes.data();
  if (size < 17 || std::memcmp(b, "Extended Module: ", 17) != 0) return "";
  if (size < 80) return Cut("the header", 17);
  if (ReadLE16(b + 58) != 0x0104) return "";  // older layouts: left to the player
  const uint32_t patterns = ReadLE16(b + 70), instruments = ReadLE16(b + 72);
  uint64_t at = 60 + uint64_t(ReadLE32(b + 60));
  if (at > size) return Cut("the header", 60);
  for (uint32_t p = 0; p < patterns; p++) {
    if (at + 9 > size) return Cut("a pattern header", at);
    const uint64_t next = at + ReadLE32(b + at) + ReadLE16(b + at + 7);
    if (next > size) return Cut("pattern data", at);
    at = next;
  }
  for (uint32_t i = 0; i < instruments; i++) {
    if (at + 29 > size) return Cut("an instrument header", at);
    const uint32_t samples = ReadLE16(b + at + 27);
    const uint64_t headers = at + ReadLE32(b + at);
    if (samples == 0) {
      at = headers;
      continue;
    }
    if (at + 33 > size) return Cut("an instrument header", at);
    const uint32_t sampleHeaderSize = ReadLE32(b + at + 29);
    uint64_t data = headers + uint64_t(samples) * sampleHeaderSize;
    if (headers > size || data > size) return Cut("the sample headers", at);
    for (uint32_t s = 0; s < samples; s++) {
      const uint64_t header = headers + uint64_t(s) * sampleHeaderSize;
      if (sampleHeaderSize < 18) break;
      const uint64_t length = ReadLE32(b + header);
      const bool adpcm = bytes[header + 17] == 0xAD;  // 4-bit packed: a table and two per byte
      data += adpcm ? 16 + (length + 1) / 2 : length;
    }
    if (data > size) return Cut("sample data", headers);
    at = data;
  }
  return "";
}

}  // namespace orvik
