/*
 * Checks that meshes are read, written and rotated exactly as expected. MeshFile builds the
 * on-disk bytes from plain values without using WriteMesh, so the read tests feed its output to
 * ReadMesh through StreamOf and the write test compares a written file with it. A mesh that
 * ReadMesh fills is released with FreeMesh, while the write and rotate tests point a MeshRecord at
 * arrays of their own and must not free it. Rotation is checked against the shared cosine table,
 * so InitTables has to run first there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "data/data.h"
#include "file_limit.h"
#include "fixture/scratch.h"

namespace {

using orvik::MeshFace;
using orvik::MeshRecord;
using orvik::MeshVertex;

// Shifts the unsigned form, so a negative value gives its two's complement bytes on any host: -2
// becomes FE FF FF FF.
void PutLE32(std::vector<uint8_t>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// Takes the bits with memcpy, because reading a double through an integer pointer would break the
// aliasing rules.
void PutDouble(std::vector<uint8_t>& b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
}

// A mesh object file: counts, then vertices, then faces.
std::vector<uint8_t> MeshFile(int32_t v, int32_t f, const std::vector<double>& coords,
                              const std::vector<int32_t>& faceValues) {
  // The counts are written as given and not compared with the vectors, which lets a test claim
  // more vertices or faces than it supplies.
  std::vector<uint8_t> b;
  PutLE32(b, v);
  PutLE32(b, f);
  for (double d : coords) PutDouble(b, d);
  for (int32_t x : faceValues) PutLE32(b, x);
  return b;
}

TEST(ReadMesh, ReadsCountsVerticesAndFacesAndStopsAfterTheLastFace) {
  std::vector<uint8_t> bytes = MeshFile(2, 1, {1.5, -2, 3, 4, 5, 6.25}, {0, 1, 1, 1, 0, 1});
  // 8 bytes of counts, two vertices of 3 doubles (48) and one face of 6 integers (24) make 80.
  ASSERT_EQ(bytes.size(), 80u);
  bytes.insert(bytes.end(), {0xAA, 0xBB});  // the next entry's bytes
  std::FILE* f = StreamOf(bytes);
  MeshRecord mesh{};
  ASSERT_TRUE(orvik::ReadMesh(f, &mesh)) << orvik::DataError();
  EXPECT_EQ(std::ftell(f), 80);
  ASSERT_EQ(mesh.vertexCount, 2);
  ASSERT_EQ(mesh.faceCount, 1);
  EXPECT_EQ(mesh.vertices[0].x, 1.5);
  EXPECT_EQ(mesh.vertices[0].y, -2);
  EXPECT_EQ(mesh.vertices[1].z, 6.25);
  // Only x, y and z come from the file; the other vertex fields must read as zero.
  EXPECT_EQ(mesh.vertices[1].rotatedX, 0);
  EXPECT_EQ(mesh.vertices[1].spare2, 0);
  EXPECT_EQ(mesh.vertices[1].mark, 0);
  const MeshFace& face = mesh.faces[0];
  EXPECT_EQ(face.a, 0);
  EXPECT_EQ(face.b, 1);
  EXPECT_EQ(face.c, 1);
  EXPECT_EQ(face.edgeAB, 1);
  EXPECT_EQ(face.edgeBC, 0);
  EXPECT_EQ(face.edgeCA, 1);
  orvik::FreeMesh(&mesh);
  std::fclose(f);
}

TEST(ReadMesh, ZeroCountsGiveAnEmptyMesh) {
  std::FILE* f = StreamOf(MeshFile(0, 0, {}, {}));
  MeshRecord mesh{};
  EXPECT_TRUE(orvik::ReadMesh(f, &mesh));
  EXPECT_EQ(mesh.vertexCount, 0);
  EXPECT_EQ(mesh.faceCount, 0);
  orvik::RotateMesh(&mesh, 1, 2, 3);
  std::fclose(f);
}

TEST(ReadMesh, RefusesCountsAndIndicesTheFileCannotBackWithAnEmptyMesh) {
  const std::vector<double> oneVertex = {1, 2, 3};
  // A nonzero entryBytes caps what the mesh may take from the stream. One vertex needs 8 + 24 = 32
  // bytes, so 8 + 23 must be refused although the stream itself holds all 32.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t entryBytes;
  } cases[] = {
      {"negative vertex count", MeshFile(-1, 0, {}, {}), 0},
      {"negative face count", MeshFile(1, -5, oneVertex, {}), 0},
      {"huge vertex count", MeshFile(0x7FFFFFFF, 0, oneVertex, {}), 0},
      {"one vertex too many", MeshFile(2, 0, oneVertex, {}), 0},
      {"face count beyond the bytes", MeshFile(1, 3, oneVertex, {0, 0, 0, 1, 1, 1}), 0},
      {"index equal to the count", MeshFile(1, 1, oneVertex, {0, 1, 0, 1, 1, 1}), 0},
      {"negative index", MeshFile(1, 1, oneVertex, {0, 0, -1, 1, 1, 1}), 0},
      {"faces without vertices", MeshFile(0, 1, {}, {0, 0, 0, 1, 1, 1}), 0},
      {"counts beyond the entry", MeshFile(1, 0, oneVertex, {}), 8 + 23},
      {"shorter than the counts", {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* f = StreamOf(c.bytes);
    MeshRecord mesh{};
    EXPECT_FALSE(orvik::ReadMesh(f, &mesh, c.entryBytes));
    // A refusal leaves nothing allocated in the record, so this loop needs no FreeMesh.
    EXPECT_EQ(mesh.vertices, nullptr);
    EXPECT_EQ(mesh.faces, nullptr);
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.faceCount, 0);
    EXPECT_STRNE(orvik::DataError(), "");
    std::fclose(f);
  }
}

TEST(WriteMesh, WritesTheFileThatReadMeshReadsBack) {
  ScratchDir dir;
  MeshVertex vertices[3] = {};
  vertices[0].x = -1.25;
  vertices[1].y = 1e300;
  vertices[2].z = 0.1;
  vertices[2].rotatedX = 99;  // not part of the file
  MeshFace faces[1] = {{2, 1, 0, 0, 1, 1}};
  const MeshRecord mesh{vertices, faces, 3, 1};
  const std::string path = dir.File("out.obj");
  ASSERT_TRUE(orvik::WriteMesh(path.c_str(), &mesh));
  const std::vector<uint8_t> bytes = ReadAll(path);
  EXPECT_EQ(bytes, MeshFile(3, 1, {-1.25, 0, 0, 0, 1e300, 0, 0, 0, 0.1}, {2, 1, 0, 0, 1, 1}));
  EXPECT_FALSE(orvik::WriteMesh(dir.File("no/such/dir.obj").c_str(), &mesh));

  // A face outside the vertices would make a file ReadMesh refuses: none is made.
  for (MeshFace bad : {MeshFace{0, 1, 3, 0, 0, 0}, MeshFace{-1, 1, 2, 0, 0, 0}}) {
    // With 3 vertices the valid indices are 0 to 2, so the two faces test the first value past
    // each end.
    const MeshRecord broken{vertices, &bad, 3, 1};
    EXPECT_FALSE(orvik::WriteMesh(dir.File("bad.obj").c_str(), &broken));
    EXPECT_NE(std::string(orvik::DataError()).find("face 0 refers to vertex"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.obj")));
  }
}

// The file a write replaces stays whole until the new one is complete; a link named as the
// output is followed, as the user named it, and stays a link.
TEST(WriteMesh, ReplacesAnExistingFileOnlyWhenTheNewOneIsComplete) {
  ScratchDir dir;
  std::vector<MeshVertex> vertices(1000);
  const MeshRecord mesh{vertices.data(), nullptr, 1000, 0};
  const std::string path = dir.Write("out.obj", "old");
  // The whole file would take 8 + 1000 * 24 = 24008 bytes, so the limit stops the write partway.
  // The lambda maps success to 1, and 0 therefore means that WriteMesh reported the failure.
  EXPECT_EQ(WithFileSizeLimit(1000, [&] { return orvik::WriteMesh(path.c_str(), &mesh) ? 1 : 0; }),
            0)
      << "the disk is full after 1000 bytes";
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
      << "nothing is left beside it";

  std::filesystem::create_symlink(path, dir.path / "link.obj");
  ASSERT_TRUE(orvik::WriteMesh(dir.File("link.obj").c_str(), &mesh)) << orvik::DataError();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "link.obj"));
  // Measured on the target's own path, so the full size shows that the data went through the link.
  EXPECT_EQ(std::filesystem::file_size(path), 8u + 1000 * 24);
}

TEST(RotateMesh, TurnsAboutYThenXThenZFromTheModelShape) {
  orvik::InitTables();
  // The float cosine of a quarter turn is not exactly 0 (a few 1e-15), hence the tolerance.
  struct Row {
    // Angles are in 256ths of a turn, 64 being a quarter; a turns about x, b about y and c about
    // z. In the fourth row y takes (1, 0, 0) to (0, 0, 1) and x takes that to (0, -1, 0), whereas
    // x first would end at (0, 0, 1).
    double x, y, z;
    uint8_t a, b, c;
    double rx, ry, rz;
  } rows[] = {
      {1, 0, 0, 0, 64, 0, 0, 0, 1},       // about y
      {1, 0, 0, 0, 0, 64, 0, 1, 0},       // about z
      {0, 1, 0, 64, 0, 0, 0, 0, 1},       // about x
      {1, 0, 0, 64, 64, 0, 0, -1, 0},     // y first, then x
      {1.5, -2, 3, 0, 0, 0, 1.5, -2, 3},  // no turn copies the model
      {1, 2, 3, 128, 0, 0, 1, -2, -3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.a) << "," << int(r.b) << "," << int(r.c));
    MeshVertex v{};
    v.x = r.x;
    v.y = r.y;
    v.z = r.z;
    // Starts nonzero so that the check below can show that RotateMesh clears it.
    v.mark = 7;
    MeshRecord mesh{&v, nullptr, 1, 0};
    orvik::RotateMesh(&mesh, r.a, r.b, r.c);
    orvik::RotateMesh(&mesh, r.a, r.b, r.c);  // no accumulation
    EXPECT_NEAR(v.rotatedX, r.rx, 1e-6);
    EXPECT_NEAR(v.rotatedY, r.ry, 1e-6);
    EXPECT_NEAR(v.rotatedZ, r.rz, 1e-6);
    EXPECT_EQ(v.x, r.x);
    EXPECT_EQ(v.mark, 0);
  }
  MeshVertex v{};
  v.x = 1;
  MeshRecord mesh{&v, nullptr, 1, 0};
  orvik::RotateMesh(&mesh, 0, 64, 0);
  // No tolerance here: with x = 1 the result must be the table entry itself, and the zero turn
  // after it must restore the model shape exactly.
  EXPECT_EQ(v.rotatedX, double(orvik::CosineTable.real[64]));
  orvik::RotateMesh(&mesh, 0, 0, 0);
  EXPECT_EQ(v.rotatedX, 1.0);
  EXPECT_EQ(v.rotatedY, 0.0);
  EXPECT_EQ(v.rotatedZ, 0.0);
}

}  // namespace
