/*
 * Returns a newly constructed canvas of fixed size for each picture and draws nothing on it.
 */
#include "assets.h"
namespace veyrun {
Canvas SporeBackground() { return Canvas(320, 200); }
Canvas Bar(int32_t) { return Canvas(320, 1); }
Canvas CreatureHead() { return Canvas(32, 32); }
Canvas CreatureBody() { return Canvas(32, 32); }
Canvas CreatureTail() { return Canvas(32, 32); }
Canvas CellTexture() { return Canvas(256, 256); }
Canvas TunnelTexture() { return Canvas(256, 256); }
Canvas GlowBackground() { return Canvas(320, 200); }
Canvas ConceptionPicture() { return Canvas(320, 200); }
// The number is 1-based and must be 1 to 3, as it indexes both tables unchecked; 2 gives 40 by
// 186.
Canvas SwimmerSprite(int32_t n) { int w[]={110,40,84}, h[]={175,186,191}; return Canvas(w[n-1], h[n-1]); }
Canvas DemoBitmapPicture() { return Canvas(200, 64); }
Canvas DemoIconPicture() { return Canvas(32, 32); }
}
