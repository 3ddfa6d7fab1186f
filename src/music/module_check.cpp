#include "music/module_check.h"

#include <cstring>

#include "base/byte_order.h"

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
  // From version 1.04 on (and for any larger number, as the player reads them) each
  // instrument's sample data follows its headers; older files keep all sample data after
  // the patterns, which come after the instruments. Version 1.02 stores a pattern's row
  // count in one byte, so its packed size comes one byte earlier.
  const uint32_t version = ReadLE16(b + 58);
  const bool dataAfterPatterns = version < 0x0104;
  const uint32_t packedSizeAt = version == 0x0102 ? 6 : 7;
  const uint32_t patterns = ReadLE16(b + 70), instruments = ReadLE16(b + 72);
  uint64_t at = 60 + uint64_t(ReadLE32(b + 60));
  if (at > size) return Cut("the header", 60);

  auto walkPatterns = [&]() -> std::string {
    for (uint32_t p = 0; p < patterns; p++) {
      if (at + packedSizeAt + 2 > size) return Cut("a pattern header", at);
      const uint64_t next = at + ReadLE32(b + at) + ReadLE16(b + at + packedSizeAt);
      if (next > size) return Cut("pattern data", at);
      at = next;
    }
    return "";
  };
  uint64_t heldBack = 0;  // sample data kept for after the patterns
  auto walkInstruments = [&]() -> std::string {
    for (uint32_t i = 0; i < instruments; i++) {
      if (at + 29 > size) return Cut("an instrument header", at);
      const uint32_t headerSize = ReadLE32(b + at) == 0 ? 263 : ReadLE32(b + at);
      const uint32_t samples = headerSize >= 29 ? ReadLE16(b + at + 27) : 0;
      // The player reads 40-byte sample headers straight after the instrument's header.
      const uint64_t headers = at + headerSize, end = headers + uint64_t(samples) * 40;
      if (samples > 0 && end > size) return Cut("the sample headers", at);
      uint64_t data = 0;
      for (uint32_t s = 0; s < samples; s++) {
        const uint64_t header = headers + uint64_t(s) * 40;
        const uint64_t length = ReadLE32(b + header);
        const bool adpcm = b[header + 17] == 0xAD;  // 4-bit packed: a table and two per byte
        data += adpcm ? 16 + (length + 1) / 2 : length;
      }
      if (dataAfterPatterns) {
        heldBack += data;
        at = end;
      } else {
        if (end + data > size) return Cut("sample data", headers);
        at = end + data;
      }
    }
    return "";
  };

  std::string why = dataAfterPatterns ? walkInstruments() : walkPatterns();
  if (why.empty()) why = dataAfterPatterns ? walkPatterns() : walkInstruments();
  if (why.empty() && at + heldBack > size) why = Cut("sample data", at);
  return why;
}

}  // namespace orvik
