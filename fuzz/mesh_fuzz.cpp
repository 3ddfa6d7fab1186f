// The mesh object reader on arbitrary files; an accepted mesh is rotated, written and
// read back unchanged.
#include <cstring>

#include "core/core.h"
#include "data/data.h"
#include "fuzz_input.h"

// Reads the input as a mesh twice, under two entry sizes, and traps when an accepted mesh breaks a
// rule, so the fuzzer sees a crash; a rejected one just ends that pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tables = (orvik::InitTables(), true);
  (void)tables;
  std::FILE* stream = InputStream(data, size);
  if (!stream) return 0;
  for (uint32_t entryBytes : {0u, static_cast<uint32_t>(size / 2)}) {
    // The pass before has moved the stream, so each one starts again from the first byte.
    std::rewind(stream);
    orvik::MeshRecord mesh{};
    if (!orvik::ReadMesh(stream, &mesh, entryBytes)) continue;
    for (int32_t i = 0; i < mesh.faceCount; ++i) {
      const orvik::MeshFace& f = mesh.faces[i];
      for (int32_t index : {f.a, f.b, f.c})
        if (index < 0 || index >= mesh.vertexCount) __builtin_trap();
    }
    // data[0] exists because empty input has already returned; the size is cut to its low byte, so
    // 300 gives 44.
    orvik::RotateMesh(&mesh, data[0], static_cast<uint8_t>(size), 77);

    const std::string path = ScratchFolder() + "/fuzz.obj";
    if (!orvik::WriteMesh(path.c_str(), &mesh)) __builtin_trap();
    std::FILE* back = std::fopen(path.c_str(), "rb");
    orvik::MeshRecord again{};
    if (!back || !orvik::ReadMesh(back, &again)) __builtin_trap();
    std::fclose(back);
    if (again.vertexCount != mesh.vertexCount || again.faceCount != mesh.faceCount)
      __builtin_trap();
    // Only the eight bytes from x on are compared; a difference past them goes unnoticed.
    for (int32_t i = 0; i < mesh.vertexCount; ++i)
      if (std::memcmp(&again.vertices[i].x, &mesh.vertices[i].x, 8) != 0) __builtin_trap();
    // With no faces the arrays may be null, which memcmp must not be given even for zero bytes.
    if (mesh.faceCount &&
        std::memcmp(again.faces, mesh.faces, sizeof(orvik::MeshFace) * mesh.faceCount) != 0)
      __builtin_trap();
    orvik::FreeMesh(&again);
    orvik::FreeMesh(&mesh);
  }
  std::fclose(stream);
  return 0;
}
