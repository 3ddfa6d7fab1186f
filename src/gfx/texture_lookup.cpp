#include <bit>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/pixel_math.h"

namespace orvik {

// Four map entries at a time in one 64-bit word: the low seven bits of each byte add apart
// and the top bit follows by exclusive or, so u and v wrap on their own. Texels are read one
// by one (vector gathers are slower than plain loads on many processors) and stored in
// pairs, which halves the stores that bound this loop.
void TextureLookup(uint32_t* destination, const uint16_t* map, const uint32_t* texture,
                   uint8_t uOffset, uint8_t vOffset) {
  const uint64_t offsets = 0x0001000100010001ull * (uint64_t{vOffset} << 8 | uOffset);
  const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  // Where entry k of the word lies, and where pixel k of a pair: low half first on
  // little-endian processors.
  constexpr bool little = std::endian::native == std::endian::little;
  constexpr int entry[4] = {little ? 0 : 48, little ? 16 : 32, little ? 32 : 16, little ? 48 : 0};
  constexpr int firstOfPair = little ? 0 : 32, secondOfPair = little ? 32 : 0;
  for (int32_t i = 0; i < FramePixels; i += 4) {
    uint64_t e;
    std::memcpy(&e, map + i, 8);
    e = ((e & low7) + (offsets & low7)) ^ ((e ^ offsets) & ~low7);
    const auto texel = [&](int k) { return uint64_t{texture[(e >> entry[k]) & 0xFFFF]}; };
    const uint64_t first = texel(0) << firstOfPair | texel(1) << secondOfPair;
    const uint64_t second = texel(2) << firstOfPair | texel(3) << secondOfPair;
    std::memcpy(destination + i, &first, 8);
    std::memcpy(destination + i + 2, &second, 8);
  }
}

}  // namespace orvik
