#include "assets.h"

namespace veyrun {

std::vector<Asset> MakeImages() {
  const AssetKind Picture = AssetKind::Picture, Keyed = AssetKind::Keyed;
  const AssetKind Additive = AssetKind::Additive, Texture = AssetKind::Texture;
  std::vector<Asset> a;
  a.push_back({"p1_layer1.raw", Keyed, FrontLayer()});
  a.push_back({"p1_layer2.raw", Keyed, MiddleLayer()});
  a.push_back({"p1_layer3.raw", Keyed, BackLayer()});
  a.push_back({"p1_brklogo.raw", Picture, GroupLogo()});
  a.push_back({"p1_demologo.raw", Picture, TitleLogo()});
  a.push_back({"p1_music.raw", Keyed, RoleImage("MUSIC", 61, 30)});
  a.push_back({"p1_code.raw", Keyed, RoleImage("CODE", 61, 30)});
  a.push_back({"p1_gfx.raw", Keyed, RoleImage("GFX", 38, 31)});
  a.push_back({"p1_characters.raw", Keyed, RoleImage("CHARACTERS", 119, 29)});
  a.push_back({"p1_tam.raw", Keyed, CoderFigure()});
  a.push_back({"p1_hosket.raw", Keyed, ArtistFigure()});
  a.push_back({"p1_morwendil.raw", Keyed, MusicianFigure()});
  a.push_back({"p1_puvell.raw", Keyed, CharacterFigure()});
  a.push_back({"p2_elnath.raw", Picture, CosmosBackground()});
  a.push_back({"p2_dranv.raw", Additive, SpiralEmblem()});
  a.push_back({"p2_particle.raw", Additive, Particle()});
  a.push_back({"tentac.raw", Additive, TentaclePoint()});
  a.push_back({"p3_bg.raw", Picture, DeepSeaBackground()});
  a.push_back({"p3_flower1.raw", Additive, Flower(false)});
  a.push_back({"p3_flower2.raw", Additive, Flower(true)});
  a.push_back({"p4_bg.raw", Picture, SporeBackground()});
  for (int32_t n = 1; n <= 5; ++n) {
    a.push_back({"bar" + std::to_string(n) + ".raw", Keyed, Bar(n)});
  }
  a.push_back({"p5_head.raw", Additive, CreatureHead()});
  a.push_back({"p5_body.raw", Additive, CreatureBody()});
  a.push_back({"p5_tail.raw", Additive, CreatureTail()});
  a.push_back({"p5_texture.raw", Texture, CellTexture()});
  a.push_back({"p5_texture2.raw", Texture, TunnelTexture()});
  a.push_back({"p6_bg.raw", Picture, GlowBackground()});
  a.push_back({"concept.raw", Picture, ConceptionPicture()});
  for (int32_t n = 1; n <= 3; ++n) {
    a.push_back({"sperm" + std::to_string(n) + ".raw", Keyed, SwimmerSprite(n)});
  }
  return a;
}

}  // namespace veyrun
