#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/data.h"
#include "data/data_error.h"
#include "platform/host_files.h"

namespace orvik {

namespace {

enum AseState {
  TopLevel = 0,
  GeomObject = 2,
  NodeTransform = 3,
  Mesh = 4,
  VertexList = 5,
  FaceList = 6
};

constexpr int MaxSavedStates = 1000;
constexpr size_t LineBytes = 1024;

// The importer's state for one file.
struct AseImport {
  int state = TopLevel;
  int saved[MaxSavedStates];
  int depth = 0;
  double minimum[3] = {16777215.0, 16777215.0, 16777215.0};
  double maximum[3] = {-16777215.0, -16777215.0, -16777215.0};
  int32_t vertexBase = 0;
  // Room in the mesh's arrays; the file's counts only pre-size them.
  size_t vertexRoom = 0, faceRoom = 0;
  // No list line is shorter than this, so no count beyond file size / this can be real.
  size_t largestCount = 0;
  int32_t lineNumber = 0;     // of the line being read, from 1
  bool nonFinite = false;     // a vertex coordinate read as infinite or NaN
  int32_t strayFaceLine = 0;  // the first face that refers to a vertex outside its mesh
};

void Enter(AseImport& im, int state) {
  if (im.depth < MaxSavedStates) im.saved[im.depth++] = im.state;
  im.state = state;
}

// With nothing saved the state stays as it is, so a stray closing brace cannot read below the
// stack.
void Leave(AseImport& im) {
  if (im.depth > 0) im.state = im.saved[--im.depth];
}

// Tests a prefix only: "*mesh" also matches "*mesh_vertex_list", so what a keyword means depends
// on the state it is tested in.
bool Is(const char* line, const char* keyword) {
  return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

const char* SkipWord(const char* p) {
  while (*p && *p != ' ' && *p != '\t') ++p;
  return p;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Past the last field this gives the empty string, which both number readers take as 0, so a short
// line yields zeros.
const char* NextField(const char* p) {
  return SkipBlanks(SkipWord(p));
}

// Optional sign and digits; anything else reads as 0. Saturates instead of overflowing.
int32_t ReadInteger(const char* p) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Holding the value at 2^31 keeps the next multiplication far inside 64 bits, and its negative
    // is exactly INT32_MIN.
    if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// Grows an array to hold at least `needed` records, capped by what the file can hold.
template <typename T>
bool Reserve(T*& array, size_t& room, size_t needed) {
  if (needed <= room) return true;
  void* grown = std::realloc(array, needed * sizeof(T));
  // A failed realloc leaves the old array valid and still owned by the mesh, so FreeMesh can
  // release it later.
  if (!grown) return false;
  array = static_cast<T*>(grown);
  room = needed;
  return true;
}

// Turns a count from the file into a size to reserve: negative becomes 0, and a huge one is cut to
// largestCount, so a false count cannot demand huge memory.
size_t Capped(const AseImport& im, int64_t count) {
  if (count < 0) return 0;
  return static_cast<size_t>(count) < im.largestCount ? static_cast<size_t>(count)
                                                      : im.largestCount;
}

bool ReadVertex(AseImport& im, MeshRecord* mesh, const char* line) {
  if (mesh->vertexCount == INT32_MAX) return false;
  const size_t index = static_cast<size_t>(mesh->vertexCount);
  // Covers counts that were missing or too small. Room grows 16, 48, 112 and so on, which keeps
  // the number of reallocations low.
  if (index >= im.vertexRoom && !Reserve(mesh->vertices, im.vertexRoom, 2 * index + 16))
    return false;
  // Skips the keyword and the vertex number. The number is not used: vertices are stored in the
  // order they are read.
  const char* p = NextField(NextField(line));
  double xyz[3];
  for (double& value : xyz) {
    value = std::strtod(p, nullptr);
    p = NextField(p);
  }
  // "inf", "nan" or a number past the range of a double: no mesh can be drawn from it.
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
    // Tells this failure apart from a lack of memory, since both return false to the caller.
    im.nonFinite = true;
    return false;
  }
  MeshVertex& v = mesh->vertices[index];
  v = MeshVertex{};
  v.x = xyz[0];
  v.y = xyz[1];
  v.z = xyz[2];
  for (int k = 0; k < 3; ++k) {
    if (xyz[k] < im.minimum[k]) im.minimum[k] = xyz[k];
    if (xyz[k] > im.maximum[k]) im.maximum[k] = xyz[k];
  }
  ++mesh->vertexCount;
  return true;
}

bool ReadFace(AseImport& im, MeshRecord* mesh, const char* line) {
  if (mesh->faceCount == INT32_MAX) return false;
  const size_t index = static_cast<size_t>(mesh->faceCount);
  if (index >= im.faceRoom && !Reserve(mesh->faces, im.faceRoom, 2 * index + 16)) return false;
  const char* p = NextField(NextField(line));  // past the keyword and the face number
  int32_t values[6];
  for (int32_t& value : values) {
    p = NextField(p);  // the label, such as a: or ab:
    value = ReadInteger(p);
    p = NextField(p);
  }
  // Indices of each mesh refer to its own vertices: one past them would bind the face to
  // another object's vertices once the meshes are merged.
  const int32_t own = mesh->vertexCount - im.vertexBase;
  for (int k = 0; k < 3; ++k) {
    if ((values[k] < 0 || values[k] >= own) && im.strayFaceLine == 0)
      im.strayFaceLine = im.lineNumber;
  }
  auto based = [&](int32_t i) {
    return static_cast<int32_t>(static_cast<uint32_t>(im.vertexBase) + static_cast<uint32_t>(i));
  };
  mesh->faces[index] = MeshFace{based(values[0]), based(values[1]), based(values[2]),
                                values[3],        values[4],        values[5]};
  ++mesh->faceCount;
  return true;
}

// Without an object name every mesh is read: the "*mesh {" blocks' counts size the arrays.
void SizeAllMeshes(AseImport& im, MeshRecord* mesh, std::FILE* file) {
  char line[LineBytes];
  int64_t vertices = 0, faces = 0;
  while (ReadAseLine(line, file)) {
    if (std::strcmp(line, "*mesh {") != 0) continue;
    bool seenVertices = false, seenFaces = false;
    while (!(seenVertices && seenFaces) && ReadAseLine(line, file)) {
      if (Is(line, "*mesh_numvertex")) {
        vertices += ReadInteger(NextField(line));
        seenVertices = true;
      } else if (Is(line, "*mesh_numfaces")) {
        faces += ReadInteger(NextField(line));
        seenFaces = true;
      }
    }
  }
  // The results can be ignored: when a reservation fails the room stays unchanged, and ReadVertex
  // and ReadFace ask again as records arrive.
  Reserve(mesh->vertices, im.vertexRoom, Capped(im, vertices));
  Reserve(mesh->faces, im.faceRoom, Capped(im, faces));
}

}  // namespace

// The line buffer needs room for 1023 bytes, the most that one read of raw can produce. Only the
// letters A to Z are lowered, whatever the locale.
int32_t ReadAseLine(char* line, std::FILE* stream) {
  char raw[1023];
  if (!std::fgets(raw, sizeof raw, stream)) return 0;
  const char* p = SkipBlanks(raw);
  char* out = line;
  for (; *p; ++p) {
    if (*p == '\r' || *p == '\n') continue;
    *out++ = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
  }
  *out = '\0';
  return 1;
}

bool ImportAseMesh(const char* fileName, const char* objectName, MeshRecord* mesh, int32_t centre) {
  *mesh = MeshRecord{};
  AseImport im;
  char wanted[256] = {};
  const bool named = objectName != nullptr;
  if (named) {
    std::strncpy(wanted, objectName, 255);
    for (char* c = wanted; *c; ++c)
      if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  const size_t wantedLength = std::strlen(wanted);

  std::string why;
  std::FILE* file = OpenRegularFile(fileName, "rb", &why);
  if (!file) return SetDataError("%s: cannot open: %s", fileName, why.c_str());
  long fileSize = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
  std::rewind(file);
  im.largestCount = fileSize > 0 ? static_cast<size_t>(fileSize) / 10 + 1 : 0;
  if (!named) {
    SizeAllMeshes(im, mesh, file);
    std::rewind(file);
  }

  char line[LineBytes];
  bool room = true;
  while (room && ReadAseLine(line, file)) {
    ++im.lineNumber;
    switch (im.state) {
      case TopLevel:
        if (Is(line, "*geomobject")) Enter(im, GeomObject);
        break;
      case GeomObject:
        if (named && Is(line, "*node_name")) {
          const char* name = NextField(line);
          if (*name) ++name;  // the opening quote
          if (std::strncmp(name, wanted, wantedLength) != 0) Leave(im);
        } else if (Is(line, "*node_tm")) {
          Enter(im, NodeTransform);
        } else if (Is(line, "*mesh")) {
          Enter(im, Mesh);
        } else if (Is(line, "}")) {
          Leave(im);
        }
        break;
      case NodeTransform:
        if (Is(line, "}")) Leave(im);
        break;
      case Mesh:
        // Several objects may match a name: each count adds room instead of replacing it.
        if (named && Is(line, "*mesh_numvertex")) {
          room = Reserve(mesh->vertices, im.vertexRoom,
                         Capped(im, int64_t{mesh->vertexCount} + ReadInteger(NextField(line))));
        } else if (named && Is(line, "*mesh_numfaces")) {
          room = Reserve(mesh->faces, im.faceRoom,
                         Capped(im, int64_t{mesh->faceCount} + ReadInteger(NextField(line))));
        } else if (Is(line, "*mesh_vertex_list")) {
          im.vertexBase = mesh->vertexCount;
          Enter(im, VertexList);
        } else if (Is(line, "*mesh_face_list")) {
          Enter(im, FaceList);
        } else if (Is(line, "}")) {
          Leave(im);
        }
        break;
      case VertexList:
        if (Is(line, "*mesh_vertex")) {
          room = ReadVertex(im, mesh, line);
        } else if (Is(line, "}")) {
          Leave(im);
        }
        break;
      case FaceList:
        if (Is(line, "*mesh_face")) {
          room = ReadFace(im, mesh, line);
        } else if (Is(line, "}")) {
          Leave(im);
        }
        break;
    }
  }
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) {
    FreeMesh(mesh);
    return SetDataError("%s: read failed", fileName);
  }
  if (im.nonFinite) {
    FreeMesh(mesh);
    return SetDataError("%s: line %d: a vertex coordinate that is not a finite number", fileName,
                        im.lineNumber);
  }
  if (!room) {
    FreeMesh(mesh);
    return SetDataError("%s: out of memory for the mesh", fileName);
  }
  if (im.strayFaceLine != 0) {
    FreeMesh(mesh);
    return SetDataError("%s: line %d: a face refers to a vertex outside its object's vertex list",
                        fileName, im.strayFaceLine);
  }

  if (centre && mesh->vertexCount > 0) {
    const double half[3] = {(im.maximum[0] - im.minimum[0]) * 0.5,
                            (im.maximum[1] - im.minimum[1]) * 0.5,
                            (im.maximum[2] - im.minimum[2]) * 0.5};
    for (int32_t i = 0; i < mesh->vertexCount; ++i) {
      MeshVertex& v = mesh->vertices[i];
      v.x = (v.x - im.minimum[0]) - half[0];
      v.y = (v.y - im.minimum[1]) - half[1];
      v.z = (v.z - im.minimum[2]) - half[2];
    }
  }
  return true;
}

}  // namespace orvik
