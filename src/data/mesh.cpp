/*
 * Reads and writes mesh objects as little-endian records: two 32-bit counts, then 24 bytes per
 * vertex, then 24 bytes per face. Reading checks the counts against the bytes left before
 * allocating, and sets them in the mesh only once every record is in, so a failed read leaves an
 * empty mesh. Writing stores just x, y and z of a vertex, so rotated values and screen positions
 * are not kept in the file. Rotation fills the rotated fields from x, y and z.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/byte_order.h"
#include "data/data.h"
#include "data/data_error.h"
#include "data/output_file.h"

namespace orvik {

namespace {

constexpr uint32_t CountBytes = 8;    // vertex count, face count
constexpr uint32_t VertexBytes = 24;  // x, y, z doubles
constexpr uint32_t FaceBytes = 24;    // six 32-bit values

// Bytes from the stream's position to its end; -1 when the stream cannot tell.
int64_t BytesLeft(std::FILE* stream) {
  // The stream is put back where it stood, since ReadMesh goes on reading the vertices from there.
  const long here = std::ftell(stream);
  if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(stream);
  if (std::fseek(stream, here, SEEK_SET) != 0 || end < here) return -1;
  return end - here;
}

}  // namespace

// The mesh's old contents are overwritten, not freed, so a filled mesh must go through FreeMesh
// first or its arrays leak.
bool ReadMesh(std::FILE* stream, MeshRecord* mesh, uint32_t entryBytes) {
  *mesh = MeshRecord{};
  uint8_t counts[CountBytes];
  if (std::fread(counts, 1, sizeof counts, stream) != sizeof counts)
    return SetDataError("mesh object: shorter than its two counts");
  // A stored count of 0x80000000 or more turns negative here and is refused below.
  const int32_t vertexCount = static_cast<int32_t>(ReadLE32(counts));
  const int32_t faceCount = static_cast<int32_t>(ReadLE32(counts + 4));
  if (vertexCount < 0 || faceCount < 0)
    return SetDataError("mesh object: negative count (%d vertices, %d faces)", vertexCount,
                        faceCount);

  // The counts must fit in what is left, before anything is allocated.
  int64_t left = BytesLeft(stream);
  // The tighter of the two limits counts; if the stream cannot tell its length, the entry size
  // alone decides. An entryBytes below 8 makes inEntry negative, which the test below refuses.
  if (entryBytes != 0) {
    const int64_t inEntry = int64_t{entryBytes} - CountBytes;
    left = left < 0 ? inEntry : (left < inEntry ? left : inEntry);
  }
  // The sum is done in 64 bits, where the largest counts cannot overflow. For example, 8 vertices
  // and 12 faces need 192 + 288 = 480 bytes, so entryBytes must be 0 or at least 488.
  const int64_t need = int64_t{vertexCount} * VertexBytes + int64_t{faceCount} * FaceBytes;
  if (left < 0 || need > left)
    return SetDataError("mesh object: %d vertices and %d faces need %lld bytes, %lld are left",
                        vertexCount, faceCount, static_cast<long long>(need),
                        static_cast<long long>(left < 0 ? 0 : left));

  // Vertex records start zeroed: rotated values, spares, screen position and mark.
  if (vertexCount > 0)
    mesh->vertices = static_cast<MeshVertex*>(std::calloc(size_t(vertexCount), sizeof(MeshVertex)));
  if (faceCount > 0)
    mesh->faces = static_cast<MeshFace*>(std::malloc(size_t(faceCount) * sizeof(MeshFace)));
  if ((vertexCount > 0 && !mesh->vertices) || (faceCount > 0 && !mesh->faces)) {
    FreeMesh(mesh);
    return SetDataError("mesh object: out of memory for %d vertices and %d faces", vertexCount,
                        faceCount);
  }

  // fault doubles as the loops' stop flag and as the format of the message; the read failures use
  // only where, and printf ignores the extra value.
  const char* fault = nullptr;
  int32_t where = 0, value = 0;
  for (int32_t i = 0; !fault && i < vertexCount; ++i) {
    uint8_t v[VertexBytes];
    if (std::fread(v, 1, sizeof v, stream) != sizeof v) {
      fault = "mesh object: read failed at vertex %d";
      where = i;
      break;
    }
    mesh->vertices[i].x = ReadLEDouble(v);
    mesh->vertices[i].y = ReadLEDouble(v + 8);
    mesh->vertices[i].z = ReadLEDouble(v + 16);
  }
  for (int32_t i = 0; !fault && i < faceCount; ++i) {
    uint8_t f[FaceBytes];
    if (std::fread(f, 1, sizeof f, stream) != sizeof f) {
      fault = "mesh object: read failed at face %d";
      where = i;
      break;
    }
    int32_t values[6];
    for (int k = 0; k < 6; ++k) values[k] = static_cast<int32_t>(ReadLE32(f + 4 * k));
    // Only the three vertex indices are checked, not the edge flags: with 8 vertices, 0 to 7 pass
    // and 8 is a fault.
    for (int k = 0; k < 3 && !fault; ++k) {
      if (values[k] < 0 || values[k] >= vertexCount) {
        fault = "mesh object: face %d refers to vertex %d, outside the vertices";
        where = i;
        value = values[k];
      }
    }
    mesh->faces[i] = MeshFace{values[0], values[1], values[2], values[3], values[4], values[5]};
  }
  if (fault) {
    FreeMesh(mesh);
    return SetDataError(fault, where, value);
  }
  mesh->vertexCount = vertexCount;
  mesh->faceCount = faceCount;
  return true;
}

bool WriteMesh(const char* fileName, const MeshRecord* mesh) {
  // ReadMesh refuses faces outside the vertices, so such a mesh is not written at all.
  for (int32_t i = 0; i < mesh->faceCount; ++i) {
    const MeshFace& f = mesh->faces[i];
    for (const int32_t index : {f.a, f.b, f.c}) {
      if (index < 0 || index >= mesh->vertexCount)
        return SetDataError("%s: face %d refers to vertex %d of %d; not written", fileName, i,
                            index, mesh->vertexCount);
    }
  }
  // A file that was already there stays as it was until the new one is complete.
  OutputFile file;
  if (!OutputFileOpen(&file, fileName, LinkTarget::Follow)) return false;
  std::FILE* out = file.stream;
  // Large enough for each kind of record: 8 bytes of counts, 24 of a vertex or 24 of a face.
  uint8_t buffer[24];
  WriteLE32(buffer, static_cast<uint32_t>(mesh->vertexCount));
  WriteLE32(buffer + 4, static_cast<uint32_t>(mesh->faceCount));
  bool ok = std::fwrite(buffer, 1, CountBytes, out) == CountBytes;
  for (int32_t i = 0; ok && i < mesh->vertexCount; ++i) {
    const MeshVertex& v = mesh->vertices[i];
    WriteLEDouble(buffer, v.x);
    WriteLEDouble(buffer + 8, v.y);
    WriteLEDouble(buffer + 16, v.z);
    ok = std::fwrite(buffer, 1, VertexBytes, out) == VertexBytes;
  }
  for (int32_t i = 0; ok && i < mesh->faceCount; ++i) {
    const MeshFace& f = mesh->faces[i];
    const int32_t values[6] = {f.a, f.b, f.c, f.edgeAB, f.edgeBC, f.edgeCA};
    for (int k = 0; k < 6; ++k) WriteLE32(buffer + 4 * k, static_cast<uint32_t>(values[k]));
    ok = std::fwrite(buffer, 1, FaceBytes, out) == FaceBytes;
  }
  // The message is made before the file is finished, while errno still belongs to the failed
  // write.
  if (!ok) SetDataError("%s: write failed: %s", fileName, std::strerror(errno));
  return OutputFileFinish(&file, ok);
}

// Null arrays are fine, and the reset makes a second call harmless.
void FreeMesh(MeshRecord* mesh) {
  std::free(mesh->vertices);
  std::free(mesh->faces);
  *mesh = MeshRecord{};
}

// Each call starts from the unrotated x, y and z, so angles do not add up over calls: 64 twice
// still gives a quarter turn. The marks are cleared as well.
void RotateMesh(MeshRecord* mesh, uint8_t angleX, uint8_t angleY, uint8_t angleZ) {
  for (int32_t i = 0; i < mesh->vertexCount; ++i) {
    MeshVertex& v = mesh->vertices[i];
    TurnPoint(v.x, v.y, v.z, angleX, angleY, angleZ, &v.rotatedX, &v.rotatedY, &v.rotatedZ);
    v.mark = 0;
  }
}

}  // namespace orvik
