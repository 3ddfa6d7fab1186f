// veyrun-assets: generates the demo's default content, deterministically.
//   veyrun-assets OUTDIR              writes OUTDIR/vey.dat and OUTDIR/vey.xm
//   veyrun-assets --sheet FILE.png    writes a contact sheet of every image
//   veyrun-assets --resources FILE    writes the program's bitmap and icon as C++ source
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets.h"
#include "data/data.h"
#include "data/output_file.h"
#include "library_writer.h"
#include "platform/host_files.h"
#include "resources_writer.h"
#include "sheet.h"
#include "song.h"
#include "text.h"

#ifndef VEYRUN_FONT_DIR
// This has to be a string literal, because Usage joins it to the neighbouring text at compile
// time.
#define VEYRUN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

// Written beside its place under a name of its own, so that two runs never meet.
bool WriteModule(const std::string& path, std::string* error) {
  orvik::OutputFile out;
  if (!orvik::OutputFileOpen(&out, path, orvik::LinkTarget::Follow)) {
    *error = orvik::DataError();
    return false;
  }
  std::fclose(out.stream);
  out.stream = nullptr;
  const bool saved = orvik::SaveXm(veyrun::MakeSong(), out.temporary.c_str(), error);
  if (orvik::OutputFileFinish(&out, saved)) return true;
  if (saved) *error = orvik::DataError();
  return false;
}

// Runs the requested outputs in a fixed order and stops at the first failure; what was finished
// before it stays. The pictures are drawn once for both the library and the sheet, and a run with
// only --resources skips that work.
bool Generate(const std::string& outDir, const std::string& sheet, const std::string& resources,
              std::string* error) {
  if (!outDir.empty() || !sheet.empty()) {
    std::vector<veyrun::Asset> images;
    if (!veyrun::MakeImages(&images, error)) return false;
    if (!outDir.empty()) {
      std::error_code ec;
      // The result is not looked at here: if the folder cannot be made, WriteLibrary fails to
      // create its scratch folder inside it and reports that.
      std::filesystem::create_directories(outDir, ec);
      if (!veyrun::WriteLibrary(images, outDir + "/vey.dat", error)) return false;
      if (!WriteModule(outDir + "/vey.xm", error)) return false;
    }
    if (!sheet.empty()) {
      // These two are not entries of the library, so they join the list only after it has been
      // written.
      images.push_back({"DemoBitmap", veyrun::DemoBitmapPicture()});
      images.push_back({"DemoIcon", veyrun::DemoIconPicture(32)});
      if (!veyrun::WriteSheet(images, sheet, error)) return false;
    }
  }
  return resources.empty() || veyrun::WriteResources(resources, error);
}

void Usage() {
  std::fprintf(stderr,
               "usage: veyrun-assets [--fonts DIR] [--sheet FILE.png] [--resources FILE.cpp] "
               "[OUTDIR]\n"
               "  OUTDIR                writes OUTDIR/vey.dat and OUTDIR/vey.xm\n"
               "  --sheet FILE.png      writes a contact sheet of every image\n"
               "  --resources FILE.cpp  writes the program's bitmap and icon as C++ source\n"
               "  --fonts DIR           the DejaVu fonts (default " VEYRUN_FONT_DIR ")\n");
}

}  // namespace

namespace {

// The signal that asked the tool to stop, or 0: the files under way are finished first, so
// that none is left half-written, and the tool then ends by it.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int number) {
  stopSignal = number;
}

}  // namespace

int main(int argc, char** argv) {
  orvik::CatchStopSignals(OnStopSignal);
  std::string outDir, sheet, resources, fonts = VEYRUN_FONT_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "--sheet" || arg == "--resources" || arg == "--fonts") && !hasValue) {
      std::fprintf(stderr, "veyrun-assets: %s needs a value\n", arg.c_str());
      return 2;
    }
    if (arg == "--sheet") {
      sheet = argv[++i];
    } else if (arg == "--resources") {
      resources = argv[++i];
    } else if (arg == "--fonts") {
      fonts = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "veyrun-assets: unknown option %s\n", arg.c_str());
      Usage();
      return 2;
    } else if (outDir.empty()) {
      outDir = arg;
    } else {
      std::fprintf(stderr, "veyrun-assets: more than one output folder given (%s)\n", arg.c_str());
      return 2;
    }
  }
  if (outDir.empty() && sheet.empty() && resources.empty()) {
    Usage();
    return 2;
  }
  std::string error;
  if (!veyrun::TextInit(fonts, &error)) {
    std::fprintf(stderr, "veyrun-assets: %s\n", error.c_str());
    return 1;
  }
  const bool ok = Generate(outDir, sheet, resources, &error);
  veyrun::TextDone();
  if (stopSignal != 0) orvik::EndBySignal(stopSignal);
  if (!ok) {
    std::fprintf(stderr, "veyrun-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
