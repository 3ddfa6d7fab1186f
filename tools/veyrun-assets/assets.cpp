/*
 * Turns the table of library entries into finished pictures. MakeImages walks demoEntries in
 * order, has Draw pick the drawing function by id, checks the result against the entry's size and
 * appends it under the entry's name. EntryCanvas gives the drawing functions a black canvas of the
 * size in the table, so drawings that start from it follow the table. The order matters later:
 * WriteLibrary matches the pictures to the same table by position and name.
 */
#include "assets.h"

namespace veyrun {

namespace {

// Without a default, the compiler names any entry left without a drawing.
Canvas Draw(EntryId id) {
  switch (id) {
    case EntryId::FrontLayer:
      return FrontLayer();
    case EntryId::MiddleLayer:
      return MiddleLayer();
    case EntryId::BackLayer:
      return BackLayer();
    case EntryId::GroupLogo:
      return GroupLogo();
    case EntryId::TitleLogo:
      return TitleLogo();
    case EntryId::Music:
    case EntryId::Code:
    case EntryId::Gfx:
    case EntryId::Characters:
      return RoleImage(id);
    case EntryId::Tam:
      return CoderFigure();
    case EntryId::Hosket:
      return ArtistFigure();
    case EntryId::Morwendil:
      return MusicianFigure();
    case EntryId::Puvell:
      return CharacterFigure();
    case EntryId::PartTwoBackground:
      return CosmosBackground();
    case EntryId::Spinner:
      return SpiralEmblem();
    case EntryId::Particle:
      return Particle();
    case EntryId::TentacleSprite:
      return TentaclePoint();
    case EntryId::PartThreeBackground:
      return DeepSeaBackground();
    case EntryId::Flower1:
      return Flower(false);
    case EntryId::Flower2:
      return Flower(true);
    case EntryId::PartFourBackground:
      return SporeBackground();
    case EntryId::Bar1:
    case EntryId::Bar2:
    case EntryId::Bar3:
    case EntryId::Bar4:
    case EntryId::Bar5:
      return Bar(id);
    case EntryId::Head:
      return CreatureHead();
    case EntryId::Body:
      return CreatureBody();
    case EntryId::Tail:
      return CreatureTail();
    case EntryId::LensTexture:
      return CellTexture();
    case EntryId::TunnelTexture:
      return TunnelTexture();
    case EntryId::PartSixBackground:
      return GlowBackground();
    case EntryId::ClosingPicture:
      return ConceptionPicture();
    case EntryId::Sprite1:
    case EntryId::Sprite2:
    case EntryId::Sprite3:
      return SwimmerSprite(id);
    case EntryId::Mesh:
      break;  // not a picture: the library writer builds it
  }
  // Reached for the mesh, which MakeImages skips before it calls Draw; the 0 x 0 canvas stands for
  // no picture.
  return {};
}

std::string SizeText(int32_t width, int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

Canvas EntryCanvas(EntryId id) {
  return Canvas(EntryOf(id).width, EntryOf(id).height);
}

bool MakeImages(std::vector<Asset>* images, std::string* error) {
  for (const DemoEntry& entry : demoEntries) {
    if (entry.kind == EntryKind::Mesh) continue;
    Canvas image = Draw(entry.id);
    // Some drawings choose their own size, as CellTexture does with TextureSide, and the raw form
    // written later holds pixel bytes without dimensions, so a mismatch has to be caught here. On
    // failure, the pictures already appended stay in images.
    if (image.width != entry.width || image.height != entry.height) {
      *error = std::string("the picture for ") + entry.name + " is drawn at " +
               SizeText(image.width, image.height) + ", its entry is " +
               SizeText(entry.width, entry.height);
      return false;
    }
    images->push_back({entry.name, std::move(image)});
  }
  return true;
}

}  // namespace veyrun
