// The program on its host: what start-up does first, paths from file names, which are
// UTF-8 strings everywhere, and the processor's vector units.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace orvik {

// Called first thing in main(). On Windows: the arguments in UTF-8 from the wide command
// line, the console set for UTF-8 text and terminal escapes, and no console window when
// the program was started from the desktop. On Linux: every process forked from the program
// (such as SDL's message boxes) is ended with it, even by SIGKILL.
void StartProgram(int* argc, char*** argv);

// The program's name, which begins its messages on standard error and names the files it
// keeps (NAME/NAME.conf, NAME-001.png). The demo's entry sets it before anything runs;
// it is "orvik" until then.
void SetProgramName(const char* name);
const char* ProgramName();

// A new file open for writing, in binary: made only when nothing (no file, no link) has
// that name; null, with errno, otherwise. (Windows' C library knows no "x" in fopen's mode.)
std::FILE* OpenNewFile(const std::string& name);

// Standard error is a terminal (a console on Windows), where a progress bar can redraw
// its line.
bool StandardErrorIsTerminal();

// The processor cores the process may run on (those it is bound to, where the system can
// bind it), at least 1: what the capture's encoder sizes its threads by.
uint32_t UsableCores();

// A path of a UTF-8 file name. (On Windows a path made from a plain std::string reads it
// in the C library's code page, which cannot hold most names.)
inline std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The vector units the processor reports: on x86 processors MMX (CPUID) and AVX2 (with the
// system's support for its registers); other processors, WebAssembly among them, report
// neither.
struct ProcessorFeatures {
  bool mmx = false;
  bool avx2 = false;
};
ProcessorFeatures QueryProcessor();

}  // namespace orvik
