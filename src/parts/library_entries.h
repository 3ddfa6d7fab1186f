// The demo's data library: every entry the parts read, with its size and how it is
// drawn, in the order the parts load them, which is also the order of the library file.
// The loaders, the content generator and the tests all take names and sizes from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "display/display.h"

namespace veyrun {

enum class EntryKind : uint8_t {
  Frame,     // a whole 320 x 200 picture, copied as it is
  Keyed,     // an image whose 0x00FF00FF pixels are left out
  Additive,  // an image added to the frame: black adds nothing
  Texture,   // 256 x 256 pixels, wrapped both ways by a texture map
  Mesh,      // the mesh object file; it has no picture size
};

enum class EntryId : uint8_t {
  // Part one.
  FrontLayer,
  MiddleLayer,
  BackLayer,
  GroupLogo,
  TitleLogo,
  Music,
  Code,
  Gfx,
  Characters,
  Tam,
  Hosket,
  Morwendil,
  Puvell,
  // Part two.
  PartTwoBackground,
  Spinner,
  Particle,
  // Part three.
  TentacleSprite,
  PartThreeBackground,
  Flower1,
  Flower2,
  // Part four.
  Mesh,
  PartFourBackground,
  Bar1,
  Bar2,
  Bar3,
  Bar4,
  Bar5,
  // Part five.
  Head,
  Body,
  Tail,
  LensTexture,
  TunnelTexture,
  // Part six.
  PartSixBackground,
  ClosingPicture,
  Sprite1,
  Sprite2,
  Sprite3,
};

struct DemoEntry {
  EntryId id;
  const char* name;
  uint16_t width, height;
  EntryKind kind;
};

inline constexpr uint16_t FrameWidth = orvik::WorkWidth, FrameHeight = orvik::WorkHeight;
// A texture map addresses its texture by two bytes, u and v.
inline constexpr uint16_t TextureSide = 256;

inline constexpr DemoEntry demoEntries[] = {
    {EntryId::FrontLayer, "p1_layer1.raw", 873, 123, EntryKind::Keyed},
    {EntryId::MiddleLayer, "p1_layer2.raw", 830, 68, EntryKind::Keyed},
    {EntryId::BackLayer, "p1_layer3.raw", 766, 66, EntryKind::Keyed},
    {EntryId::GroupLogo, "p1_brklogo.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::TitleLogo, "p1_demologo.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::Music, "p1_music.raw", 61, 30, EntryKind::Keyed},
    {EntryId::Code, "p1_code.raw", 61, 30, EntryKind::Keyed},
    {EntryId::Gfx, "p1_gfx.raw", 38, 31, EntryKind::Keyed},
    {EntryId::Characters, "p1_characters.raw", 119, 29, EntryKind::Keyed},
    {EntryId::Tam, "p1_tam.raw", 129, 177, EntryKind::Keyed},
    {EntryId::Hosket, "p1_hosket.raw", 154, 177, EntryKind::Keyed},
    {EntryId::Morwendil, "p1_morwendil.raw", 103, 149, EntryKind::Keyed},
    {EntryId::Puvell, "p1_puvell.raw", 101, 149, EntryKind::Keyed},
    {EntryId::PartTwoBackground, "p2_elnath.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::Spinner, "p2_dranv.raw", 87, 87, EntryKind::Additive},
    {EntryId::Particle, "p2_particle.raw", 4, 3, EntryKind::Additive},
    {EntryId::TentacleSprite, "tentac.raw", 32, 32, EntryKind::Additive},
    {EntryId::PartThreeBackground, "p3_bg.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::Flower1, "p3_flower1.raw", 120, 79, EntryKind::Additive},
    {EntryId::Flower2, "p3_flower2.raw", 120, 79, EntryKind::Additive},
    {EntryId::Mesh, "tagg.obj", 0, 0, EntryKind::Mesh},
    {EntryId::PartFourBackground, "p4_bg.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::Bar1, "bar1.raw", FrameWidth, 1, EntryKind::Keyed},
    {EntryId::Bar2, "bar2.raw", FrameWidth, 1, EntryKind::Keyed},
    {EntryId::Bar3, "bar3.raw", FrameWidth, 1, EntryKind::Keyed},
    {EntryId::Bar4, "bar4.raw", FrameWidth, 1, EntryKind::Keyed},
    {EntryId::Bar5, "bar5.raw", FrameWidth, 1, EntryKind::Keyed},
    {EntryId::Head, "p5_head.raw", 32, 32, EntryKind::Additive},
    {EntryId::Body, "p5_body.raw", 32, 32, EntryKind::Additive},
    {EntryId::Tail, "p5_tail.raw", 32, 32, EntryKind::Additive},
    {EntryId::LensTexture, "p5_texture.raw", TextureSide, TextureSide, EntryKind::Texture},
    {EntryId::TunnelTexture, "p5_texture2.raw", TextureSide, TextureSide, EntryKind::Texture},
    {EntryId::PartSixBackground, "p6_bg.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::ClosingPicture, "concept.raw", FrameWidth, FrameHeight, EntryKind::Frame},
    {EntryId::Sprite1, "sperm1.raw", 110, 175, EntryKind::Keyed},
    {EntryId::Sprite2, "sperm2.raw", 40, 186, EntryKind::Keyed},
    {EntryId::Sprite3, "sperm3.raw", 84, 191, EntryKind::Keyed},
};

inline constexpr size_t EntryCount = std::size(demoEntries);

constexpr const DemoEntry& EntryOf(EntryId id) {
  return demoEntries[static_cast<size_t>(id)];
}

// Pixels of a picture entry: width x height.
constexpr uint32_t EntryPixels(EntryId id) {
  return uint32_t{EntryOf(id).width} * EntryOf(id).height;
}

// Each row stands at its own identifier's place, and each kind has the sizes it implies.
constexpr bool EntriesAreConsistent() {
  for (size_t i = 0; i < EntryCount; ++i) {
    const DemoEntry& e = demoEntries[i];
    if (static_cast<size_t>(e.id) != i) return false;
    if (e.kind == EntryKind::Frame && (e.width != FrameWidth || e.height != FrameHeight))
      return false;
    if (e.kind == EntryKind::Texture && (e.width != TextureSide || e.height != TextureSide))
      return false;
    if ((e.kind == EntryKind::Mesh) != (e.width == 0 && e.height == 0)) return false;
  }
  return static_cast<size_t>(EntryId::Sprite3) + 1 == EntryCount;
}
static_assert(EntriesAreConsistent(), "the entry table is out of step with EntryId");

}  // namespace veyrun
