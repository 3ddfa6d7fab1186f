#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/data.h"
#include "fixture/scratch.h"

namespace {

struct Result {
  int status;
  std::string out, err;
};

// Runs a built tool with the given arguments (a shell command line).
Result RunTool(const ScratchDir& dir, const std::string& tool, const std::string& args) {
  const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
  const std::string command = std::string(ORVIK_BUILD_DIR) + "/tools/" + tool + " " + args + " >'" +
                              out + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
#ifdef _WIN32
  const int status = raw;
#else
  const int status = (raw >> 8) & 0xFF;
#endif
  const std::vector<uint8_t> o = ReadAll(out), e = ReadAll(err);
  return {status, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

class Tools : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string lib = dir.File("t.dat");

  Result Lib(const std::string& args) { return RunTool(dir, "orvik-lib", args); }
};

TEST_F(Tools, LibraryRoundTrip) {
  dir.Write("a.raw", std::string(1000, 'a'));
  dir.Write("b.raw", "bee");
  ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
  Result r =
      Lib("add " + Quoted(lib) + " " + Quoted(dir.File("a.raw")) + " " + Quoted(dir.File("b.raw")));
  ASSERT_EQ(r.status, 0) << r.err;
  r = Lib("list " + Quoted(lib));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a.raw\t1000\t274\nb.raw\t3\t1538\n");
  r = Lib("check " + Quoted(lib));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ok, 2 entries"), std::string::npos);

  std::filesystem::create_directory(dir.path / "out");
  r = Lib("extract " + Quoted(lib) + " b.raw a.raw --to " + Quoted(dir.File("out")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(dir.File("out/b.raw")), std::vector<uint8_t>({'b', 'e', 'e'}));
  EXPECT_EQ(ReadAll(dir.File("out/a.raw")).size(), 1000u);

  r = Lib("extract " + Quoted(lib) + " c.raw --to " + Quoted(dir.File("out")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no entry \"c.raw\""), std::string::npos) << r.err;
  r = Lib("add " + Quoted(lib) + " " + Quoted(dir.File("gone.raw")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gone.raw"), std::string::npos) << r.err;
  EXPECT_EQ(Lib("check " + Quoted(lib)).status, 0);
}

TEST_F(Tools, CheckNamesTheFirstFault) {
  const std::string good = "brkSFLb\x1A\x01" + std::string(1, '\0') + "x" + std::string(255, '\0') +
                           std::string("\x02\0\0\0\x12\x01\0\0", 8) + "hi";
  ASSERT_EQ(good.size(), 276u);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"good", good, nullptr},
      {"short header", "brkS", "shorter than"},
      {"wrong magic", "BRKSFLB" + good.substr(7), "wrong magic"},
      {"wrong data offset", good.substr(0, 270) + "\x13" + good.substr(271), "data offset 275"},
      {"bytes after the entries", good + "!", "1 bytes after"},
      {"data past the end", good.substr(0, 275), "run past the end"},
      {"count beyond the file", good.substr(0, 8) + "\x02" + good.substr(9), "entry 2 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Lib("check " + Quoted(dir.Write("c.dat", c.bytes)));
    EXPECT_EQ(r.status, c.message ? 1 : 0) << r.err;
    if (c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

TEST_F(Tools, UsageErrorsExitWithTwo) {
  for (const char* args : {"", "create", "frobnicate x.dat", "list x.dat extra", "add x.dat",
                           "list x.dat --to d", "extract x.dat a --to", "check x.dat --bogus"}) {
    SCOPED_TRACE(args);
    const Result r = Lib(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: orvik-lib"), std::string::npos);
  }
  EXPECT_EQ(Lib("--help").status, 0);
  EXPECT_EQ(RunTool(dir, "orvik-ase", "--help").status, 0);
  EXPECT_EQ(RunTool(dir, "orvik-ase", "only-one.ase").status, 2);
  EXPECT_EQ(RunTool(dir, "orvik-ase", "a b --object").status, 2);
}

TEST_F(Tools, AseConversionWritesAMeshTheReaderAccepts) {
  const std::string ase =
      "*GEOMOBJECT {\n *NODE_NAME \"Tri\"\n *MESH {\n  *MESH_NUMVERTEX 3\n  *MESH_NUMFACES 1\n"
      "  *MESH_VERTEX_LIST {\n   *MESH_VERTEX 0 0 0 0\n   *MESH_VERTEX 1 4 0 0\n"
      "   *MESH_VERTEX 2 0 2 0\n  }\n  *MESH_FACE_LIST {\n"
      "   *MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\n  }\n }\n}\n";
  const std::string in = dir.Write("tri.ase", ase), out = dir.File("tri.obj");
  Result r = RunTool(dir, "orvik-ase", Quoted(in) + " " + Quoted(out) + " --centre --object tri");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 vertices, 1 faces"), std::string::npos) << r.out;
  std::FILE* f = std::fopen(out.c_str(), "rb");
  orvik::MeshRecord mesh{};
  ASSERT_TRUE(orvik::ReadMesh(f, &mesh));
  std::fclose(f);
  EXPECT_EQ(mesh.vertices[1].x, 2);
  EXPECT_EQ(mesh.vertices[2].y, 1);
  orvik::FreeMesh(&mesh);

  // A face that points past its mesh's vertices is refused, not written.
  std::string bad = ase;
  bad.replace(bad.find("C: 2"), 4, "C: 7");
  r = RunTool(dir, "orvik-ase",
              Quoted(dir.Write("bad.ase", bad)) + " " + Quoted(dir.File("bad.obj")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("face 0 refers to vertex 7"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "bad.obj"));

  r = RunTool(dir, "orvik-ase", Quoted(dir.File("none.ase")) + " " + Quoted(out));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("none.ase"), std::string::npos);
}

}  // namespace
