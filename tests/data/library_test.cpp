#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data.h"
#include "file_limit.h"
#include "fixture/privilege.h"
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

// Runs check in a child process without root's power to write any file, and returns its
// exit status.
int AsUnprivilegedUser(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (!DropFileOverrides()) _exit(126);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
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

// An entry is whole when the file holds all its data and it has what the reader reads; a
// file cut inside the second entry's data leaves the first whole and the stream at its data.
TEST_F(Library, EntryWholeOnlyWhenTheFileHoldsAllItsData) {
  Create();
  Add(dir.Write("first", Bytes(100, 1)));
  Add(dir.Write("second", Bytes(50, 2)));
  orvik::LibraryClose(&lib);
  std::filesystem::resize_file(dir.File("test.dat"), 10 + 264 + 100 + 264 + 49);
  orvik::LibraryOpen(&lib, dir.File("test.dat").c_str(), 0, 0, true);
  ASSERT_NE(lib.stream, nullptr);
  const struct {
    const char* name;
    uint32_t bytes;
    bool whole;
  } cases[] = {{"first", 100, true}, {"first", 0, true},    {"first", 101, false},
               {"second", 0, false}, {"second", 49, false}, {"third", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes));
    EXPECT_EQ(orvik::LibraryEntryWhole(&lib, c.name, c.bytes), c.whole);
  }
  ASSERT_TRUE(orvik::LibraryEntryWhole(&lib, "first", 100));
  EXPECT_EQ(Position(), 274);
}

TEST_F(Library, OpeningFailuresLeaveTheStreamNull) {
  orvik::LibraryOpen(&lib, dir.File("missing.dat").c_str(), 0, 0);
  EXPECT_EQ(lib.stream, nullptr);
  EXPECT_NE(std::string(orvik::DataError()).find("missing.dat"), std::string::npos);
  // What is not a regular file is refused at once: a pipe without a writer would hold the
  // open, a device the reads, for ever.
  std::filesystem::create_directory(dir.File("folder.dat"));
  ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* why;
  } special[] = {{dir.File("folder.dat"), "is a folder"},
                 {dir.File("pipe.dat"), "is a named pipe"},
                 {"/dev/zero", "is a device"}};
  for (const auto& [path, why] : special) {
    for (const bool readOnly : {true, false}) {
      orvik::LibraryOpen(&lib, path.c_str(), 0, 0, readOnly);
      EXPECT_EQ(lib.stream, nullptr) << path;
      EXPECT_NE(std::string(orvik::DataError()).find(path + ": cannot open"), std::string::npos)
          << orvik::DataError();
      EXPECT_NE(std::string(orvik::DataError()).find(why), std::string::npos) << orvik::DataError();
    }
  }

  // An existing library is opened for update, so a read-only file is refused; a
  // read-only open (the tools' list and check) still reads it.
  const std::string path = dir.Write("ro.dat", Header(0));
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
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

// Whatever stops an add part-way, the library is left byte for byte as it was, and the next
// add goes where the failed one would have gone.
TEST_F(Library, AnAddThatFailsPartWayLeavesTheLibraryAsItWas) {
  // A sysfs file reports a size of 4096 bytes and holds a few: it "shrinks" as it is read.
  const std::string shrinking = "/sys/devices/system/cpu/online";
  std::error_code noSysfs;
  const bool canShrink = std::filesystem::file_size(shrinking, noSysfs) > 100;
  const std::string big = dir.Write("big.raw", Bytes(200000, 3));
  const std::string path = dir.File("test.dat");
  const volatile std::sig_atomic_t stopped = 1;
  struct Case {
    const char* what;
    std::function<bool()> fails;  // makes the add, true when it failed
    const char* message;
  } cases[] = {
      // In a child process whose files cannot grow past what the add needs.
      {"disk full",
       [&] {
         const rlim_t room = std::filesystem::file_size(path) + 50000;
         return WithFileSizeLimit(room, [&] {
                  DataLibrary again{};
                  orvik::LibraryOpen(&again, path.c_str(), 0, 0);
                  const bool failed = !orvik::LibraryAddFile(&again, big.c_str());
                  orvik::LibraryClose(&again);
                  return failed ? 0 : 1;
                }) == 0;
       },
       nullptr},
      {"source shorter than its size",
       [&] { return !orvik::LibraryAddFile(&lib, shrinking.c_str()); }, "shrank"},
      {"stopped by a signal", [&] { return !orvik::LibraryAddFile(&lib, big.c_str(), &stopped); },
       "interrupted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c == &cases[1] && !canShrink) continue;  // no such file here
    Create();
    Add(dir.Write("one", Bytes(3000, 1)));
    std::fflush(lib.stream);
    const std::vector<uint8_t> before = ReadAll(path);
    EXPECT_TRUE(c.fails());
    if (c.message) {
      EXPECT_NE(std::string(orvik::DataError()).find(c.message), std::string::npos)
          << orvik::DataError();
      EXPECT_NE(std::string(orvik::DataError()).find("left as it was"), std::string::npos);
      EXPECT_EQ(lib.entryCount, 1);
      ASSERT_NE(lib.stream, nullptr);
      std::fflush(lib.stream);
    }
    EXPECT_EQ(ReadAll(path), before);

    orvik::LibraryClose(&lib);
    orvik::LibraryOpen(&lib, path.c_str(), 0, 0);
    Add(dir.Write("two", Bytes(10, 2)));
    EXPECT_TRUE(orvik::LibrarySeek(&lib, "two"));
    EXPECT_EQ(Position(), long(before.size() + 264));
    orvik::LibraryClose(&lib);
  }
}

// A process killed during an add leaves bytes past the last counted entry; the next add
// writes its entry in their place, where a reader looks for it.
TEST_F(Library, AddCutsWhatAStoppedAddLeftAfterTheEntries) {
  Create();
  Add(dir.Write("one", Bytes(100, 1)));
  orvik::LibraryClose(&lib);
  const std::string path = dir.File("test.dat");
  std::vector<uint8_t> file = ReadAll(path);
  const size_t entriesEnd = file.size();
  const std::vector<uint8_t> partial = EntryHeader("half", 5000, uint32_t(entriesEnd + 264));
  file.insert(file.end(), partial.begin(), partial.end());
  file.insert(file.end(), 700, 9);
  dir.Write("test.dat", file);

  orvik::LibraryOpen(&lib, path.c_str(), 0, 0);
  uint64_t end = 0;
  ASSERT_TRUE(orvik::LibraryEntriesEnd(&lib, &end));
  EXPECT_EQ(end, entriesEnd);
  Add(dir.Write("two", Bytes(20, 2)));
  EXPECT_EQ(lib.entryCount, 2);
  EXPECT_TRUE(orvik::LibrarySeek(&lib, "two"));
  EXPECT_EQ(Position(), long(entriesEnd + 264));
  EXPECT_EQ(std::fgetc(lib.stream), Bytes(20, 2)[0]);
  orvik::LibraryClose(&lib);
  EXPECT_EQ(std::filesystem::file_size(path), entriesEnd + 264 + 20);

  // Damage is not a tail: nothing is cut or added.
  const std::vector<uint8_t> good = ReadAll(path);
  std::vector<uint8_t> countBeyond = good, offsetAstray = good;
  countBeyond[8] = 3;
  offsetAstray[10 + 260] = 20;
  const std::vector<uint8_t> oneBytePast(good.begin(), good.end() - 1);
  for (const auto& [damaged, message] :
       {std::pair{countBeyond, "entry 3 of 3: the file ends"},
        std::pair{offsetAstray, "entry 1 of 2: data offset 276"},
        std::pair{oneBytePast, "entry 2 of 2: its 20 bytes run past the end"}}) {
    SCOPED_TRACE(message);
    dir.Write("test.dat", damaged);
    orvik::LibraryOpen(&lib, path.c_str(), 0, 0);
    EXPECT_FALSE(orvik::LibraryEntriesEnd(&lib, &end));
    EXPECT_FALSE(orvik::LibraryAddFile(&lib, dir.File("two").c_str()));
    EXPECT_NE(std::string(orvik::DataError()).find(message), std::string::npos)
        << orvik::DataError();
    orvik::LibraryClose(&lib);
    EXPECT_EQ(ReadAll(path), damaged);
  }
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

// Names Windows gives another meaning are refused on every system, since a library made
// here may be unpacked there; names that merely look like them are extracted.
TEST_F(Library, ExtractRefusesNamesWindowsTreatsSpecially) {
  const std::pair<const char*, const char*> refused[] = {
      {"CON", "device"},         {"nul.txt", "device"},       {"Aux.tar.gz", "device"},
      {"prn", "device"},         {"com1", "device"},          {"COM9.dat", "device"},
      {"lpt5", "device"},        {"LPT1.x", "device"},        {"nul .txt", "device"},
      {"COM\xC2\xB9", "device"}, {"conout$", "device"},       {"x.txt:ads", "colon"},
      {"a:b", "colon"},          {"name.", "dot or a space"}, {"name ", "dot or a space"},
  };
  const char* const accepted[] = {"CONSOLE", "con-1.txt", "COM10", "LPT", "nul_", ".hidden"};
  std::vector<uint8_t> file = Header(std::size(refused) + std::size(accepted));
  auto append = [&](const char* name) {
    const std::vector<uint8_t> h = EntryHeader(name, 1, uint32_t(file.size() + 264));
    file.insert(file.end(), h.begin(), h.end());
    file.push_back('x');
  };
  for (const auto& [name, why] : refused) append(name);
  for (const char* name : accepted) append(name);
  std::filesystem::create_directory(dir.path / "out");
  orvik::LibraryOpen(&lib, dir.Write("windows.dat", file).c_str(), 0, 0);
  ASSERT_NE(lib.stream, nullptr);
  const std::string out = dir.File("out");
  for (const auto& [name, why] : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(orvik::LibraryExtract(&lib, name, out.c_str()));
    const std::string error = orvik::DataError();
    EXPECT_NE(error.find('"' + std::string(name) + '"'), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path / "out"));
  for (const char* name : accepted)
    EXPECT_TRUE(orvik::LibraryExtract(&lib, name, out.c_str())) << orvik::DataError();
  EXPECT_EQ(Names(dir.path / "out").size(), std::size(accepted));
}

// An existing file of the entry's name stays as it was until the new one is complete, and
// nothing half-written is left beside it.
TEST_F(Library, ExtractReplacesAFileOnlyWithACompleteEntry) {
  std::vector<uint8_t> file = Header(2);
  for (const auto& [name, size] : {std::pair{"big", 5000u}, std::pair{"cut", 5000u}}) {
    const std::vector<uint8_t> h = EntryHeader(name, size, uint32_t(file.size() + 264));
    file.insert(file.end(), h.begin(), h.end());
    file.insert(file.end(), std::strcmp(name, "cut") == 0 ? 100 : size, 7);
  }
  const std::string path = dir.Write("two.dat", file);
  std::filesystem::create_directory(dir.path / "out");
  const std::string out = dir.File("out");
  dir.Write("out/big", "old big");
  dir.Write("out/cut", "old cut");

  orvik::LibraryOpen(&lib, path.c_str(), 0, 0, true);
  EXPECT_FALSE(orvik::LibraryExtract(&lib, "cut", out.c_str()));
  EXPECT_NE(std::string(orvik::DataError()).find("short"), std::string::npos);
  EXPECT_EQ(WithFileSizeLimit(1000,
                              [&] {
                                DataLibrary again{};
                                orvik::LibraryOpen(&again, path.c_str(), 0, 0, true);
                                return orvik::LibraryExtract(&again, "big", out.c_str()) ? 1 : 0;
                              }),
            0)
      << "the disk is full after 1000 bytes";
  EXPECT_EQ(ReadText(dir.path / "out" / "big"), "old big");
  EXPECT_EQ(ReadText(dir.path / "out" / "cut"), "old cut");
  EXPECT_EQ(Names(dir.path / "out"), (std::vector<std::string>{"big", "cut"}));

  EXPECT_TRUE(orvik::LibraryExtract(&lib, "big", out.c_str())) << orvik::DataError();
  EXPECT_EQ(ReadAll(dir.File("out/big")), std::vector<uint8_t>(5000, 7));
  EXPECT_EQ(Names(dir.path / "out"), (std::vector<std::string>{"big", "cut"}));
}

// A link already in the target folder would take the entry elsewhere: it is refused and
// left alone, whether it names a file or nothing.
TEST_F(Library, ExtractRefusesToWriteThroughASymbolicLink) {
  Create();
  Add(dir.Write("pic.raw", Bytes(30, 5)));
  Add(dir.Write("new.raw", Bytes(30, 6)));
  std::filesystem::create_directory(dir.path / "out");
  const std::string outside = dir.Write("outside", "keep");
  std::filesystem::create_symlink(outside, dir.path / "out" / "pic.raw");
  std::filesystem::create_symlink(dir.path / "nowhere", dir.path / "out" / "new.raw");
  for (const char* name : {"pic.raw", "new.raw"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(orvik::LibraryExtract(&lib, name, dir.File("out").c_str()));
    EXPECT_NE(std::string(orvik::DataError()).find("symbolic link"), std::string::npos)
        << orvik::DataError();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "out" / name));
  }
  EXPECT_EQ(ReadText(outside), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "nowhere"));
  EXPECT_EQ(Names(dir.path / "out"), (std::vector<std::string>{"new.raw", "pic.raw"}));
}

}  // namespace
