// The credits: three scrolling silhouette layers of a reef, the four role words and
// the four credited figures.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "shapes.h"
#include "text.h"

namespace veyrun {

namespace {

// A thick swaying stalk from the ground up with a few fronds; its tip either carries
// a bulb or curls up like a young fern.
struct Stalk {
  // Points as x, y pairs from the ground to the tip: 25 points, 50 numbers.
  std::vector<double> path;
  // Radii at the foot and at the tip.
  double r0, r1;
  // The bulb sits on the last path point; a radius of 0 means no bulb, and the stalk curls
  // instead.
  double bulbX, bulbY, bulbR;
  // Columns the stalk can touch, with a margin; StalkSdf answers at once outside them.
  double minX, maxX;
  std::vector<double> leaves;  // x0, y0, x1, y1 per frond
};

// Walks from the ground in 24 steps, turning a heading a little each time, then hangs the bulb and
// the fronds on the recorded points. A stalk without a bulb draws two random numbers for its curl
// and each frond draws one, so changing those counts moves everything the caller places afterwards
// with the same generator.
Stalk MakeStalk(double x, double ground, double height, double sway, double phase, double r0,
                double bulb, Random* random) {
  Stalk s;
  const int32_t steps = 24;
  // The final turn of the curl in radians, to either side: 3.5 to 4.5 is 200 to 258 degrees,
  // enough to bend the tip over and back down. A bulb gets no curl.
  const double curl = bulb > 0 ? 0.0 : (random->Unit() < 0.5 ? -1.0 : 1.0) * (3.5 + random->Unit());
  const double ds = height / steps;
  double px = x, py = ground;
  s.minX = s.maxX = x;
  // The point is stored before the move, so the first one is the foot itself, and the move after
  // the 25th is computed but not used.
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    s.path.push_back(px);
    s.path.push_back(py);
    s.minX = std::min(s.minX, px);
    s.maxX = std::max(s.maxX, px);
    const double curlT = Smoothstep(0.55, 1.0, t);
    // A heading of 0 points straight up. The sway is multiplied by t, so the stalk leaves the
    // ground upright; the curl starts at t = 0.55 and, being squared, sets in gently.
    const double heading = sway * 0.02 * Sin(phase + t * 3.0) * t + curl * curlT * curlT;
    const double step = ds * (1.0 - 0.55 * curlT);  // the curl tightens as it winds
    px += Sin(heading) * step;
    // Minus, because rows count downward. As the steps shrink to 45 percent near the tip, height
    // is the length the stalk would have without that shortening, not the height it reaches.
    py -= Cos(heading) * step;
  }
  s.r0 = r0;
  // The floor of 1.1 keeps the tip of a thin stalk from vanishing: a foot of 3 would otherwise
  // give 0.9.
  s.r1 = std::max(1.1, r0 * 0.3);
  s.bulbX = s.path[2 * steps];
  s.bulbY = s.path[2 * steps + 1];
  s.bulbR = bulb;
  // Runs for i = 4, 8 and 12, since the limit is 14.4: three fronds on the lower part, to the
  // right, left and right, clear of the curl.
  for (int32_t i = 4; i < steps * 0.6; i += 4) {
    const double side = (i / 4) % 2 ? 1.0 : -1.0;
    const double lx = s.path[2 * i], ly = s.path[2 * i + 1];
    const double len = 7 + random->Unit() * 9;
    s.leaves.insert(s.leaves.end(), {lx, ly, lx + side * len, ly - len * 0.45});
  }
  // The margin has to hold whatever sticks out from the path. A frond reaches less than 16 pixels
  // sideways and StalkSdf gives it a radius of up to 3, so 26 leaves some room for the blends.
  // Longer fronds need a wider margin, or they are cut off in a straight line.
  s.minX -= 26;
  s.maxX += 26;
  return s;
}

// Distance to the stalk's outline, negative inside. Path, bulb and fronds are joined with small
// smooth unions, so they grow out of one another without a sharp crease.
double StalkSdf(const Stalk& s, double x, double y) {
  // A huge positive value is enough here: the callers take the minimum with the ground, and
  // Silhouette looks at the sign alone.
  if (x < s.minX || x > s.maxX) return 1e9;
  double d = PathSdf(x, y, s.path, s.r0, s.r1);
  if (s.bulbR > 0) d = SmoothUnion(d, CircleSdf(x, y, s.bulbX, s.bulbY, s.bulbR), 2.0);
  // Four numbers to a frond; the bound is written as a sum because size() - 3 would wrap around
  // for an empty list.
  for (size_t i = 0; i + 3 < s.leaves.size(); i += 4) {
    d = SmoothUnion(
        d,
        CapsuleSdf(x, y, s.leaves[i], s.leaves[i + 1], s.leaves[i + 2], s.leaves[i + 3], 3.0, 0.7),
        1.5);
  }
  return d;
}

// The haze below the white sky: every layer row that lies on frame row y and shows no
// shape takes this colour, the same in every column, so it reads as one still band of
// sky however far each layer has scrolled.
Rgb Haze(int32_t frameRow) {
  return Gradient({{77, 0xD4E6FA}, {100, 0xACCCF2}, {125, 0x90B8EC}}, frameRow);
}

// Paints the inside of the field (negative values) with a vertical gradient and a
// light rim along the upper edges. Outside it the layer is clear, or haze in the rows
// up to hazeRows (layer rows, counted from the top).
Canvas Silhouette(const Field& d, Rgb top, Rgb bottom, Rgb rim, int32_t firstFrameRow,
                  int32_t hazeRows) {
  // Paint makes a pixel opaque, so the canvas starts out transparent and the pixels skipped below
  // stay so.
  Canvas c(d.width, d.height);
  MakeTransparent(&c);
  for (int32_t y = 0; y < d.height; ++y) {
    for (int32_t x = 0; x < d.width; ++x) {
      if (d.At(x, y) >= 0) {
        // The colour goes by the frame row, not the layer row, so that layers starting at
        // different heights agree: row 17 of the front layer and row 0 of the back layer both take
        // the colour of frame row 94.
        if (y < hazeRows) c.Paint(x, y, Haze(firstFrameRow + y), 1.0);
        continue;
      }
      // Runs from top in the first row to bottom in the last, over the whole layer rather than
      // each shape. The field needs at least two rows, or this divides by zero.
      Rgb colour = Mix(top, bottom, static_cast<double>(y) / (d.height - 1));
      // A shape cut off by the top of the layer counts as having its edge there; the test of y
      // also keeps the lookup inside the field.
      const bool edgeAbove = y == 0 || d.At(x, y - 1) >= 0;
      const bool nearAbove = y > 1 && d.At(x, y - 2) >= 0;
      const bool edgeLeft = x > 0 && d.At(x - 1, y) >= 0;
      // The pixel right under the edge takes most of the rim colour; the second one down and those
      // on a left edge take about a third, so the light seems to come from the upper left.
      if (edgeAbove) {
        colour = Mix(colour, rim, 0.75);
      } else if (nearAbove || edgeLeft) {
        colour = Mix(colour, rim, 0.35);
      }
      c.Paint(x, y, colour, 1.0);
    }
  }
  return c;
}

// Frame rows where each layer's first row lands.
constexpr int32_t FrontRow = 77, MiddleRow = 122, BackRow = 94;

// Two eyes and a small mouth on a head whose centre column is cx.
void AddFace(std::vector<Shape>* shapes, double cx, double eyeY, double spacing, double mouthY,
             double size) {
  // Call this after the rest of the figure is in the list, so that the face lies over the head.
  const Rgb dark = Hex(0x20141A), lips = Hex(0x9A4A48);
  for (double side : {-1.0, 1.0}) {
    const double ex = cx + side * spacing;
    // The captures are copies because DrawFigure calls the function after AddFace has returned,
    // when ex and the parameters are gone.
    shapes->push_back(
        {[=](double x, double y) { return EllipseSdf(x, y, ex, eyeY, size, size * 1.3); }, dark});
  }
  shapes->push_back({[=](double x, double y) {
                       return CapsuleSdf(x, y, cx - size * 2, mouthY, cx + size * 2, mouthY,
                                         size * 0.6, size * 0.6);
                     },
                     lips});
}

}  // namespace

// Builds one signed field, negative inside, from the ground, the rocks and the stalks, and leaves
// the colouring to Silhouette. Stalks and rocks are placed first, from one generator, so a change
// to the stalks' draws also moves the rocks.
Canvas FrontLayer() {
  const int32_t w = EntryOf(EntryId::FrontLayer).width, h = EntryOf(EntryId::FrontLayer).height;
  Random random{0xF0E1u};
  std::vector<Stalk> stalks;
  for (double x = 18; x < w - 10; x += 38 + random.Unit() * 34) {
    const double height = 40 + random.Unit() * 62;
    // The feet start at row 104, eight rows below the ground's middle row of 96, so that the
    // stalks look rooted. About six in ten get a bulb of radius 3 to 6.5; the others get 0 and
    // curl.
    stalks.push_back(MakeStalk(x, 104, height, (random.Unit() - 0.5) * 36, random.Unit() * 6.28,
                               3.5 + random.Unit() * 2.5,
                               random.Unit() < 0.6 ? 3 + random.Unit() * 3.5 : 0, &random));
  }
  // Rounded rocks sitting on the ground.
  std::vector<double> rocks;
  for (double x = 30; x < w; x += 70 + random.Unit() * 90) {
    // Centre x, centre y and radius for each rock.
    rocks.insert(rocks.end(), {x, 100 + random.Unit() * 6, 7 + random.Unit() * 9});
  }
  Field d(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w;
      // The noise moves the surface by up to 8 rows and the sine by up to 5, so it stays between
      // rows 83 and 109.
      const double ground = 96 + 16 * (Fbm1(u, 14, 4, 11) - 0.5) + 5 * Sin(u * 40);
      // Rows count downward, so a pixel below the surface comes out negative: with the ground at
      // 96, row 100 gives -4.5.
      double v = ground - (y + 0.5);
      for (size_t i = 0; i + 2 < rocks.size(); i += 3) {
        // Saves work, as each pixel goes through the whole list; the 6 extra columns leave room
        // for the blend with the ground.
        if (std::fabs(x - rocks[i]) > rocks[i + 2] + 6) continue;
        v = SmoothUnion(v, CircleSdf(x + 0.5, y + 0.5, rocks[i], rocks[i + 1], rocks[i + 2]), 4.0);
      }
      // A plain minimum, unlike the rocks' smooth union: stalks keep a crisp outline where they
      // meet the ground.
      for (const Stalk& s : stalks) v = std::min(v, StalkSdf(s, x + 0.5, y + 0.5));
      d.At(x, y) = v;
    }
  }
  // Over the back layer's top the front layer alone covers the frame: haze there.
  return Silhouette(d, Hex(0x2E8068), Hex(0x1A5A50), Hex(0x9EE8C0), FrontRow,
                    BackRow - FrontRow + 1);
}

Canvas MiddleLayer() {
  const int32_t w = EntryOf(EntryId::MiddleLayer).width, h = EntryOf(EntryId::MiddleLayer).height;
  Random random{0xC0A1u};
  // Dome-shaped corals along the reef, and fan corals between them.
  std::vector<double> domes;
  for (double x = 10; x < w; x += 26 + random.Unit() * 40) {
    // Centre x, a height to which the loop below adds 6, and the radius.
    domes.insert(domes.end(), {x, 14 + random.Unit() * 12, 9 + random.Unit() * 13});
  }
  std::vector<Stalk> fans;
  for (double x = 30; x < w; x += 60 + random.Unit() * 60) {
    // The bulb's radius is at least 2.5, so these stalks stay upright and do not curl.
    fans.push_back(MakeStalk(x, 20, 10 + random.Unit() * 12, (random.Unit() - 0.5) * 16,
                             random.Unit() * 6.28, 2.6, 2.5 + random.Unit() * 2, &random));
  }
  Field d(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w;
      // Kept above layer row 36 so the layer covers the frame below the back layer.
      const double ridge = 22 + 14 * (Fbm1(u, 10, 4, 21) - 0.5);
      double v = ridge - (y + 0.5);
      for (size_t i = 0; i + 2 < domes.size(); i += 3) {
        if (std::fabs(x - domes[i]) > domes[i + 2] + 8) continue;
        v = SmoothUnion(v, CircleSdf(x + 0.5, y + 0.5, domes[i], domes[i + 1] + 6, domes[i + 2]),
                        5.0);
      }
      for (const Stalk& s : fans) v = std::min(v, StalkSdf(s, x + 0.5, y + 0.5));
      d.At(x, y) = v;
    }
  }
  // With no haze rows, whatever lies outside the shapes stays transparent.
  return Silhouette(d, Hex(0x36B0A0), Hex(0x1F7F8C), Hex(0xA8F4E0), MiddleRow, 0);
}

Canvas BackLayer() {
  const int32_t w = EntryOf(EntryId::BackLayer).width, h = EntryOf(EntryId::BackLayer).height;
  Random random{0xBAC3u};
  std::vector<Stalk> spires;
  for (double x = 20; x < w; x += 50 + random.Unit() * 70) {
    // A bulb of 0 gives each of these stalks a curled tip.
    spires.push_back(MakeStalk(x, 24, 10 + random.Unit() * 14, (random.Unit() - 0.5) * 10,
                               random.Unit() * 6.28, 3.0, 0, &random));
  }
  Field d(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w;
      // Without the limit the ridge could range from row -4 to row 40. Holding it at 3 or lower in
      // the picture keeps the ridge out of rows 0 to 2, where just the spires may rise.
      const double ridge = std::max(3.0, 18 + 44 * (Fbm1(u, 6, 5, 31) - 0.5));
      double v = ridge - (y + 0.5);
      for (const Stalk& s : spires) v = std::min(v, StalkSdf(s, x + 0.5, y + 0.5));
      d.At(x, y) = v;
    }
  }
  // Haze above the distant ridge: the back layer covers every row it lies on but its
  // first, where the front layer's haze lies.
  Canvas c = Silhouette(d, Hex(0x86AEE0), Hex(0x6A96D2), Hex(0xD0E4FA), BackRow, d.height);
  // The front layer's haze has 94 - 77 + 1 = 18 rows, so its last one is frame row 94, which is
  // this layer's row 0. Pixels of a spire in that row have a negative distance and stay opaque.
  for (int32_t x = 0; x < w; ++x) {
    if (d.At(x, 0) >= 0) c.clear[x] = 1;
  }
  return c;
}

namespace {

struct RoleWord {
  EntryId id;
  const char* word;
};
// Gives RoleWordSize the words to measure and RoleImage the word to draw, so both work from the
// same text.
constexpr RoleWord roleWords[] = {
    {EntryId::Music, "MUSIC"},
    {EntryId::Code, "CODE"},
    {EntryId::Gfx, "GFX"},
    {EntryId::Characters, "CHARACTERS"},
};

// The four words are set in one size, the largest at which each fits its image.
int32_t RoleWordSize() {
  // A starting value for the minimum, and the upper limit of the size.
  int32_t size = 1000;
  for (const RoleWord& role : roleWords) {
    const DemoEntry& entry = EntryOf(role.id);
    // The 3 pixels held back in each direction leave room for the outline that RoleImage grows
    // around the letters.
    size = std::min(
        size, FitTextSize(Face::SansCondensedBold, role.word, entry.width - 3, entry.height - 3));
  }
  return size;
}

}  // namespace

// Draws the word as a coverage mask, widens it by one pixel into a ring, and colours the ring dark
// and the letters with a gradient. An id missing from roleWords would leave the word empty; Draw
// passes just the four listed.
Canvas RoleImage(EntryId id) {
  const int32_t width = EntryOf(id).width, height = EntryOf(id).height;
  std::string word;
  for (const RoleWord& role : roleWords) {
    if (role.id == id) word = role.word;
  }
  const int32_t size = RoleWordSize();
  const Field mask =
      TextField(Face::SansCondensedBold, size, word, width, height, width / 2.0, height / 2.0);
  Field ring(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      double m = 0;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        // The largest coverage among the pixel and its eight neighbours widens the letters by one
        // pixel. Sample clamps to the edges, so the border pixels need no special case.
        for (int32_t dx = -1; dx <= 1; ++dx) m = std::max(m, mask.Sample(x + dx, y + dy));
      }
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) m = 0;  // keep a clear rim
      ring.At(x, y) = m;
    }
  }
  Canvas c = EntryCanvas(id);
  MakeTransparent(&c);
  // The word stands on the white sky of the credits, so edges blend toward white.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double o = ring.At(x, y);
      // A keyed image has no half-transparent pixels: faint coverage is dropped, and the rest is
      // painted opaque with the softness mixed into the colour.
      if (o < 0.08) continue;
      const Rgb fill = Mix(Hex(0x1A8C94), Hex(0x3A1670), static_cast<double>(y) / height);
      Rgb colour = Mix(Rgb{1, 1, 1}, Hex(0x0A0E1C), o);
      // The ring is at least as large as the mask away from the rim. A pixel beside a full letter
      // has ring 1 and mask 0 and stays dark; inside the letter the mask is 1 and the fill
      // replaces the outline.
      colour = Mix(colour, fill, mask.At(x, y));
      c.Paint(x, y, colour, 1.0);
    }
  }
  return c;
}

Canvas MusicianFigure() {
  Canvas c = EntryCanvas(EntryId::Morwendil);
  MakeTransparent(&c);
  const Rgb skin = Hex(0xE8B894), shirt = Hex(0x6A4CA0), trousers = Hex(0x5468C0);
  const Rgb hair = Hex(0x3A2218), wood = Hex(0xC8782E), dark = Hex(0x3A2010);
  // Listed from back to front, so a shape's place decides what it covers: the hair lies behind the
  // head, the strumming hand over the instrument. Coordinates are canvas pixels and do not scale
  // with the entry's size.
  std::vector<Shape> shapes = {
      {[](double x, double y) { return EllipseSdf(x, y, 50, 44, 14, 19); }, hair},
      {[](double x, double y) { return CapsuleSdf(x, y, 44, 100, 39, 142, 7, 5); }, trousers},
      {[](double x, double y) { return CapsuleSdf(x, y, 58, 100, 64, 142, 7, 5); }, trousers},
      {[](double x, double y) { return EllipseSdf(x, y, 36, 144, 9, 4.5); }, Hex(0x8A4A2C)},
      {[](double x, double y) { return EllipseSdf(x, y, 67, 144, 9, 4.5); }, Hex(0x8A4A2C)},
      {[](double x, double y) { return CapsuleSdf(x, y, 51, 48, 51, 58, 4.5, 4.5); }, skin},
      {[](double x, double y) { return BoxSdf(x, y, 51, 80, 16, 24, 9); }, shirt},
      {[](double x, double y) { return CircleSdf(x, y, 51, 38, 11); }, skin},
      {[](double x, double y) { return EllipseSdf(x, y, 51, 28, 12, 6); }, hair},
      {[](double x, double y) { return CapsuleSdf(x, y, 38, 62, 36, 84, 4.5, 4); }, shirt},
      {[](double x, double y) {
         // Two overlapping circles, their centres about 14 pixels apart, blended so that the body
         // of the instrument gets a soft waist.
         return SmoothUnion(CircleSdf(x, y, 58, 96, 14), CircleSdf(x, y, 50, 84, 10), 4);
       },
       wood},
      {[](double x, double y) { return CircleSdf(x, y, 55, 92, 3.5); }, dark},
      {[](double x, double y) { return CapsuleSdf(x, y, 54, 86, 92, 42, 2.4, 2.4); }, dark},
      {[](double x, double y) { return BoxSdf(x, y, 94, 38, 3, 5, 1.5); }, dark},
      {[](double x, double y) { return CapsuleSdf(x, y, 36, 84, 56, 98, 4, 3.5); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 64, 62, 78, 60, 4.5, 4); }, shirt},
      {[](double x, double y) { return CapsuleSdf(x, y, 78, 60, 84, 52, 4, 3.5); }, skin},
  };
  // The centre matches the head's circle at (51, 38): the eyes land at x = 47 and 55.
  AddFace(&shapes, 51, 38, 4, 44, 1.3);
  DrawFigure(&c, shapes, Hex(0x140C1C), Hex(0xFFF0E0));
  return c;
}

Canvas CoderFigure() {
  Canvas c = EntryCanvas(EntryId::Tam);
  MakeTransparent(&c);
  const Rgb skin = Hex(0xD9A67E), shirt = Hex(0xC8503C), hair = Hex(0x1E1A16);
  const Rgb frame = Hex(0x101418), lens = Hex(0xB8F4FF);
  // Constant, as no face is added: glasses stand in for the eyes, and the mouth is the last shape.
  // The lenses are 2.5 pixels smaller than the frames on each side and come after them, which
  // leaves a dark rim.
  const std::vector<Shape> shapes = {
      {[](double x, double y) { return EllipseSdf(x, y, 64, 178, 63, 56); }, shirt},
      {[](double x, double y) { return CapsuleSdf(x, y, 64, 100, 64, 128, 13, 14); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 50, 126, 64, 146, 3, 3); }, Hex(0x8A2A22)},
      {[](double x, double y) { return CapsuleSdf(x, y, 78, 126, 64, 146, 3, 3); }, Hex(0x8A2A22)},
      {[](double x, double y) { return CircleSdf(x, y, 34, 74, 6.5); }, skin},
      {[](double x, double y) { return CircleSdf(x, y, 94, 74, 6.5); }, skin},
      {[](double x, double y) { return EllipseSdf(x, y, 64, 72, 30, 36); }, skin},
      {[](double x, double y) {
         double d = EllipseSdf(x, y, 64, 46, 32, 17);
         // Five tufts along the hairline, 12 pixels apart with a radius of 8, so they overlap; the
         // second and the fourth sit 4 pixels higher.
         for (int i = 0; i < 5; ++i)
           d = std::min(d, CircleSdf(x, y, 40 + i * 12, 34 - (i % 2) * 4, 8));
         return d;
       },
       hair},
      {[](double x, double y) { return BoxSdf(x, y, 51, 74, 11, 8, 3); }, frame},
      {[](double x, double y) { return BoxSdf(x, y, 77, 74, 11, 8, 3); }, frame},
      {[](double x, double y) { return BoxSdf(x, y, 51, 74, 8.5, 5.5, 2); }, lens},
      {[](double x, double y) { return BoxSdf(x, y, 77, 74, 8.5, 5.5, 2); }, lens},
      {[](double x, double y) { return CapsuleSdf(x, y, 61, 73, 67, 73, 1.5, 1.5); }, frame},
      {[](double x, double y) { return CapsuleSdf(x, y, 57, 94, 71, 93, 1.6, 1.6); },
       Hex(0x8A4A3A)},
  };
  DrawFigure(&c, shapes, Hex(0x0A1418), Hex(0xE0FFFF));
  return c;
}

Canvas ArtistFigure() {
  Canvas c = EntryCanvas(EntryId::Hosket);
  MakeTransparent(&c);
  const Rgb skin = Hex(0xE0B088), smock = Hex(0xD9902F), legs = Hex(0x8A5A9A);
  const Rgb beret = Hex(0x8A2030), woodPalette = Hex(0xE8C890), handle = Hex(0x6A4020);
  std::vector<Shape> shapes = {
      {[](double x, double y) { return CapsuleSdf(x, y, 66, 118, 60, 170, 8, 6); }, legs},
      {[](double x, double y) { return CapsuleSdf(x, y, 82, 118, 90, 170, 8, 6); }, legs},
      {[](double x, double y) { return EllipseSdf(x, y, 57, 172, 10, 5); }, Hex(0xA0522C)},
      {[](double x, double y) { return EllipseSdf(x, y, 94, 172, 10, 5); }, Hex(0xA0522C)},
      {[](double x, double y) { return CapsuleSdf(x, y, 74, 56, 74, 70, 5, 5); }, skin},
      {[](double x, double y) { return BoxSdf(x, y, 74, 98, 21, 30, 11); }, smock},
      {[](double x, double y) { return CircleSdf(x, y, 74, 46, 14); }, skin},
      {[](double x, double y) {
         // The minimum joins the cap and its little button into one shape.
         return std::min(EllipseSdf(x, y, 70, 34, 17, 7), CircleSdf(x, y, 70, 26, 2.5));
       },
       beret},
      {[](double x, double y) { return CapsuleSdf(x, y, 92, 76, 112, 62, 5.5, 5); }, smock},
      {[](double x, double y) { return CapsuleSdf(x, y, 112, 62, 124, 40, 5, 4); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 124, 42, 144, 12, 2.2, 1.6); }, handle},
      {[](double x, double y) { return EllipseSdf(x, y, 146, 8, 3.5, 5); }, Hex(0x28C8B8)},
      {[](double x, double y) { return CapsuleSdf(x, y, 56, 76, 42, 96, 5.5, 5); }, smock},
      {[](double x, double y) { return EllipseSdf(x, y, 24, 104, 19, 11); }, woodPalette},
      {[](double x, double y) { return CircleSdf(x, y, 14, 102, 3); }, Hex(0xD02840)},
      {[](double x, double y) { return CircleSdf(x, y, 22, 98, 3); }, Hex(0x28C8B8)},
      {[](double x, double y) { return CircleSdf(x, y, 31, 100, 3); }, Hex(0xF0D020)},
      {[](double x, double y) { return CircleSdf(x, y, 18, 110, 3); }, Hex(0x6A40C0)},
      {[](double x, double y) { return CapsuleSdf(x, y, 42, 96, 34, 104, 5, 4); }, skin},
  };
  // Centred one pixel to the right of the head, which turns the face slightly toward the raised
  // brush.
  AddFace(&shapes, 75, 46, 5, 53, 1.6);
  DrawFigure(&c, shapes, Hex(0x1C0E06), Hex(0xFFF4D8));
  return c;
}

Canvas CharacterFigure() {
  Canvas c = EntryCanvas(EntryId::Puvell);
  MakeTransparent(&c);
  const Rgb skin = Hex(0xF0C4A0), dress = Hex(0xC0506E), hair = Hex(0x5A1E2A);
  const Rgb pet = Hex(0x7FD6C8);
  std::vector<Shape> shapes = {
      {[](double x, double y) { return CapsuleSdf(x, y, 43, 126, 42, 144, 4, 4); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 57, 126, 58, 144, 4, 4); }, skin},
      {[](double x, double y) { return EllipseSdf(x, y, 40, 145, 7, 3.5); }, Hex(0xE05A70)},
      {[](double x, double y) { return EllipseSdf(x, y, 60, 145, 7, 3.5); }, Hex(0xE05A70)},
      {[](double x, double y) { return CapsuleSdf(x, y, 50, 66, 50, 114, 11, 24); }, dress},
      {[](double x, double y) { return CapsuleSdf(x, y, 50, 46, 50, 56, 4, 4); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 50, 58, 50, 76, 12, 11); }, dress},
      {[](double x, double y) { return CircleSdf(x, y, 37, 26, 6.5); }, hair},
      {[](double x, double y) { return CircleSdf(x, y, 63, 26, 6.5); }, hair},
      {[](double x, double y) { return CircleSdf(x, y, 50, 36, 11); }, skin},
      {[](double x, double y) { return EllipseSdf(x, y, 50, 27, 11.5, 5.5); }, hair},
      {[](double x, double y) { return CapsuleSdf(x, y, 39, 60, 31, 88, 4, 3.5); }, dress},
      {[](double x, double y) { return CircleSdf(x, y, 30, 90, 3.5); }, skin},
      {[](double x, double y) { return CapsuleSdf(x, y, 61, 60, 72, 46, 4, 3.5); }, dress},
      {[](double x, double y) { return CapsuleSdf(x, y, 72, 46, 76, 36, 3.5, 3); }, skin},
      {[](double x, double y) {
         double d = CircleSdf(x, y, 84, 22, 9);
         // Three tapering limbs below the companion's round body, blended into it; the middle one
         // ends at row 40, the outer two at row 37.
         for (int i = 0; i < 3; ++i) {
           d = SmoothUnion(
               d, CapsuleSdf(x, y, 79 + i * 5, 26, 77 + i * 6, 37 + (i % 2) * 3, 2.2, 1.0), 1.5);
         }
         return d;
       },
       pet},
      {[](double x, double y) { return CircleSdf(x, y, 86, 20, 2.6); }, Hex(0x10302C)},
  };
  // This face belongs to the large figure; the companion's single eye is already the last shape in
  // the list.
  AddFace(&shapes, 50, 37, 4, 42, 1.3);
  DrawFigure(&c, shapes, Hex(0x1E0812), Hex(0xFFE8F0));
  return c;
}

}  // namespace veyrun
