// The framework as a demo maker gets it: `cmake --install` into a prefix of its own, then
// every installed header compiled on its own by both compilers, and programs built against
// the prefix alone, through the pkg-config files and through the CMake package.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture/run.h"
#include "fixture/scratch.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// A fresh install of this build, shared by the tests of one program run. What is built
// against it is built with the sanitizers the framework was built with, which its
// objects need.
class InstalledFramework : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchDir;
    prefix = scratch->path / "prefix";
    RunOptions install;
    install.out = install.err = scratch->path / "install.txt";
    installStatus = RunProgram(
        {CMAKE_COMMAND, "--install", ORVIK_BUILD_DIR, "--prefix", prefix.string()}, install);
  }
  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installStatus, 0) << ReadText(scratch->path / "install.txt"); }

  // Runs a command line through the shell; its output goes to name.txt in the scratch folder.
  static int Shell(const std::string& name, const std::string& command, std::string* output) {
    RunOptions run;
    run.out = run.err = scratch->path / (name + ".txt");
    run.limit = std::chrono::seconds(300);
    const int status = RunProgram({"/bin/sh", "-c", command}, run);
    *output = ReadText(run.out);
    return status;
  }

  static inline ScratchDir* scratch = nullptr;
  static inline fs::path prefix;
  static inline int installStatus = -1;
};

TEST_F(InstalledFramework, HoldsTheFrameworkAndNothingOfTheDemosOwnCode) {
  for (const char* file :
       {"include/orvik/version.h", "include/orvik/app/app.h", "include/orvik/core/core.h",
        "include/orvik/gfx/gfx.h", "include/orvik/xm/xm_writer.h",
        "lib/cmake/orvik/orvik-config.cmake", "lib/cmake/orvik/orvik-config-version.cmake",
        "lib/cmake/orvik/orvik-targets.cmake", "lib/pkgconfig/orvik.pc",
        "lib/pkgconfig/orvik-sdl.pc", "lib/pkgconfig/orvik-app.pc", "bin/orvik-lib"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  int32_t libraries = 0;
  for (const auto& entry : fs::directory_iterator(prefix / "lib")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("veyrun"), std::string::npos) << entry.path();
    if (name.rfind("liborvik", 0) == 0) ++libraries;
  }
  EXPECT_GE(libraries, 5);  // the framework, the host's part, SDL2, capture, the program
  for (const auto& entry : fs::recursive_directory_iterator(prefix / "include")) {
    const std::string path = entry.path().string();
    EXPECT_EQ(path.find("parts"), std::string::npos) << path;
    EXPECT_EQ(path.find("veyrun"), std::string::npos) << path;
  }
}

// Each header compiles as the first and only include of a file, with warnings as errors,
// under both compilers a demo maker may have.
TEST_F(InstalledFramework, EveryHeaderCompilesOnItsOwnWithGccAndClang) {
  std::vector<std::string> headers;
  for (const auto& entry : fs::recursive_directory_iterator(prefix / "include")) {
    if (entry.path().extension() == ".h") {
      headers.push_back(fs::relative(entry.path(), prefix / "include").string());
    }
  }
  ASSERT_GE(headers.size(), 10u);
  const std::string include = (prefix / "include").string();
  for (const char* compiler : {"g++", "clang++"}) {
    for (const std::string& header : headers) {
      const std::string command = "echo '#include <" + header + ">' | " + compiler +
                                  " -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I" + include +
                                  " -I" + include + "/orvik -x c++ -";
      std::string output;
      EXPECT_EQ(Shell("header", command, &output), 0) << compiler << " " << header << "\n"
                                                      << output;
    }
  }
}

// A whole program built and linked with what `pkg-config --cflags --libs` says, and
// nothing else: the tables, the XM writer and the program around a demo, with pictures of
// its own; asked for its version, it runs through the framework's command line.
TEST_F(InstalledFramework, PkgConfigGivesWhatAProgramNeeds) {
  scratch->Write(
      "tables.cpp",
      "#include <orvik/app/app.h>\n#include <orvik/platform/demo_resources.h>\n"
      "#include <orvik/version.h>\n#include <orvik/xm/xm_writer.h>\n#include <cstdio>\n"
      "namespace orvik {\nconst uint32_t DemoBitmap[DemoBitmapWidth * DemoBitmapHeight] = {};\n"
      "const uint32_t DemoIcon[DemoIconSize * DemoIconSize] = {};\n"
      "const uint32_t DemoIconLarge[DemoIconLargeSize * DemoIconLargeSize] = {};\n}\n"
      "void Nothing() {}\nuint32_t* NoFrame(uint32_t, uint32_t) { return nullptr; }\n"
      "const orvik::PartSlot parts[] = {{Nothing, Nothing, nullptr, NoFrame, 1}};\n"
      "int main() {\n  orvik::InitTables();\n  std::vector<uint8_t> bytes;\n"
      "  std::string error;\n  orvik::XmModule module;\n"
      "  module.orders = {0};\n  module.patterns = {orvik::XmEmptyPattern(64, 8)};\n"
      "  const bool written = orvik::WriteXm(module, &bytes, &error);\n"
      "  std::printf(\"%s %d %d\\n\", ORVIK_VERSION, orvik::SineTable.fixed[64], written);\n"
      "  std::fflush(stdout);\n"
      "  char name[] = \"tables\", option[] = \"--version\";\n"
      "  char* argv[] = {name, option, nullptr};\n"
      "  const orvik::DemoProgram program{\"tables\", \"2.0\", \"../share/tables\",\n"
      "                                   {\"Tables\", orvik::DriverSettings(), parts}};\n"
      "  return orvik::RunProgram(2, argv, program);\n}\n");
  const std::string program = scratch->File("tables");
  std::string output;
  ASSERT_EQ(
      Shell("pkg-config",
            "export PKG_CONFIG_PATH=" + (prefix / "lib/pkgconfig").string() +
                " && c++ -std=c++20 " ORVIK_SANITIZERS " -o " + program + " " +
                scratch->File("tables.cpp") + " $(pkg-config --cflags --libs orvik-xm orvik-app)",
            &output),
      0)
      << output;
  ASSERT_EQ(Shell("tables", program, &output), 0) << output;
  EXPECT_EQ(output.substr(0, output.find(", Music by")),
            ORVIK_VERSION_TEXT " 65536 1\ntables 2.0, Orvik v1.5 (W32)");
}

// The template, built as a demo maker's own project against the prefix alone, plays its
// song to its end on the capture's virtual clock, frame for frame the same each time.
TEST_F(InstalledFramework, TemplateBuildsAgainstThePrefixAndPlaysToItsEnd) {
  const fs::path build = scratch->path / "hello-build";
  std::string output;
  ASSERT_EQ(Shell("hello-build",
                  std::string(CMAKE_COMMAND) + " -S " ORVIK_SOURCE_DIR "/examples/hello-demo -B " +
                      build.string() + " -DCMAKE_PREFIX_PATH=" + prefix.string() +
                      " '-DCMAKE_CXX_FLAGS=" ORVIK_SANITIZERS "' && " + CMAKE_COMMAND +
                      " --build " + build.string() + " -j2",
                  &output),
            0)
      << output;
  EXPECT_NE(output.find("hello-demo on orvik " ORVIK_VERSION_TEXT "\n"), std::string::npos)
      << output;
  const std::string program = (build / "hello-demo").string();

  // Its own name and files, in its help and in its loading log.
  ASSERT_EQ(Shell("hello-help", program + " --help", &output), 0) << output;
  EXPECT_NE(output.find("Usage: hello-demo [OPTION]..."), std::string::npos) << output;
  EXPECT_NE(output.find("look for hello.xm and hello.dat in DIR"), std::string::npos) << output;
  EXPECT_NE(output.find("$XDG_CONFIG_HOME/hello-demo/hello-demo.conf"), std::string::npos)
      << output;

  std::vector<std::string> hashes;
  for (const char* run : {"first", "second"}) {
    const fs::path file = scratch->path / (std::string(run) + "-hashes.txt");
    ASSERT_EQ(Shell(run, program + " --quiet --hashes " + file.string(), &output), 0) << output;
    EXPECT_NE(output.find("Loading music (hello.xm)...\nOpening file library (hello.dat)..."),
              std::string::npos)
        << output;
    hashes.push_back(ReadText(file));
  }
  // Five song positions of 64 rows of 120 ms, in ticks of 33 ms: 1164 frames.
  EXPECT_EQ(std::count(hashes[0].begin(), hashes[0].end(), '\n'), 1164);
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
}  // namespace orvik
