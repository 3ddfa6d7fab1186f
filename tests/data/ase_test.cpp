/*
 * Builds small ASE scenes as text, writes them to a scratch folder and checks what the importer
 * makes of them: merged counts, face indices shifted per object, selection by name, centring, and
 * refusal of bad input. GeomObject supplies the objects; the AseImport fixture saves the text,
 * imports it into one shared mesh record and frees that record after the test. A test that imports
 * again after a success frees the record first. The last test reads lines directly, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/data.h"
#include "fixture/scratch.h"

namespace {

using orvik::MeshRecord;

// One geometry object in the export's layout, with a box of vertices from min to max
// (corners first, then centre points of the x faces) and a fan of faces over them.
std::string GeomObject(const std::string& name, int vertices, double max[3], bool upper = true) {
  std::string s;
  // Only keywords passed through here change case; *TIMEVALUE and *TM_ROW0, for example, stay
  // upper-case in both forms.
  auto kw = [&](std::string k) {
    if (!upper)
      for (char& c : k) c = char(std::tolower(c));
    return k;
  };
  s += kw("*GEOMOBJECT") + " {\n";
  s += "\t" + kw("*NODE_NAME") + " \"" + name + "\"\n";
  // The name appears again inside the transform block, so a reader meets it twice before the
  // object's mesh.
  s += "\t" + kw("*NODE_TM") + " {\n\t\t*NODE_NAME \"" + name + "\"\n\t\t*TM_ROW0 1 0 0\n\t}\n";
  s += "\t" + kw("*MESH") + " {\n";
  s += "\t\t*TIMEVALUE 0\n";
  // Only this line ends in a carriage return and a line feed, so one file holds both kinds of line
  // end.
  s += "\t\t" + kw("*MESH_NUMVERTEX") + " " + std::to_string(vertices) + "\r\n";
  s += "\t\t" + kw("*MESH_NUMFACES") + " " + std::to_string(vertices - 2) + "\n";
  s += "\t\t" + kw("*MESH_VERTEX_LIST") + " {\n";
  for (int i = 0; i < vertices; ++i) {
    // Bits 0, 1 and 2 of the index choose between 0 and the maximum for x, y and z: vertex 5 is
    // (max x, 0, max z).
    const double x = (i & 1) ? max[0] : 0, y = (i & 2) ? max[1] : 0, z = (i & 4) ? max[2] : 0;
    s += "\t\t\t" + kw("*MESH_VERTEX") + "    " + std::to_string(i) + "\t" + std::to_string(x) +
         "\t" + std::to_string(y) + "\t" + std::to_string(z) + "\n";
  }
  s += "\t\t}\n\t\t" + kw("*MESH_FACE_LIST") + " {\n";
  // Face i joins vertices 0, i+1 and i+2, numbered within this object, so 8 vertices give 6 faces.
  // A later test searches for this exact spacing.
  for (int i = 0; i < vertices - 2; ++i)
    s += "\t\t\t" + kw("*MESH_FACE") + "    " + std::to_string(i) +
         ":    A:    0 B:    " + std::to_string(i + 1) + " C:    " + std::to_string(i + 2) +
         " AB:    1 BC:    0 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
  s += "\t\t}\n\t}\n\t*PROP_MOTIONBLUR 0\n}\n";
  return s;
}

const std::string Preamble = "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FILENAME \"\"\n}\n";

class AseImport : public ::testing::Test {
 protected:
  ScratchDir dir;
  MeshRecord mesh{};
  double box[3] = {2, 4, 6};
  // Also runs after a refused import or an earlier FreeMesh, so FreeMesh has to accept a record
  // that is already empty.
  void TearDown() override { orvik::FreeMesh(&mesh); }

  bool Import(const std::string& text, const char* name, int32_t centre = 0) {
    const std::string path = dir.Write("in.ase", text);
    return orvik::ImportAseMesh(path.c_str(), name, &mesh, centre);
  }
};

TEST_F(AseImport, MergesAllObjectsWithFacesReferringToTheirOwnVertices) {
  // The second object has lower-case keywords: lines are lowered before they are tested.
  ASSERT_TRUE(
      Import(Preamble + GeomObject("Box", 8, box) + GeomObject("Wedge", 6, box, false), nullptr));
  ASSERT_EQ(mesh.vertexCount, 14);
  ASSERT_EQ(mesh.faceCount, 6 + 4);
  EXPECT_EQ(mesh.vertices[7].x, 2);
  EXPECT_EQ(mesh.vertices[7].z, 6);
  EXPECT_EQ(mesh.faces[5].c, 7);
  // Its own indices 0, 1 and 2 are raised by the 8 vertices of the first object.
  const orvik::MeshFace& f = mesh.faces[6];  // the second object's first face
  EXPECT_EQ(f.a, 8);
  EXPECT_EQ(f.b, 9);
  EXPECT_EQ(f.c, 10);
  EXPECT_EQ(f.edgeAB, 1);
  EXPECT_EQ(f.edgeBC, 0);
  EXPECT_EQ(f.edgeCA, 1);
  EXPECT_EQ(mesh.faces[9].c, 13);
}

TEST_F(AseImport, ANameSelectsTheObjectsItStartsAndIgnoresCase) {
  const std::string text = Preamble + GeomObject("Box01", 8, box) + GeomObject("Wedge", 6, box) +
                           GeomObject("box02", 5, box);
  ASSERT_TRUE(Import(text, "WEDGE"));
  EXPECT_EQ(mesh.vertexCount, 6);
  // Still 0 although Box01 comes earlier in the file: skipped objects add nothing to the index
  // offset.
  EXPECT_EQ(mesh.faces[0].a, 0);
  orvik::FreeMesh(&mesh);

  // Two objects match "box": both are read, into arrays that grow for the second.
  ASSERT_TRUE(Import(text, "box"));
  EXPECT_EQ(mesh.vertexCount, 13);
  EXPECT_EQ(mesh.faceCount, 6 + 3);
  EXPECT_EQ(mesh.faces[6].a, 8);
  orvik::FreeMesh(&mesh);

  // A name that matches nothing counts as success with an empty mesh, not as an error.
  ASSERT_TRUE(Import(text, "sphere"));
  EXPECT_EQ(mesh.vertexCount, 0);
  EXPECT_EQ(mesh.vertices, nullptr);
  EXPECT_EQ(mesh.faces, nullptr);
}

TEST_F(AseImport, ListsLongerThanTheirCountsAreReadWhole) {
  std::string text = GeomObject("Box", 8, box);
  // The stated counts become 1 for 8 vertices and 0 for 6 faces, so arrays sized from them alone
  // would be too small.
  text.replace(text.find("*MESH_NUMVERTEX 8"), 17, "*MESH_NUMVERTEX 1");
  text.replace(text.find("*MESH_NUMFACES 6"), 16, "*MESH_NUMFACES 0");
  // The cast gives both list elements one type; a bare nullptr beside a string literal would not
  // compile.
  for (const char* name : {static_cast<const char*>(nullptr), "box"}) {
    ASSERT_TRUE(Import(text + text, name));
    EXPECT_EQ(mesh.vertexCount, 16);
    EXPECT_EQ(mesh.faceCount, 12);
    EXPECT_EQ(mesh.faces[11].c, 15);
    orvik::FreeMesh(&mesh);
  }
}

TEST_F(AseImport, CentringMovesTheBoundingBoxOntoTheOrigin) {
  ASSERT_TRUE(Import(GeomObject("Box", 8, box), nullptr, 1));
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const double v[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  // The box runs from 0 to (2, 4, 6), so its middle (1, 2, 3) is taken off. These values are exact
  // in floating point, which permits the equality checks.
  EXPECT_EQ(lo[0], -1);
  EXPECT_EQ(lo[1], -2);
  EXPECT_EQ(lo[2], -3);
  EXPECT_EQ(hi[0], 1);
  EXPECT_EQ(hi[1], 2);
  EXPECT_EQ(hi[2], 3);
}

TEST_F(AseImport, AFileThatCannotBeOpenedIsReported) {
  // Called directly, because Import would first write a file.
  EXPECT_FALSE(orvik::ImportAseMesh(dir.File("none.ase").c_str(), nullptr, &mesh, 0));
  EXPECT_NE(std::string(orvik::DataError()).find("none.ase"), std::string::npos);
  EXPECT_EQ(mesh.vertices, nullptr);
  EXPECT_EQ(mesh.vertexCount, 0);
}

// A coordinate that reads as infinite or NaN cannot be drawn, centred or turned.
TEST_F(AseImport, CoordinatesThatAreNotFiniteNumbersAreRefused) {
  const std::string good = Preamble + GeomObject("Box", 8, box);
  // The first match is the x of vertex 1, as vertex 0 is all zeros.
  const size_t at = good.find("2.000000");
  for (const char* bad : {"inf", "-INFINITY", "nan", "1e999"}) {
    SCOPED_TRACE(bad);
    std::string text = good;
    text.replace(at, 8, bad);
    EXPECT_FALSE(Import(text, nullptr));
    EXPECT_NE(std::string(orvik::DataError()).find("not a finite number"), std::string::npos)
        << orvik::DataError();
    EXPECT_EQ(mesh.vertices, nullptr);
    EXPECT_EQ(mesh.vertexCount, 0);
  }
}

// A face index past its own object's vertices, or below them, would bind the face to
// another object's vertices in the merged mesh: refused, though the merged mesh has them.
TEST_F(AseImport, FacesOutsideTheirOwnObjectAreRefused) {
  const std::string first = GeomObject("Box", 8, box), second = GeomObject("Wedge", 6, box);
  // Wedge has vertices 0 to 5, so 8 is too high; -1 raised by Box's 8 would land on 7, Box's last
  // vertex.
  for (const char* bad : {"C:    8", "C:    -1"}) {
    SCOPED_TRACE(bad);
    std::string wedge = second;
    wedge.replace(wedge.find("C:    2"), 7, bad);
    EXPECT_FALSE(Import(Preamble + first + wedge, nullptr));
    EXPECT_NE(std::string(orvik::DataError()).find("a face refers to a vertex outside its object"),
              std::string::npos)
        << orvik::DataError();
    EXPECT_EQ(mesh.vertices, nullptr);
  }
}

TEST(ReadAseLine, TrimsTheLeftDropsLineEndsAndLowers) {
  ScratchDir dir;
  const std::string longLine(1500, 'X');
  const std::string path =
      dir.Write("lines.ase", " \t*MESH_Vertex  0\t1.5 \r\n}\n" + longLine + "\nlast");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // ReadAseLine is given no size, so the buffer must hold a full piece of 1022 characters and its
  // terminator.
  char line[1024];
  ASSERT_EQ(orvik::ReadAseLine(line, f), 1);
  // The blank before the line end stays: only the left side is trimmed.
  EXPECT_STREQ(line, "*mesh_vertex  0\t1.5 ");
  ASSERT_EQ(orvik::ReadAseLine(line, f), 1);
  EXPECT_STREQ(line, "}");
  ASSERT_EQ(orvik::ReadAseLine(line, f), 1);  // a long line comes in pieces of 1022
  EXPECT_EQ(std::string(line), std::string(1022, 'x'));
  ASSERT_EQ(orvik::ReadAseLine(line, f), 1);
  EXPECT_EQ(std::string(line), std::string(1500 - 1022, 'x'));
  ASSERT_EQ(orvik::ReadAseLine(line, f), 1);
  EXPECT_STREQ(line, "last");
  // At the end of the file the buffer keeps the previous line, so callers must test the result.
  EXPECT_EQ(orvik::ReadAseLine(line, f), 0);
  EXPECT_STREQ(line, "last");
  std::fclose(f);
}

}  // namespace
