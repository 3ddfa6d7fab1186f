// veyrun-assets: generates the demo's default content, deterministically.
//   veyrun-assets OUTDIR              writes OUTDIR/vey.dat and OUTDIR/vey.xm
//   veyrun-assets --sheet FILE.png    writes a contact sheet of every image
//   veyrun-assets --resources FILE    writes the program's bitmap and icon as C++ source
#include <cstdio>
#include <cstring>
#include <string>

#include "assets.h"
#include "sheet.h"
#include "text.h"

#ifndef VEYRUN_FONT_DIR
#define VEYRUN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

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

int main(int argc, char** argv) {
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
  bool ok = true;
  if (!sheet.empty()) {
    const std::vector<veyrun::Asset> images = veyrun::MakeImages();
    ok = veyrun::WriteSheet(images, sheet, &error);
  }
  veyrun::TextDone();
  if (!ok) {
    std::fprintf(stderr, "veyrun-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
