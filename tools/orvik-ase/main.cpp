// orvik-ase: turns a text mesh export (ASE) into a mesh object file.
#include <csignal>
#include <cstdio>
#include <string>

#include "data/data.h"
#include "platform/host_files.h"
#include "tool_usage.h"

namespace {

using orvik::Failed, orvik::Ok;

const char* const Usage =
    "usage: orvik-ase IN.ase OUT.obj [--object NAME] [--centre]\n"
    "\n"
    "  --object NAME  read only the geometry objects whose name starts with NAME\n"
    "                 (letter case ignored); default: all objects, merged\n"
    "  --centre       move the mesh so that its bounding box is centred on the origin\n";

int UsageError(const std::string& what) {
  return orvik::ToolUsageError("orvik-ase", Usage, what);
}

// The signal that asked the tool to stop, or 0: it ends the tool before the output is
// written, or once it is whole.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int number) {
  stopSignal = number;
}

}  // namespace

int main(int argc, char** argv) {
  orvik::CatchStopSignals(OnStopSignal);
  std::string in, out;
  const char* object = nullptr;
  int32_t centre = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return Ok;
    }
    if (arg == "--object") {
      if (++i == argc) return UsageError("--object needs a name");
      object = argv[i];
    } else if (arg == "--centre" || arg == "--center") {
      centre = 1;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return UsageError("too many files");
    }
  }
  if (out.empty()) return UsageError("an input and an output file are needed");

  orvik::MeshRecord mesh{};
  if (!orvik::ImportAseMesh(in.c_str(), object, &mesh, centre)) {
    std::fprintf(stderr, "orvik-ase: %s\n", orvik::DataError());
    return Failed;
  }
  // An empty mesh is what a file of no geometry (or of another kind) gives: never worth a file.
  if (mesh.vertexCount == 0) {
    std::fprintf(stderr, "orvik-ase: %s: no geometry object with vertices%s%s; nothing written\n",
                 in.c_str(), object ? " whose name starts with " : "", object ? object : "");
    orvik::FreeMesh(&mesh);
    return Failed;
  }
  if (stopSignal != 0) orvik::EndBySignal(stopSignal);
  const bool written = orvik::WriteMesh(out.c_str(), &mesh);
  if (stopSignal != 0) orvik::EndBySignal(stopSignal);
  if (written)
    std::printf("%s: %d vertices, %d faces\n", out.c_str(), mesh.vertexCount, mesh.faceCount);
  else
    std::fprintf(stderr, "orvik-ase: %s\n", orvik::DataError());
  orvik::FreeMesh(&mesh);
  return written ? Ok : Failed;
}
