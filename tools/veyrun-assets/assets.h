// The default content: every picture the parts read, how each is drawn on screen, and
// the program's own bitmap and icon.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace veyrun {

// How a part draws the image; it decides what the image's surroundings must be.
enum class AssetKind {
  Picture,   // copied whole: backgrounds and logos
  Keyed,     // 0x00FF00FF is left out: layers, credits, bars, the closing sprites
  Additive,  // added to the frame: black adds nothing, so it surrounds the sprite
  Texture,   // 256 x 256, wrapped in both directions by a texture map
};

struct Asset {
  std::string name;
  AssetKind kind;
  Canvas image;
};

// Every image entry of the library, in the order the parts load them.
std::vector<Asset> MakeImages();

// Part one.
Canvas FrontLayer();
Canvas MiddleLayer();
Canvas BackLayer();
Canvas GroupLogo();
Canvas TitleLogo();
Canvas RoleImage(const std::string& word, int32_t width, int32_t height);
Canvas MusicianFigure();   // with an instrument
Canvas CoderFigure();      // head and shoulders
Canvas ArtistFigure();     // with a brush
Canvas CharacterFigure();  // a full figure with a small companion
// Part two.
Canvas CosmosBackground();
Canvas SpiralEmblem();
Canvas Particle();
// Part three.
Canvas TentaclePoint();
Canvas DeepSeaBackground();
Canvas Flower(bool open);
// Part four.
Canvas SporeBackground();
Canvas Bar(int32_t index);  // 1..5
// Part five.
Canvas CreatureHead();
Canvas CreatureBody();
Canvas CreatureTail();
Canvas CellTexture();
Canvas TunnelTexture();
// Part six.
Canvas GlowBackground();
Canvas ConceptionPicture();
Canvas SwimmerSprite(int32_t index);  // 1..3
// The configuration window's picture (200 x 64) and the program's icon (32 x 32).
Canvas DemoBitmapPicture();
Canvas DemoIconPicture();

}  // namespace veyrun
