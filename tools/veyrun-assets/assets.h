// The default content: every picture the parts read, drawn at the size and for the kind
// the table of the library's entries gives it, and the program's own bitmap and icon.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "parts/library_entries.h"

namespace veyrun {

struct Asset {
  std::string name;
  Canvas image;
};

// Every picture entry of the library, in the table's order; false with a message when a
// drawing does not have its entry's size.
bool MakeImages(std::vector<Asset>* images, std::string* error);

// A canvas of the entry's size, black.
Canvas EntryCanvas(EntryId id);

// Part one.
Canvas FrontLayer();
Canvas MiddleLayer();
Canvas BackLayer();
Canvas GroupLogo();
Canvas TitleLogo();
Canvas RoleImage(EntryId id);  // Music, Code, Gfx, Characters: the role words
Canvas MusicianFigure();       // with an instrument
Canvas CoderFigure();          // head and shoulders
Canvas ArtistFigure();         // with a brush
Canvas CharacterFigure();      // a full figure with a small companion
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
Canvas Bar(EntryId id);  // Bar1..Bar5
// Part five.
Canvas CreatureHead();
Canvas CreatureBody();
Canvas CreatureTail();
Canvas CellTexture();
Canvas TunnelTexture();
// Part six.
Canvas GlowBackground();
Canvas ConceptionPicture();
Canvas SwimmerSprite(EntryId id);  // Sprite1..Sprite3
// The configuration window's picture (200 x 64) and the program's icon, size x size
// (32 x 32, and 256 x 256 for today's task bars and desktops).
Canvas DemoBitmapPicture();
Canvas DemoIconPicture(int32_t size);

}  // namespace veyrun
