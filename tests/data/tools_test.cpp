/*
 * Runs the built orvik-lib and orvik-ase tools as separate processes and judges them by exit
 * status, printed text and the bytes left on disk. RunTool goes through the shell and waits for
 * the tool to end, which suits plain commands; StartTool spawns the tool directly and returns its
 * pid, so that tests can stop it, signal it or run two at once, and must then reap it with
 * waitpid. Throughout, status 0 means done, 1 means the work was refused or failed, and 2 means
 * the command line was wrong. The tests share the scratch folder and library path of one fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/data.h"
#include "fixture/scratch.h"

namespace {

// How a finished tool run ended: its exit code, and what it wrote to standard output and standard
// error.
struct Result {
  int status;
  std::string out, err;
};

// Runs a built tool with the given arguments (a shell command line).
Result RunTool(const ScratchDir& dir, const std::string& tool, const std::string& args) {
  // Each run reuses these two files, so the output has to be copied into the Result before the
  // next run overwrites it.
  const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
  // The shell splits args, so callers quote their paths, and may also add redirections of their
  // own, such as "</dev/null". Only the output paths are quoted here.
  const std::string command = std::string(ORVIK_BUILD_DIR) + "/tools/" + tool + " " + args + " >'" +
                              out + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
#ifdef _WIN32
  const int status = raw;
#else
  // The return value of std::system is a wait status here, with the exit code in bits 8 to 15: a
  // tool that exits with 2 gives 512, and 512 >> 8 is 2.
  const int status = (raw >> 8) & 0xFF;
#endif
  const std::vector<uint8_t> o = ReadAll(out), e = ReadAll(err);
  return {status, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
}

// posix_spawn takes the environment as an argument. C linkage makes this name mean the C library's
// own variable although it is declared inside a namespace.
extern "C" char** environ;

// Starts a built tool with the given arguments, its output discarded (its standard error
// into errFile when given); returns its pid.
pid_t StartTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& errFile = "/dev/null") {
  // No shell stands between, so the pid is that of the tool itself and a signal sent to it reaches
  // the tool. For the same reason the arguments are passed as they are, without quotes.
  const std::string path = std::string(ORVIK_BUILD_DIR) + "/tools/" + tool;
  // The pointers borrow from path and args, which outlive the spawn call; the const_cast only fits
  // the signature of posix_spawn.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The argument array must end with a null pointer, as for exec.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens take place in the child, onto descriptors 1 and 2, so the output of the test
  // process itself is not redirected.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting pid, so a failure is turned into -1 for
  // callers to check.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A library whose entries carry the given names, each holding one byte.
std::string LibraryOf(const std::vector<std::string>& names) {
  // The layout is an 8-byte magic and a 2-byte entry count, then for each entry a 264-byte header
  // directly followed by its data.
  std::string file = "brkSFLb\x1A";
  // The count is stored low byte first and only that byte is filled in, so the list may hold at
  // most 255 names.
  file += char(names.size());
  file += '\0';
  for (const std::string& name : names) {
    std::string header = name;
    // Zeros pad the name to its fixed 256-byte field. A longer name would be cut here.
    header.resize(256, '\0');
    // The data starts right after this entry's header, counted from the start of the file. The
    // first entry gets 10 + 264 = 274; with one byte of data each, the following ones lie 265
    // further on: 539, 804 and so on.
    const uint32_t offset = uint32_t(file.size() + 264);
    // The data size, 1, as four bytes with the low byte first.
    header += std::string("\x01\0\0\0", 4);
    // The offset goes out low byte first too: 274 is 0x112 and becomes 12 01 00 00.
    for (int i = 0; i < 4; ++i) header += char(offset >> (8 * i));
    file += header + "x";
  }
  return file;
}

// Single quotes keep the shell from splitting or expanding a path. The path itself must hold no
// single quote, which would end the quoting early.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// googletest builds a new fixture object for each test, so files made by one test are not passed
// on through dir to another.
class Tools : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Must stay declared after dir: members are initialised in order of declaration, and this one
  // calls dir.File.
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
  // The columns are name, size and data offset. The first data lies at 10 + 264 = 274 and ends at
  // 1274; the second header takes 264 more bytes, which gives 1538.
  EXPECT_EQ(r.out, "a.raw\t1000\t274\nb.raw\t3\t1538\n");
  r = Lib("check " + Quoted(lib));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ok, 2 entries"), std::string::npos);

  std::filesystem::create_directory(dir.path / "out");
  // The names are asked for in the opposite order to the one in the library, so extraction has to
  // look entries up by name.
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
  // The failed add must leave the library as sound as it was.
  EXPECT_EQ(Lib("check " + Quoted(lib)).status, 0);
}

TEST_F(Tools, CheckNamesTheFirstFault) {
  // One entry "x" written out by hand: 10 bytes of file header, 256 of name, size 2, offset 0x112
  // = 274, then the data "hi", 276 bytes in all. The explicit length of 8 keeps the zero bytes, at
  // which a plain literal would end.
  const std::string good = "brkSFLb\x1A\x01" + std::string(1, '\0') + "x" + std::string(255, '\0') +
                           std::string("\x02\0\0\0\x12\x01\0\0", 8) + "hi";
  ASSERT_EQ(good.size(), 276u);
  // Each case changes one thing in the good file. A null message marks the file that must pass.
  // Byte 8 is the low byte of the count and byte 270 the low byte of the offset, so 0x13 there
  // claims 275 instead of 274. Cutting the file to 275 bytes leaves the entry, which needs 274 + 2
  // = 276, one byte short.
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

// A signal during a long add never leaves a library that later adds break further: SIGTERM
// lets the tool put the library back and end by that signal; SIGKILL leaves a tail past the
// counted entries, which check reports and the next add cuts.
TEST_F(Tools, AnAddStoppedByASignalNeverLeavesABrokenLibrary) {
  // 128 MiB, so that the copy lasts long enough to be caught in the middle. resize_file extends
  // the empty file, so the test need not hold or write that much itself.
  constexpr uintmax_t BigSize = 128 << 20;
  const std::string big = dir.File("big.raw");
  dir.Write("big.raw", "");
  std::filesystem::resize_file(big, BigSize);
  ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
  ASSERT_EQ(Lib("add " + Quoted(lib) + " " + Quoted(dir.Write("small.raw", "abc"))).status, 0);
  // SIGKILL has to come last: it leaves a tail in the library, and the checks after it add another
  // entry, while the other two signals must give back the bytes read into before.
  for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    const std::vector<uint8_t> before = ReadAll(lib);
    const pid_t pid = StartTool("orvik-lib", {"add", lib, big});
    // A failed start gives -1, and kill with -1 would signal every process this user may signal,
    // so the test ends here.
    ASSERT_GT(pid, 0);
    // Held still once the copy is under way, so the signal surely lands in the middle.
    int status = 0;
    // Waits until 1 MiB of the copy has arrived. If the tool ends first, waitpid reaps it, the
    // loop stops and the SIGSTOP below fails with its message.
    while (std::filesystem::file_size(lib) < before.size() + (1 << 20) &&
           waitpid(pid, &status, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_EQ(kill(pid, SIGSTOP), 0) << "the add ended before it could be stopped";
    // WUNTRACED makes waitpid return when the child stops, not just when it ends, so the file size
    // read next can no longer change.
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    // A finished add would have grown the library by a 264-byte header and the whole of the big
    // file; anything less proves that the copy was cut off.
    ASSERT_LT(std::filesystem::file_size(lib), before.size() + 264 + BigSize);
    // SIGTERM and SIGHUP stay pending while the process is stopped and take effect once SIGCONT
    // lets it run. SIGKILL needs no SIGCONT, and the extra one does no harm.
    kill(pid, signal);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The tool must die by the signal itself; exiting with some code after cleaning up would not
    // pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    if (signal != SIGKILL) {
      EXPECT_EQ(ReadAll(lib), before);
      continue;
    }
    Result r = Lib("check " + Quoted(lib));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bytes after the last of 1 entries"), std::string::npos) << r.err;
    r = Lib("add " + Quoted(lib) + " " + Quoted(dir.Write("next.raw", "de")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cut the"), std::string::npos) << r.err;
    r = Lib("list " + Quoted(lib));
    // small.raw occupies bytes 274 to 276. With the tail cut, the next header starts at 277 and
    // its data at 277 + 264 = 541; a tail left in place would push that offset far out.
    EXPECT_EQ(r.out, "small.raw\t3\t274\nnext.raw\t2\t541\n");
    EXPECT_EQ(Lib("check " + Quoted(lib)).status, 0);
  }
}

// Nothing but a library is ever written or cut, and nothing is added unless every file can
// be: a regular file (no folder, device or pipe, which is refused at once, never waited
// on) that can be read.
TEST_F(Tools, AddWritesOnlyIntoALibraryAndOnlyWhenEveryFileCanBeAdded) {
  // Repeatable noise whose first byte is 0, so it cannot begin with the library magic. With a
  // count of 0, a tool that skipped the magic would see an empty library followed by a long tail,
  // and an add would cut that tail off.
  std::string photo(45000, '\0');
  for (size_t i = 0; i < photo.size(); ++i) photo[i] = char((i * 2654435761u) >> 13);
  photo[8] = photo[9] = '\0';  // reads as an entry count of 0
  const std::string note = dir.Write("note.txt", "a note");
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"photo.png", photo}, {"short.dat", "brkS"}}) {
    const std::string path = dir.Write(name, bytes);
    SCOPED_TRACE(name);
    // add and extract are given a further argument so that the command line is complete; otherwise
    // add would end with the usage status 2 before looking at the file.
    for (const std::string command : {"add", "list", "extract"}) {
      const Result r = Lib(command + " " + Quoted(path) + " " +
                           (command == "add"       ? Quoted(note)
                            : command == "extract" ? "x"
                                                   : ""));
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_NE(r.err.find("not a data library"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadText(path), bytes);
  }

  ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
  ASSERT_EQ(Lib("add " + Quoted(lib) + " " + Quoted(note)).status, 0);
  const std::vector<uint8_t> before = ReadAll(lib);
  std::filesystem::create_directory(dir.path / "folder");
  // Nothing opens this pipe for writing, so an ordinary open for reading would block.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  const std::string a = dir.Write("a.raw", "aa"), b = dir.Write("b.raw", "bb");
  const struct {
    std::string file;
    const char* why;
  } cases[] = {{dir.File("folder"), "is a folder"},
               {"/dev/zero", "is a device"},
               {dir.File("pipe"), "is a named pipe"},
               {dir.File("missing"), "No such file"}};
  // The bad file stands between two good ones. An add that checked each file just before copying
  // it would already have stored a.raw, so comparing with before shows that all are checked first.
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file);
    // A tool that waited on the pipe would be ended by the timeout, with another status.
    const Result r = RunTool(dir, "orvik-lib",
                             "add " + Quoted(lib) + " " + Quoted(a) + " " + Quoted(file) + " " +
                                 Quoted(b) + " </dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing added"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(lib), before) << "a.raw was added before the bad file was seen";
  }
}

// Adds to one library take turns: each waits for the other's lock, and a wait ends at a
// signal with the library as it was.
TEST_F(Tools, AddsToOneLibraryTakeTurns) {
  const std::string one = dir.File("one.raw"), two = dir.File("two.raw");
  dir.Write("one.raw", std::string(3 << 20, '1'));
  dir.Write("two.raw", std::string(3 << 20, '2'));
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
    // Both adds start without waiting for each other and either may get the lock first, so the
    // checks below look at the number of entries and their contents, not their order.
    const pid_t first = StartTool("orvik-lib", {"add", lib, one});
    const pid_t second = StartTool("orvik-lib", {"add", lib, two});
    for (const pid_t pid : {first, second}) {
      int status = -1;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const Result check = Lib("check " + Quoted(lib));
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("ok, 2 entries"), std::string::npos) << check.out;
    std::filesystem::create_directory(dir.path / "out");
    ASSERT_EQ(
        Lib("extract " + Quoted(lib) + " one.raw two.raw --to " + Quoted(dir.File("out"))).status,
        0);
    // Each file holds one repeated character, so adds that wrote over each other would show up as
    // wrong bytes.
    EXPECT_EQ(ReadText(dir.path / "out" / "one.raw"), ReadText(one));
    EXPECT_EQ(ReadText(dir.path / "out" / "two.raw"), ReadText(two));
  }

  // Another holds the lock: the add says so, waits, and a signal ends the wait.
  const std::vector<uint8_t> before = ReadAll(lib);
  // flock needs no write access, and its lock belongs to this open file, so the tool's own open of
  // the library conflicts with it.
  const int held = open(lib.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const std::string err = dir.File("waiting.txt");
  const pid_t waiting = StartTool("orvik-lib", {"add", lib, one}, err);
  // The signal may be sent only once the tool has reported that it waits; sooner, it could end the
  // tool before it reached the lock.
  while (ReadText(err).find("waiting") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(waiting, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(waiting, &status, 0), waiting);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  // Closing the descriptor gives up the lock. It must come after the tool has ended, or the add
  // could take the lock and go through.
  close(held);
  EXPECT_EQ(ReadAll(lib), before);
}

// An extract or a conversion replaces only a regular file: a device or a pipe is written
// into by orvik-ase (whose output the user named) and refused by extract (whose names come
// from the library); a name of up to 255 bytes extracts like any other.
TEST_F(Tools, OutputsReplaceOnlyRegularFiles) {
  // The name itself fits the usual limit of 255 bytes, but a temporary called "." + name +
  // ".part." + pid + "-" + 8 letters, the form used in the next test, would need at least 250 + 1
  // + 6 + 1 + 9 = 267. Extraction has to cope without the full name in it.
  const std::string longName(250, 'n');
  const std::string names[] = {"entry.raw", longName};
  ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
  for (const std::string& name : names)
    ASSERT_EQ(Lib("add " + Quoted(lib) + " " + Quoted(dir.Write(name, "data"))).status, 0);
  std::filesystem::create_directory(dir.path / "out");
  ASSERT_EQ(mkfifo(dir.File("out/entry.raw").c_str(), 0600), 0);
  Result r = Lib("extract " + Quoted(lib) + " entry.raw --to " + Quoted(dir.File("out")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a plain file"), std::string::npos) << r.err;
  // The pipe must still be there: a refusal that had first removed or replaced it would fail here.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "out" / "entry.raw"));
  r = Lib("extract " + Quoted(lib) + " " + longName + " --to " + Quoted(dir.File("out")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(dir.path / "out" / longName), "data");

  const std::string ase =
      dir.Write("tri.ase",
                "*GEOMOBJECT {\n *MESH {\n  *MESH_VERTEX_LIST {\n   *MESH_VERTEX 0 0 0 0\n"
                "   *MESH_VERTEX 1 4 0 0\n   *MESH_VERTEX 2 0 2 0\n  }\n  *MESH_FACE_LIST {\n"
                "   *MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\n  }\n }\n}\n");
  r = RunTool(dir, "orvik-ase", Quoted(ase) + " /dev/null");
  EXPECT_EQ(r.status, 0) << r.err;
  // Moving a finished temporary over the output would turn the device into a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  const std::string pipe = dir.File("mesh.pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing blocks until somebody reads, and RunTool blocks this thread, so the
  // reader needs a thread of its own, started first.
  std::thread reader([&] { received = ReadText(pipe); });
  r = RunTool(dir, "orvik-ase", Quoted(ase) + " " + Quoted(pipe));
  // received belongs to the reader thread until this join; only afterwards may it be looked at.
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  // Three vertices and one face come to 8 + 72 + 24 = 104 bytes.
  EXPECT_EQ(received.size(), 8u + 3 * 24 + 24) << "the mesh went through the pipe";
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// A stop signal ends an extract with no file and no temporary left; a temporary that a
// killed run left is swept by the next one once its writer is gone and it has lain a while.
TEST_F(Tools, AStoppedExtractLeavesNothingAndTheNextSweepsWhatAKillLeft) {
  const std::string big = dir.File("big.raw");
  dir.Write("big.raw", "");
  std::filesystem::resize_file(big, 64 << 20);
  ASSERT_EQ(Lib("create " + Quoted(lib)).status, 0);
  ASSERT_EQ(Lib("add " + Quoted(lib) + " " + Quoted(big)).status, 0);
  const std::filesystem::path out = dir.path / "out";
  std::filesystem::create_directory(out);
  // Directory order is unspecified, so the names are sorted to make them comparable.
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t pid = StartTool("orvik-lib", {"extract", lib, "big.raw", "--to", out.string()});
    int status = 0;
    // The error_code form does not throw if the temporary vanishes between being found and being
    // measured; it returns the largest uintmax_t, which ends the wait as well.
    auto temporarySize = [&] {
      std::error_code error;
      return std::filesystem::file_size(BeingWritten(out / "big.raw"), error);
    };
    // As long as BeingWritten gives back the path it was asked about, there is no temporary to
    // measure. Then 1 MiB must have been written, so that the signal lands during the copy.
    while (BeingWritten(out / "big.raw") == out / "big.raw" || temporarySize() < (1 << 20))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    kill(pid, signal);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(names(), std::vector<std::string>{});
  }

  // Left by writers that have gone (a process id no system gives) or that still run (ours).
  const std::string gone = ".big.raw.part.4294967295-abcdefgh",
                    fresh = ".big.raw.part.4294967295-ijklmnop",
                    running = ".big.raw.part." + std::to_string(getpid()) + "-qrstuvwx";
  for (const std::string& name : {gone, fresh, running}) dir.Write("out/" + name, "left");
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  // Set after the files are written, since writing would bring the time back to now.
  std::filesystem::last_write_time(out / gone, old);
  std::filesystem::last_write_time(out / running, old);
  ASSERT_EQ(Lib("extract " + Quoted(lib) + " big.raw --to " + Quoted(out.string())).status, 0);
  std::vector<std::string> expected = {fresh, running, "big.raw"};
  // The order of fresh and running depends on the digits of this process's id, so the list is
  // sorted just as names() sorts.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

// Names are shown so that they can neither drive the terminal nor break the columns, and
// "--" lets a name that starts with a dash be asked for.
TEST_F(Tools, ListShowsNamesEscapedAndDoubleDashEndsTheOptions) {
  // The library is built by hand so that the names can hold any bytes. In the last one, FF can
  // never occur in UTF-8, C2 9B is well formed but encodes a control character, and C3 starts a
  // sequence that the name ends before completing.
  const std::string path =
      dir.Write("n.dat", LibraryOf({"-x", "tab\there", "new\nline", "\x1b[31mred", "caf\xc3\xa9",
                                    "back\\slash", "bad\xff\xc2\x9b\xc3"}));
  Result r = Lib("list " + Quoted(path));
  EXPECT_EQ(r.status, 0) << r.err;
  // Valid UTF-8 such as the accented letter passes unchanged. The backslash is doubled so that a
  // name containing a backslash and a "t" cannot be mistaken for one containing a tab.
  EXPECT_EQ(r.out,
            "-x\t1\t274\n"
            "tab\\there\t1\t539\n"
            "new\\nline\t1\t804\n"
            "\\x1B[31mred\t1\t1069\n"
            "caf\xc3\xa9\t1\t1334\n"
            "back\\\\slash\t1\t1599\n"
            "bad\\xFF\\xC2\\x9B\\xC3\t1\t1864\n");
  std::filesystem::create_directory(dir.path / "out");
  // Without "--" the name is taken for an unknown option, hence the usage status.
  EXPECT_EQ(Lib("extract " + Quoted(path) + " -x").status, 2);
  r = Lib("extract " + Quoted(path) + " --to " + Quoted(dir.File("out")) + " -- -x");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(dir.path / "out" / "-x"), "x");
}

// The test creates no x.dat, so status 2 instead of 1 shows that the arguments are judged before
// any file is opened. The cases cover missing and surplus arguments, an unknown command, an option
// of another command, an option without its value and an unknown option.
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
  // The object is named "Tri" and asked for as "tri", so case must not matter in the match.
  Result r = RunTool(dir, "orvik-ase", Quoted(in) + " " + Quoted(out) + " --centre --object tri");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 vertices, 1 faces"), std::string::npos) << r.out;
  std::FILE* f = std::fopen(out.c_str(), "rb");
  orvik::MeshRecord mesh{};
  ASSERT_TRUE(orvik::ReadMesh(f, &mesh));
  std::fclose(f);
  // Centring subtracts the middle of the bounding box. x runs from 0 to 4 and y from 0 to 2, so
  // the middle is (2, 1): 4 - 2 = 2 here and 2 - 1 = 1 for the next vertex. The mean of the
  // vertices would give other values.
  EXPECT_EQ(mesh.vertices[1].x, 2);
  EXPECT_EQ(mesh.vertices[2].y, 1);
  orvik::FreeMesh(&mesh);

  // A face that points past its mesh's vertices is refused, not written.
  std::string bad = ase;
  // The mesh has vertices 0 to 2, so 7 is out of range. The face stands on the twelfth line of the
  // text, the line the message must name.
  bad.replace(bad.find("C: 2"), 4, "C: 7");
  r = RunTool(dir, "orvik-ase",
              Quoted(dir.Write("bad.ase", bad)) + " " + Quoted(dir.File("bad.obj")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 12: a face refers to a vertex outside"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "bad.obj"));

  r = RunTool(dir, "orvik-ase", Quoted(dir.File("none.ase")) + " " + Quoted(out));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("none.ase"), std::string::npos);
}

// Input that gives no usable mesh is refused and the output file is left as it was.
TEST_F(Tools, AseRefusesInputWithoutAUsableMeshAndKeepsTheOutput) {
  const std::string tri =
      "*GEOMOBJECT {\n *NODE_NAME \"Tri\"\n *MESH {\n  *MESH_VERTEX_LIST {\n"
      "   *MESH_VERTEX 0 0 0 0\n   *MESH_VERTEX 1 4 0 0\n   *MESH_VERTEX 2 0 2 0\n  }\n }\n}\n";
  std::string infinite = tri;
  infinite.replace(infinite.find("1 4 0 0"), 7, "1 4 inf 0");
  const struct {
    const char* what;
    std::string text, options, message;
  } cases[] = {
      {"empty", "", "", "no geometry object"},
      {"garbage", std::string("\x7f\x45\x4c\x46\x02\x01\0\0\xff\xfe", 10), "",
       "no geometry object"},
      {"no object of that name", tri, "--object box", "whose name starts with box"},
      {"an infinite coordinate", infinite, "", "line 6: a vertex coordinate that is not a finite"},
  };
  // Written once before the loop: no case may touch it, so "old" must survive them all.
  const std::string out = dir.Write("out.obj", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r =
        RunTool(dir, "orvik-ase",
                Quoted(dir.Write("in.ase", c.text)) + " " + Quoted(out) + " " + c.options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(out), "old");
  }
}

}  // namespace
