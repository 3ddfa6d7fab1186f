// The generated default content: every entry the parts read at its exact size, the
// surroundings each drawing routine relies on, the spore mesh, the module's shape and
// timing in two players, and byte-identical output from run to run.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/data.h"
#include "fixture/scratch.h"
#include "parts/library_entries.h"

namespace {

using veyrun::DemoEntry;
using veyrun::EntryId;
using veyrun::EntryKind;

// The folder that holds the built vey.dat and vey.xm, set by the build as a definition. The
// generator tests write to scratch folders instead and compare their result with this one.
const std::string buildDir = ORVIK_BUILD_DIR;

// A file that cannot be opened gives an empty vector and no error, so a caller has to check the
// size where an empty result would pass unnoticed.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Pixels lie row by row from the top, each as 0x00RRGGBB with a zero top byte. At checks no
// bounds: x and y must lie inside the image, or it reads a neighbouring row or past the vector.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};

// The library is opened once for the whole suite, so its tests share one stream and one entrySize.
// A seek to an entry changes both, so a test must seek before it reads and not count on where the
// last one stopped.
class DefaultContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    orvik::LibraryOpen(&library, (buildDir + "/vey.dat").c_str(), 0, 0, true);
    ASSERT_NE(library.stream, nullptr) << "no vey.dat in " << buildDir;
  }
  static void TearDownTestSuite() { orvik::LibraryClose(&library); }

  // Width and height come from the entry table, not from the file, so the result is only
  // meaningful while the stored size agrees with the table. The seek uses EXPECT because a fatal
  // assertion cannot stand in a function that returns a value.
  static Image Load(const DemoEntry& entry) {
    Image image;
    image.width = entry.width;
    image.height = entry.height;
    image.pixels.resize(image.width * image.height);
    EXPECT_TRUE(orvik::LibrarySeek(&library, entry.name)) << entry.name;
    orvik::ReadRawPixels(library.stream, image.pixels.data(), image.pixels.size());
    return image;
  }
  static Image Load(EntryId id) { return Load(veyrun::EntryOf(id)); }

  static orvik::DataLibrary library;
};
orvik::DataLibrary DefaultContent::library{};

TEST_F(DefaultContent, HoldsEveryEntryAtItsExactSizeInLoadingOrder) {
  ASSERT_EQ(library.entryCount, veyrun::EntryCount);
  for (const DemoEntry& e : veyrun::demoEntries) {
    ASSERT_TRUE(orvik::LibrarySeek(&library, e.name)) << e.name;
    if (e.kind != EntryKind::Mesh) {
      // Pixels are stored as three bytes each: a 320 by 200 picture must take exactly 192000
      // bytes.
      EXPECT_EQ(library.entrySize, 3u * e.width * e.height) << e.name;
    }
  }
  // The entries lie one after another in the order the parts load them.
  ASSERT_EQ(std::fseek(library.stream, orvik::LibraryHeaderBytes, SEEK_SET), 0);
  // This pass reads headers in sequence instead of seeking by name, so an entry out of place fails
  // on its name. The next header begins right where the data before it ends, at dataOffset + size;
  // a gap between two entries would fail here too.
  for (const DemoEntry& e : veyrun::demoEntries) {
    orvik::LibraryEntry entry;
    ASSERT_TRUE(orvik::ReadEntryHeader(library.stream, &entry)) << e.name;
    EXPECT_STREQ(entry.name, e.name);
    ASSERT_EQ(std::fseek(library.stream, long(entry.dataOffset + entry.size), SEEK_SET), 0);
  }
  const std::string check =
      '"' + std::string(ORVIK_LIB_TOOL) + "\" check \"" + buildDir + "/vey.dat\" > /dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(DefaultContent, KeyedImagesUseExactlyTheKeyWhereTheyAreClear) {
  constexpr uint32_t key = 0x00FF00FF;
  for (const DemoEntry& entry : veyrun::demoEntries) {
    if (entry.kind != EntryKind::Keyed) continue;
    const char* name = entry.name;
    const Image image = Load(entry);
    size_t keyed = 0, nearKey = 0;
    // A pixel is clear only if it equals the key exactly. 0x00F020E0, with red 240, green 32 and
    // blue 224, looks like the key but would be drawn, so it counts as nearKey.
    for (uint32_t p : image.pixels) {
      const uint32_t r = p >> 16, g = (p >> 8) & 255, b = p & 255;
      if (p == key) {
        ++keyed;
      } else if (r > 190 && b > 190 && g < 70) {
        ++nearKey;  // an edge blended toward the key would show as a magenta fringe
      }
    }
    EXPECT_GT(keyed, 0u) << name;
    // At least one pixel must be clear and at least one must not: an image made of nothing but the
    // key would draw nothing.
    EXPECT_LT(keyed, image.pixels.size()) << name;
    EXPECT_EQ(nearKey, 0u) << name;
  }
  // The figures stand on the bottom edge of the frame, the layers' ground reaches it.
  for (EntryId id :
       {EntryId::FrontLayer, EntryId::Tam, EntryId::Hosket, EntryId::Morwendil, EntryId::Puvell}) {
    const Image image = Load(id);
    bool opaque = false;
    // One opaque pixel anywhere in the last row is enough.
    for (int x = 0; x < image.width; ++x) opaque |= image.At(x, image.height - 1) != key;
    EXPECT_TRUE(opaque) << veyrun::EntryOf(id).name;
  }
}

TEST_F(DefaultContent, CreditsLayersCoverEveryRowBelowTheSkyAndTheRoleWordsShareOneSize) {
  // The credits fill the frame with white and copy the layers over it at any scroll
  // offset: each frame row from the sky's end at 77 down must lie on a layer row that is
  // opaque all across, or the white shows through.
  constexpr uint32_t key = 0x00FF00FF;
  struct Placed {
    EntryId id;
    int top;  // the frame row of the layer's first row
  };
  std::vector<std::pair<Image, int>> layers;
  for (Placed placed : {Placed{EntryId::BackLayer, 94}, Placed{EntryId::MiddleLayer, 122},
                        Placed{EntryId::FrontLayer, 77}}) {
    layers.emplace_back(Load(placed.id), placed.top);
  }
  for (int y = 77; y < 200; ++y) {
    bool covered = false;
    for (const auto& [layer, top] : layers) {
      // The layer must reach this frame row before y - top may index it. At frame row 100 the
      // front layer gives its row 23 and the back layer its row 6, while the middle layer, which
      // starts at 122, is skipped.
      if (y < top || y >= top + layer.height) continue;
      bool opaque = true;
      // Stops at the first clear pixel. Gaps in one layer are not made up for by another, because
      // the scroll offset decides which columns meet.
      for (int x = 0; x < layer.width && opaque; ++x) opaque = layer.At(x, y - top) != key;
      covered |= opaque;
    }
    EXPECT_TRUE(covered) << "frame row " << y;
  }
  // The four role words stand in one size: their ink is equally high.
  int lowest = 1000, highest = 0;
  for (EntryId id : {EntryId::Music, EntryId::Code, EntryId::Gfx, EntryId::Characters}) {
    const Image word = Load(id);
    // These starting values make a word without ink fail: its height comes out as -1 - height + 1,
    // so a blank image 20 rows high gives -20, far from the highest, which is at least 0.
    int first = word.height, last = -1;
    for (int y = 0; y < word.height; ++y) {
      for (int x = 0; x < word.width; ++x) {
        if (word.At(x, y) == key) continue;
        first = std::min(first, y);
        last = std::max(last, y);
      }
    }
    // Both end rows count: ink from row 3 to row 14 is 12 rows high.
    lowest = std::min(lowest, last - first + 1);
    highest = std::max(highest, last - first + 1);
  }
  EXPECT_LE(highest - lowest, 1) << "ink from " << lowest << " to " << highest << " rows high";
}

TEST_F(DefaultContent, AdditiveSpritesGlowOnBlackThatEndsAtTheirBorder) {
  // The particle, three rows high, is too small for a black frame of its own.
  for (const DemoEntry& entry : veyrun::demoEntries) {
    if (entry.kind != EntryKind::Additive || entry.id == EntryId::Particle) continue;
    const char* name = entry.name;
    const Image image = Load(entry);
    // Black adds nothing to the picture, so a lit pixel on the border would show as a straight cut
    // edge. Corners are checked by both loops.
    for (int x = 0; x < image.width; ++x) {
      EXPECT_EQ(image.At(x, 0), 0u) << name << " column " << x;
      EXPECT_EQ(image.At(x, image.height - 1), 0u) << name << " column " << x;
    }
    for (int y = 0; y < image.height; ++y) {
      EXPECT_EQ(image.At(0, y), 0u) << name << " row " << y;
      EXPECT_EQ(image.At(image.width - 1, y), 0u) << name << " row " << y;
    }
    // One lit point near the middle keeps a wholly black sprite from passing.
    EXPECT_NE(image.At(image.width / 2, image.height / 2 - 4), 0u) << name;
  }
  const Image particle = Load(EntryId::Particle);
  // The coordinates are the corners of an image four columns wide and three rows high, and must
  // move with the particle if its size changes.
  for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {0, 2}, {3, 2}}) EXPECT_EQ(particle.At(x, y), 0u);
  EXPECT_NE(particle.At(1, 1), 0u);
}

// Gives the mean colour difference between two lines of pixels, summed over the three channels, so
// from 0 to 765. With alongRows it compares columns x0 and x1 down the rows and ignores y0 and y1;
// without it, rows y0 and y1 across the columns, ignoring x0 and x1. 0x102030 against 0x112233
// adds 1 + 2 + 3 = 6.
double MeanStep(const Image& t, int x0, int y0, int x1, int y1, int count, bool alongRows) {
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t a = alongRows ? t.At(x0, i) : t.At(i, y0);
    const uint32_t b = alongRows ? t.At(x1, i) : t.At(i, y1);
    for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
  }
  return sum / count;
}

TEST_F(DefaultContent, TexturesTileInBothDirections) {
  for (const DemoEntry& entry : veyrun::demoEntries) {
    if (entry.kind != EntryKind::Texture) continue;
    const char* name = entry.name;
    const Image t = Load(entry);
    for (bool columns : {true, false}) {
      double inside = 0;
      for (int k = 0; k < 255; ++k) {
        inside += columns ? MeanStep(t, k, 0, k + 1, 0, 256, true)
                          : MeanStep(t, 0, k, 0, k + 1, 256, false);
      }
      inside /= 255;
      const double seam =
          columns ? MeanStep(t, 255, 0, 0, 0, 256, true) : MeanStep(t, 0, 255, 0, 0, 256, false);
      // The seam may be up to half as strong again as an ordinary step: with a mean of 8 inside,
      // 12 still passes. A texture without any steps inside allows no seam at all.
      EXPECT_LE(seam, inside * 1.5) << name << (columns ? " left-right" : " top-bottom");
    }
  }
}

TEST_F(DefaultContent, SporeMeshIsClosedCentredAndTurnedOutward) {
  ASSERT_TRUE(orvik::LibrarySeek(&library, veyrun::EntryOf(EntryId::Mesh).name));
  orvik::MeshRecord mesh{};
  // ReadMesh takes its size from entrySize, which the seek above has just set.
  ASSERT_TRUE(orvik::ReadMesh(library.stream, &mesh, library.entrySize)) << orvik::DataError();
  EXPECT_GE(mesh.faceCount, 200);
  EXPECT_LE(mesh.faceCount, 600);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const double p[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  // Centred means that the bounding box is even about the origin on each axis, as from -1.5 to
  // 1.5. The winding check below measures from that origin.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(lo[k] + hi[k], 0.0, 1e-6) << "axis " << k;
  // Closed and consistently wound: every directed edge once, its reverse once. An edge
  // is drawn from both its faces or from neither, and some, not all, are drawn.
  std::map<std::pair<int, int>, int> edges, drawn;
  for (int f = 0; f < mesh.faceCount; ++f) {
    const orvik::MeshFace& face = mesh.faces[f];
    // The flags stand in the same order as the corner pairs in the loop below, which steps through
    // both together.
    const int flags[3] = {face.edgeAB, face.edgeBC, face.edgeCA};
    int k = 0;
    for (auto [a, b] : {std::pair{face.a, face.b}, {face.b, face.c}, {face.c, face.a}}) {
      ++edges[{a, b}];
      drawn[{a, b}] = flags[k++] != 0;
    }
    // The part draws a face whose corners run clockwise on screen, with y pointing up in
    // the model: so the right-hand normal of every face must point into the object.
    const orvik::MeshVertex& a = mesh.vertices[face.a];
    const orvik::MeshVertex& b = mesh.vertices[face.b];
    const orvik::MeshVertex& c = mesh.vertices[face.c];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // The sum of the corners points from the origin toward the face, so a negative product means
    // the normal points back inward. Corners (0,0,1), (0,1,1), (1,0,1) give the normal (0,0,-1)
    // and the product -3. This holds for a shape whose faces all look away from the origin; a deep
    // fold could fail though wound correctly.
    EXPECT_LT(nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z), 0)
        << "face " << f;
  }
  size_t drawnEdges = 0;
  for (const auto& [edge, count] : edges) {
    // A count of 2 means two faces run along the edge in the same direction, so one of them is
    // turned over or a third face meets there. A missing reverse means a hole.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    EXPECT_EQ(drawn[edge], (drawn[{edge.second, edge.first}]));
    // Edges are counted once per direction here and in edges.size() alike, so the comparison below
    // stands although each drawn line counts twice.
    drawnEdges += drawn[edge];
  }
  EXPECT_GT(drawnEdges, 0u);
  EXPECT_LT(drawnEdges, edges.size());
  orvik::FreeMesh(&mesh);
}

TEST(DefaultModule, FollowsThePicturesPositionByPositionInBothPlayers) {
  const std::vector<char> bytes = ReadFile(buildDir + "/vey.xm");
  ASSERT_GT(bytes.size(), 80u);
  // Two bytes, low one first: 0x80 and 0x01 give 384. The casts keep a byte above 127 from turning
  // negative where char is signed.
  const int restart = static_cast<uint8_t>(bytes[66]) | static_cast<uint8_t>(bytes[67]) << 8;
  EXPECT_EQ(restart, 0);

  openmpt::module module(bytes);
  ASSERT_GE(module.get_num_orders(), 18);
  // Positions 0 to 16 need full patterns of 64 rows, and position 17 must be shorter.
  for (int order = 0; order <= 17; ++order) {
    const int rows = module.get_pattern_num_rows(module.get_order_pattern(order));
    if (order < 17) {
      EXPECT_EQ(rows, 64) << "position " << order;
    } else {
      EXPECT_LT(rows, 64);
    }
  }
  for (int order = 0; order <= 16; ++order) {
    // Setting the position returns its time in seconds, so the difference between two neighbouring
    // starts is how long a position plays. The loop ends at 16 because each step needs the start
    // of the next.
    const double start = module.set_position_order_row(order, 0);
    const double end = module.set_position_order_row(order + 1, 0);
    EXPECT_GE(end - start, 6.5) << "position " << order;
    EXPECT_LE(end - start, 9.5) << "position " << order;
  }

  xmp_context xmp = xmp_create_context();
  const std::string path = buildDir + "/vey.xm";
  ASSERT_EQ(xmp_load_module(xmp, const_cast<char*>(path.c_str())), 0);
  xmp_module_info info;
  xmp_get_module_info(xmp, &info);
  EXPECT_EQ(info.mod->len, module.get_num_orders());
  // libxmp gives milliseconds and libopenmpt seconds; the two may differ by one percent.
  EXPECT_NEAR(info.seq_data[0].duration / 1000.0, module.get_duration_seconds(),
              module.get_duration_seconds() * 0.01);
  // The info points into the loaded module, so it must not be read after this. The module is
  // released before its context.
  xmp_release_module(xmp);
  xmp_free_context(xmp);
}

TEST(DefaultModule, NeverClips) {
  openmpt::module module(ReadFile(buildDir + "/vey.xm"));
  module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  std::vector<int16_t> buffer(2 * 4096);
  int peak = 0;
  size_t frames;
  // Returns the frames rendered, and 0 once the song has ended. The last block may be short, so
  // only 2 * frames samples of the buffer are new.
  while ((frames = module.read_interleaved_stereo(44100, 4096, buffer.data())) > 0) {
    for (size_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int(buffer[i])));
  }
  // A silent module would pass the upper limit, so some loudness is required too. A sample at
  // either end of the 16-bit range counts as clipped: -32768 gives a peak of 32768.
  EXPECT_GT(peak, 3000);
  EXPECT_LT(peak, 32767);
}

// Every run gives the same bytes, two runs into one folder at once among them: each writes
// under names of its own.
TEST(ContentGenerator, GivesTheSameBytesOnEveryRun) {
  namespace fs = std::filesystem;
  const ScratchDir scratch;
  const fs::path& base = scratch.path;
  const std::string tool = VEYRUN_ASSETS_TOOL;
  for (const char* run : {"a", "b"}) {
    const std::string out = (base / run).string();
    const std::string one =
        "\"" + tool + "\" \"" + out + "\" --resources \"" + out + "/resources.cpp\" > /dev/null";
    // b: two at once, both of which must succeed.
    const std::string command =
        run[0] == 'a' ? one : one + " & first=$!; " + one + " && wait $first";
    // For b the shell starts one run in the background, does the other in front, then waits for
    // the first and takes over its exit status. Either run failing therefore makes the whole
    // command fail.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  for (const char* file : {"vey.dat", "vey.xm", "resources.cpp"}) {
    const std::vector<char> a = ReadFile((base / "a" / file).string());
    // Two missing files would compare as equal, so the first must hold something.
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == ReadFile((base / "b" / file).string())) << file;
  }
  EXPECT_TRUE(ReadFile((base / "a/vey.dat").string()) == ReadFile(buildDir + "/vey.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator(base / "a"), fs::directory_iterator()), 3)
      << "temporary files left behind";
}

TEST(ContentGenerator, RefusesAnOutputItCannotWriteAndSaysWhy) {
  namespace fs = std::filesystem;
  const ScratchDir scratch;
  const fs::path file = scratch.path / "not-a-folder";
  // The temporary stream closes at the end of this statement, so the 12 bytes are in the file
  // before the tool starts. The same count at the end shows that the refused run left the file its
  // length.
  std::ofstream(file) << "not a folder";
  const std::string log = file.string() + ".log";
  const std::string command =
      "\"" + std::string(VEYRUN_ASSETS_TOOL) + "\" \"" + file.string() + "\" 2> \"" + log + "\"";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::vector<char> message = ReadFile(log);
  // The message must name the path that was refused, not merely report a failure.
  EXPECT_NE(std::string(message.begin(), message.end()).find(file.string()), std::string::npos);
  EXPECT_EQ(fs::file_size(file), 12u);
  EXPECT_NE(
      std::system(("\"" + std::string(VEYRUN_ASSETS_TOOL) + "\" --bogus 2> /dev/null").c_str()), 0);
}

}  // namespace
