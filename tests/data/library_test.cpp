#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data.h"
#include "fixture/scratch.h"

namespace {

using orvik::DataLibrary;

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

uint32_t LE32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// The bytes of an entry header with the given name, size and data offset.
std::vector<uint8_t> EntryHeader(const std::string& name, uint32_t size, uint32_t offset) {
  std::vector<uint8_t> h(264, 0);
  std::memcpy(h.data(), name.data(), name.size());
  for (int i = 0; i < 4; ++i) {
    h[256 + i] = uint8_t(size >> (8 * i));
    h[260 + i] = uint8_t(offset >> (8 * i));
  }
  return h;
}

// Runs check in a child process, as the unprivileged user "nobody" when the tests run
// as root (root may write any file), and returns its exit status.
int AsUnprivilegedUser(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> Header(uint16_t count) {
  return {'b', 'r', 'k', 'S', 'F', 'L', 'b', 0x1A, uint8_t(count), uint8_t(count >> 8)};
}

class Library : public ::testing::Test {
 protected:
  ScratchDir dir;
  DataLibrary lib{};

  void TearDown() override { orvik::LibraryClose(&lib); }

  void Create(uint32_t base = 0) {
    orvik::LibraryOpen(&lib, dir.File("test.dat").c_str(), 1, base);
    ASSERT_NE(lib.stream, nullptr) << orvik::DataError();
  }
  void Add(const std::string& path) {
    ASSERT_TRUE(orvik::LibraryAddFile(&lib, path.c_str())) << orvik::DataError();
  }
  long Position() const { return std::ftell(lib.stream); }
};

TEST_F(Library, AddingNamesTheEntryAfterTheLastSeparatorAndPlacesItsData) {
  Create();
  // One file whose own name holds a backslash: the entry is named after the part behind it.
  Add(dir.Write("C:\\art\\layer.raw", Bytes(1000, 1)));
  Add(dir.Write("second.raw", Bytes(20, 2)));
  orvik::LibraryClose(&lib);

  const std::vector<uint8_t> file = ReadAll(dir.File("test.dat"));
  ASSERT_EQ(file.size(), 10u + 264 + 1000 + 264 + 20);
  EXPECT_EQ(std::memcmp(file.data(), "brkSFLb\x1A", 8), 0);
  EXPECT_EQ(file[8] | (file[9] << 8), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 10), "layer.raw");
  EXPECT_EQ(LE32At(file, 10 + 256), 1000u);
  EXPECT_EQ(LE32At(file, 10 + 260), 274u);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 1274), "second.raw");
  EXPECT_EQ(LE32At(file, 1274 + 260), 274u + 1000 + 264);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 274, file.begin() + 1274), Bytes(1000, 1));
}

// The walk from the first entry header, for a library at the start of its file and for one
// placed after other data in an existing file.
TEST_F(Library, SeekWalksTheEntriesFromTheBase) {
  for (uint32_t base : {0u, 100u}) {
    SCOPED_TRACE(base);
    if (base) dir.Write("test.dat", Bytes(base, 9));
    Create(base);
    Add(dir.Write("first", Bytes(1000, 1)));
    Add(dir.Write("second", Bytes(30, 2)));
    orvik::LibraryClose(&lib);

    orvik::LibraryOpen(&lib, dir.File("test.dat").c_str(), 0, base);
    ASSERT_NE(lib.stream, nullptr);
    EXPECT_EQ(lib.entryCount, 2);
    EXPECT_TRUE(orvik::LibrarySeek(&lib, "first"));
    EXPECT_EQ(Position(), long(base + 274));
    EXPECT_EQ(lib.entrySize, 1000u);
    EXPECT_TRUE(orvik::LibrarySeek(&lib, "second"));
    EXPECT_EQ(Position(), long(base + 274 + 1000 + 264));
    EXPECT_EQ(std::fgetc(lib.stream), Bytes(30, 2)[0]);
    // Not found: the stream is left after the last entry, at the end of the file.
    EXPECT_FALSE(orvik::LibrarySeek(&lib, "third"));
    EXPECT_EQ(Position(), long(base + 274 + 1000 + 264 + 30));
    EXPECT_EQ(lib.entrySize, 0u);
    orvik::LibraryClose(&lib);
  }
}

TEST_F(Library, NamesMatchExactlyAndTheEarlierDuplicateWins) {
  std::filesystem::create_directory(dir.path / "a");
  std::filesystem::create_directory(dir.path / "b");
  Create();
  Add(dir.Write("a/mesh.obj", Bytes(5, 10)));
  Add(dir.Write("b/mesh.obj", Bytes(5, 20)));
  EXPECT_TRUE(orvik::LibrarySeek(&lib, "mesh.obj"));
  EXPECT_EQ(std::fgetc(lib.stream), 10);
  EXPECT_FALSE(orvik::LibrarySeek(&lib, "Mesh.obj"));
  EXPECT_FALSE(orvik::LibrarySeek(&lib, "mesh"));
  EXPECT_FALSE(orvik::LibrarySeek(&lib, "mesh.obj2"));
}

TEST_F(Library, EmptyLibraryFindsNothingAndStaysAfterTheHeader) {
  Create(0);
  EXPECT_FALSE(orvik::LibrarySeek(&lib, "anything"));
  EXPECT_EQ(Position(), 10);
  EXPECT_NE(std::string(orvik::DataError()).find("anything"), std::string::npos);
}

TEST_F(Library, CountLargerThanTheFileStopsAtTheEndOfTheFile) {
  std::vector<uint8_t> file = Header(60000);
  const std::vector<uint8_t> entry = EntryHeader("only", 3, 274);
  file.insert(file.end(), entry.begin(), entry.end());
  file.insert(file.end(), {1, 2, 3});
  orvik::LibraryOpen(&lib, dir.Write("big.dat", file).c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  EXPECT_TRUE(orvik::LibrarySeek(&lib, "only"));
  EXPECT_FALSE(orvik::LibrarySeek(&lib, "missing"));
  EXPECT_EQ(std::fgetc(lib.stream), EOF);
}

TEST_F(Library, OpeningFailuresLeaveTheStreamNull) {
  orvik::LibraryOpen(&lib, dir.File("missing.dat").c_str(), 0, 0);
  EXPECT_EQ(lib.stream, nullptr);
  EXPECT_NE(std::string(orvik::DataError()).find("missing.dat"), std::string::npos);
  // A folder opens for reading on some systems, but it is no library.
  std::filesystem::create_directory(dir.File("folder.dat"));
  orvik::LibraryOpen(&lib, dir.File("folder.dat").c_str(), 0, 0, true);
  EXPECT_EQ(lib.stream, nullptr);
  EXPECT_NE(std::string(orvik::DataError()).find("folder.dat: cannot read"), std::string::npos)
      << orvik::DataError();

  // An existing library is opened for update, so a read-only file is refused; a
  // read-only open (the tools' list and check) still reads it.
  const std::string path = dir.Write("ro.dat", Header(0));
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
  std::filesystem::permissions(dir.path, std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(AsUnprivilegedUser([&] {
              DataLibrary ro{};
              orvik::LibraryOpen(&ro, path.c_str(), 0, 0);
              if (ro.stream != nullptr) return 1;
              orvik::LibraryOpen(&ro, path.c_str(), 0, 0, true);
              if (ro.stream == nullptr) return 2;
              orvik::LibraryClose(&ro);
              return 0;
            }),
            0);
}

TEST_F(Library, AddingAnUnopenableSourceLeavesTheLibraryUntouched) {
  Create();
  Add(dir.Write("one", Bytes(10, 1)));
  const std::vector<uint8_t> before = ReadAll(dir.File("test.dat"));
  EXPECT_FALSE(orvik::LibraryAddFile(&lib, dir.File("no-such-file").c_str()));
  EXPECT_NE(std::string(orvik::DataError()).find("no-such-file"), std::string::npos);
  EXPECT_EQ(lib.entryCount, 1);
  std::fflush(lib.stream);
  EXPECT_EQ(ReadAll(dir.File("test.dat")), before);
}

TEST_F(Library, AddingToAFullLibraryIsRefused) {
  const std::string path = dir.Write("full.dat", Header(0xFFFF));
  orvik::LibraryOpen(&lib, path.c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  EXPECT_FALSE(orvik::LibraryAddFile(&lib, dir.Write("one", Bytes(10, 1)).c_str()));
  EXPECT_NE(std::string(orvik::DataError()).find("full"), std::string::npos);
  std::fflush(lib.stream);
  EXPECT_EQ(ReadAll(path), Header(0xFFFF));
}

// The copy takes exactly the size found first, so a source that grows as the entry is
// written (here the library itself) ends.
TEST_F(Library, AddingTheLibraryToItselfCopiesItsSizeAtTheStart) {
  Create();
  Add(dir.Write("one", Bytes(3000, 1)));
  const std::vector<uint8_t> before = ReadAll(dir.File("test.dat"));
  Add(dir.File("test.dat"));
  EXPECT_TRUE(orvik::LibrarySeek(&lib, "test.dat"));
  EXPECT_EQ(lib.entrySize, before.size());
  std::vector<uint8_t> copy(before.size());
  EXPECT_EQ(std::fread(copy.data(), 1, copy.size(), lib.stream), copy.size());
  EXPECT_EQ(copy[8], 1);  // the count as it was when the copy began
  copy[8] = before[8];
  EXPECT_EQ(copy, before);
  EXPECT_EQ(std::fgetc(lib.stream), EOF);
}

TEST_F(Library, ExtractWritesTheEntryIntoTheTargetFolder) {
  Create();
  Add(dir.Write("pic.raw", Bytes(3000, 5)));
  Add(dir.Write("empty", std::vector<uint8_t>{}));
  std::filesystem::create_directory(dir.path / "out");
  const std::string out = (dir.path / "out").string();
  EXPECT_TRUE(orvik::LibraryExtract(&lib, "pic.raw", out.c_str())) << orvik::DataError();
  EXPECT_EQ(ReadAll(dir.File("out/pic.raw")), Bytes(3000, 5));
  EXPECT_TRUE(orvik::LibraryExtract(&lib, "empty", out.c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir.path / "out" / "empty"));
  EXPECT_FALSE(orvik::LibraryExtract(&lib, "absent", out.c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "out" / "absent"));
}

TEST_F(Library, ExtractRefusesNamesThatLeaveTheTargetFolder) {
  // A hand-made library whose entries carry such names.
  const char* names[] = {"../evil", "/tmp/evil", "sub/evil", "sub\\evil", "..", ".", "C:evil", ""};
  std::vector<uint8_t> file = Header(std::size(names));
  for (const char* name : names) {
    const std::vector<uint8_t> h = EntryHeader(name, 1, uint32_t(file.size() + 264));
    file.insert(file.end(), h.begin(), h.end());
    file.push_back('x');
  }
  std::filesystem::create_directory(dir.path / "out");
  orvik::LibraryOpen(&lib, dir.Write("bad.dat", file).c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  const std::string out = (dir.path / "out").string();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(orvik::LibraryExtract(&lib, name, out.c_str()));
    EXPECT_NE(std::string(orvik::DataError()).find("not a plain file name"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path / "out"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "evil"));
}

TEST_F(Library, ExtractReportsAnEntryCutShortByTheEndOfTheFile) {
  std::vector<uint8_t> file = Header(1);
  const std::vector<uint8_t> h = EntryHeader("cut", 5000, 274);
  file.insert(file.end(), h.begin(), h.end());
  file.insert(file.end(), 100, 7);
  orvik::LibraryOpen(&lib, dir.Write("cut.dat", file).c_str(), 0, 0);
  EXPECT_FALSE(orvik::LibraryExtract(&lib, "cut", dir.path.string().c_str()));
  EXPECT_NE(std::string(orvik::DataError()).find("short"), std::string::npos);
}

}  // namespace
