#include "parts/part_four.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"

namespace {

using veyrun::MeshFillColour;
constexpr int32_t W = orvik::WorkWidth;
constexpr int32_t H = orvik::WorkHeight;
using Frame = std::vector<uint32_t>;

Frame Blank(uint32_t colour = 0) {
  return Frame(orvik::WorkPixels, colour);
}
uint32_t At(const Frame& f, int32_t x, int32_t y) {
  return f[y * W + x];
}

int32_t CountColour(const Frame& f, uint32_t colour) {
  int32_t n = 0;
  for (uint32_t p : f) n += p == colour;
  return n;
}

// The face fill written straight from its description: every row and every span walked,
// every pixel clipped on its own.
void ReferenceFill(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2) {
  struct P {
    int32_t x, y;
  } s1{x0, y0}, s2{x1, y1}, s3{x2, y2};
  do {
    if (s1.y > s2.y) std::swap(s1, s2);
    if (s2.y > s3.y) std::swap(s2, s3);
  } while (!(s1.y <= s2.y && s2.y <= s3.y));
  auto slope = [](int32_t dx, int32_t dy) {
    return dy == 0 ? float(dx) * 10000.0f : float(dx) / float(dy);
  };
  float s13 = slope(s3.x - s1.x, s3.y - s1.y), s12 = slope(s2.x - s1.x, s2.y - s1.y),
        s23 = slope(s3.x - s2.x, s3.y - s2.y);
  auto span = [&](int32_t y, float xl, float xr) {
    for (int32_t x = int32_t(xl); x < xr; ++x) orvik::PutPixel(frame, x, y, MeshFillColour);
  };
  if (s1.y < s2.y) {
    float l = s13 < s12 ? s13 : s12, r = s13 < s12 ? s12 : s13;
    float xl = float(s1.x), xr = float(s1.x);
    for (int32_t y = s1.y; y <= s2.y - 1; ++y, xl += l, xr += r) span(y, xl, xr);
  }
  if (s2.y < s3.y) {
    float l = s12 > s23 ? s13 : s23, r = s12 > s23 ? s23 : s13;
    float xl = float(s3.x), xr = float(s3.x);
    for (int32_t y = s3.y; y >= s2.y; --y, xl -= l, xr -= r) span(y, xl, xr);
  }
}

TEST(PartFourFill, MatchesTheRowByRowFillOnAndOffTheFrame) {
  std::mt19937 gen(4);
  for (int32_t range : {40, 400, 3000}) {
    std::uniform_int_distribution<int32_t> coordinate(-range, range);
    for (int32_t n = 0; n < 300; ++n) {
      int32_t c[6];
      for (int32_t i = 0; i < 6; ++i) c[i] = coordinate(gen) + (i % 2 ? H / 2 : W / 2);
      if (n % 5 == 0) c[3] = c[1];  // a horizontal edge
      Frame got = Blank(), want = Blank();
      veyrun::FillFace(got.data(), c[0], c[1], c[2], c[3], c[4], c[5]);
      ReferenceFill(want.data(), c[0], c[1], c[2], c[3], c[4], c[5]);
      ASSERT_EQ(got, want) << "face " << c[0] << "," << c[1] << " " << c[2] << "," << c[3] << " "
                           << c[4] << "," << c[5];
    }
  }
}

TEST(PartFourFill, SpansAndRowsFollowTheRule) {
  // A horizontal top edge: the lower half alone fills rows 10 to 19; row 20 (the bottom
  // point) stays empty, and each span ends before xr.
  Frame f = Blank();
  veyrun::FillFace(f.data(), 10, 10, 30, 10, 10, 20);
  EXPECT_EQ(At(f, 10, 10), MeshFillColour);
  EXPECT_EQ(At(f, 29, 10), MeshFillColour);
  EXPECT_EQ(At(f, 30, 10), 0u);
  EXPECT_EQ(At(f, 10, 19), MeshFillColour);
  EXPECT_EQ(At(f, 10, 20), 0u);
  // Three points in one row fill nothing.
  Frame flat = Blank();
  veyrun::FillFace(flat.data(), 10, 50, 200, 50, 90, 50);
  EXPECT_EQ(flat, Blank());
}

TEST(PartFourFill, FacesAcrossTheWholeRangeFillOnlyTheFrame) {
  // Corners at the ends of the 32-bit range, as a vertex at the viewer projects: the face
  // holds the frame, so every pixel is filled, and only the frame's rows are walked.
  Frame f = Blank();
  veyrun::FillFace(f.data(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, 160, INT32_MAX);
  EXPECT_EQ(CountColour(f, MeshFillColour), orvik::WorkPixels);
  Frame beside = Blank();
  veyrun::FillFace(beside.data(), 400, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(beside, Blank());
}

// A mesh of triangles given in screen terms: with angle 0, distance 256 and the centre
// at (0, 0), model (x, -y, z = 0) lands on screen (x, y).
struct TestMesh {
  std::vector<orvik::MeshVertex> vertices;
  std::vector<orvik::MeshFace> faces;
  orvik::MeshRecord record{};

  void Vertex(double x, double y, double z = 0) {
    orvik::MeshVertex v{};
    v.x = x;
    v.y = -y;
    v.z = z;
    vertices.push_back(v);
  }
  orvik::MeshRecord& Record() {
    record = {vertices.data(), faces.data(), int32_t(vertices.size()), int32_t(faces.size())};
    return record;
  }
};

TEST(PartFourMesh, FaceVisibility) {
  orvik::InitTables();
  struct Case {
    const char* name;
    double corners[9];  // x, y, z of P0, P1, P2
    bool filled;
    bool edges;
  };
  const Case cases[] = {
      {"front face", {100, 50, 0, 160, 50, 0, 100, 120, 0}, true, true},
      {"back face", {100, 50, 0, 100, 120, 0, 160, 50, 0}, false, false},
      {"face in one row", {100, 50, 0, 160, 50, 0, 130, 50, 0}, false, true},
      // z' + D = 1.5 at every corner: depth 1, at the viewer.
      {"all at depth 1", {1, 0, -254.5, 1, 0, -254.5, 0, 1, -254.5}, false, false},
      // One corner at depth 2 keeps the face, the others lying behind the viewer; none of
      // its edges has an end in the frame, so only the fill shows.
      {"one corner at depth 2", {100, 50, -254, 160, 50, -300, 100, 120, -300}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh mesh;
    for (int32_t i = 0; i < 3; ++i)
      mesh.Vertex(c.corners[3 * i], c.corners[3 * i + 1], c.corners[3 * i + 2]);
    mesh.faces.push_back({0, 1, 2, 1, 1, 1});
    Frame f = Blank();
    veyrun::DrawMesh(f.data(), mesh.Record(), 0, 0, 0, 256.0);
    EXPECT_EQ(CountColour(f, MeshFillColour) > 0, c.filled);
    EXPECT_EQ(CountColour(f, MeshFillColour + 0x0F0F0F) + CountColour(f, 0x0F0F0F) > 0, c.edges);
  }
}

TEST(PartFourMesh, VerticesAtTheViewerAreClampedAndStillCheap) {
  orvik::InitTables();
  TestMesh mesh;
  mesh.Vertex(50, 50, -256.0);           // exactly at the viewer: x' / 0
  mesh.Vertex(70, -40, -256.0 + 1e-12);  // just in front: far beyond the 32-bit range
  mesh.Vertex(0, 0, -256.0 + 1e-12);     // 0 / tiny
  mesh.Vertex(100, 60);
  mesh.Vertex(150, 60);
  mesh.Vertex(100, 110);
  mesh.faces.push_back({0, 1, 3, 1, 1, 1});
  mesh.faces.push_back({1, 4, 5, 1, 1, 1});
  mesh.faces.push_back({2, 4, 3, 1, 1, 1});
  mesh.faces.push_back({3, 4, 5, 1, 1, 1});
  Frame f = Blank();
  veyrun::DrawMesh(f.data(), mesh.Record(), 0, 0, 0, 256.0);
  EXPECT_EQ(mesh.vertices[1].screenX, INT32_MAX);
  EXPECT_EQ(mesh.vertices[1].screenY, INT32_MIN);
  EXPECT_EQ(mesh.vertices[0].screenX, INT32_MAX);
  EXPECT_EQ(At(f, 110, 70), MeshFillColour);  // the ordinary face is drawn as ever
}

TEST(PartFourMesh, FliesThroughTheViewer) {
  // An octahedron 300 units across approaching by 7 a tick, as in a position that lasts
  // far longer than the song's: its corners pass at and near the viewer on the way.
  orvik::InitTables();
  TestMesh mesh;
  const double corners[6][3] = {{300, 0, 0},  {-300, 0, 0}, {0, 300, 0},
                                {0, -300, 0}, {0, 0, 300},  {0, 0, -300}};
  for (const auto& c : corners) mesh.Vertex(c[0], -c[1], c[2]);
  const int32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                               {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  for (const auto& f : faces) mesh.faces.push_back({f[0], f[1], f[2], 1, 1, 1});
  Frame f = Blank();
  for (double distance = 2048.0; distance > -400.0; distance -= 7.0) {
    std::fill(f.begin(), f.end(), 0u);
    veyrun::DrawMesh(f.data(), mesh.Record(), 160, 100, uint8_t(distance), distance);
  }
  EXPECT_EQ(f, Blank()) << "behind the viewer nothing is drawn";
}

struct PartFourFixture : ::testing::Test {
  std::unique_ptr<veyrun::PartFourState> state = std::make_unique<veyrun::PartFourState>();
  std::vector<uint32_t> strips[veyrun::BarCount];
  void SetUp() override {
    orvik::InitTables();
    for (int32_t n = 0; n < veyrun::BarCount; ++n) {
      strips[n].resize(W);
      for (int32_t x = 0; x < W; ++x) strips[n][x] = uint32_t(n + 1) << 16 | uint32_t(x);
      state->bars[n] = {strips[n].data(), uint16_t(W), 1};
    }
  }
};

TEST_F(PartFourFixture, SpinApproachAndGlide) {
  struct Case {
    int32_t ticks;
    uint32_t row;
    uint8_t spin;
    double distance;
    int32_t centreX, centreY;
  };
  const Case cases[] = {
      {1, 0, 2, 2048.0, 260, 50},
      {128, 15, 0, 2048.0, 260, 50},
      {1, 16, 2, 2041.0, 259, 51},
      {75, 40, 150, 2048.0 - 525.0, 185, 125},
      {300, 63, 88, 2048.0 - 2100.0, 60, 125},  // no lower bound on the distance
  };
  for (const Case& c : cases) {
    veyrun::PartFourState s;
    for (int32_t i = 0; i < c.ticks; ++i) veyrun::PartFourTick(s, c.row);
    EXPECT_EQ(s.spin, c.spin) << c.ticks;
    EXPECT_EQ(s.distance, c.distance) << c.ticks;
    EXPECT_EQ(s.centreX, c.centreX) << c.ticks;
    EXPECT_EQ(s.centreY, c.centreY) << c.ticks;
  }
}

TEST_F(PartFourFixture, StripsScrollLeftWrapAndKeepTheKey) {
  for (uint32_t& p : state->background) p = 0x123456;
  strips[0][5] = orvik::KeyColour;
  strips[1][7] = 0;             // black is drawn
  state->barScroll[2] = 319.0;  // bar 3 passes 320 on this frame
  Frame f = Blank();
  veyrun::PartFourDraw(*state, f.data(), 9, 0);
  // Bar 1 (row 120, 0.5 per frame) still shows pixel x at x; its key pixel lets the
  // background through.
  EXPECT_EQ(At(f, 4, 120), 1u << 16 | 4);
  EXPECT_EQ(At(f, 5, 120), 0x123456u);
  EXPECT_EQ(At(f, 6, 121), 0x123456u);
  // Bar 2 (row 123, 1.5 per frame) moved one pixel left.
  EXPECT_EQ(At(f, 6, 123), 0u);
  EXPECT_EQ(At(f, 0, 123), 2u << 16 | 1);
  // Bar 3 at 320: the strip starts over.
  EXPECT_EQ(At(f, 0, 128), 3u << 16 | 0);
  EXPECT_EQ(At(f, 319, 128), 3u << 16 | 319);
}

TEST_F(PartFourFixture, FadesOverTheLastSixteenRows) {
  for (uint32_t& p : state->background) p = 0xFFFFFF;
  struct Case {
    uint32_t position, row, pixel;
  };
  const Case cases[] = {{9, 47, 0xFFFFFF}, {9, 48, 0xEFEFEF}, {9, 62, 0x0F0F0F}, {9, 63, 0}};
  for (const Case& c : cases) {
    Frame f = Blank();
    veyrun::PartFourDraw(*state, f.data(), c.position, c.row);
    EXPECT_EQ(At(f, 0, 0), c.pixel) << c.row;
  }
}

}  // namespace
