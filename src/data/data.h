// Data files: the data library container, raw images, the mesh object file with its
// rotation, and the text mesh (ASE) importer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace orvik {

// An open data library. The header is read into and written from magic and entryCount.
struct DataLibrary {
  char magic[8];        // "brkSFLb" + 0x1A
  uint16_t entryCount;
  uint32_t baseOffset;  // position of the header in the file
  std::FILE* stream;    // null when opening failed
};

// Opens (create 0) or starts (create non-zero) a library; the caller tests stream.
void LibraryOpen(DataLibrary* library, const char* fileName, int32_t create, uint32_t baseOffset);
void LibraryClose(DataLibrary* library);
// Positions stream at the first data byte of the first entry of that exact name.
// Returns whether it was found; the part loaders ignore the result.
bool LibrarySeek(DataLibrary* library, const char* entryName);
// Packing side (the tools and the content generator; the demo never calls them).
// Both return false and leave the library unchanged on an error; DataError() says why.
bool LibraryAddFile(DataLibrary* library, const char* sourcePath);
bool LibraryExtract(DataLibrary* library, const char* entryName, const char* targetDir);
// The last error of this subsystem's readers and writers, naming the file and the fault.
const char* DataError();

// An image in memory: width x height pixels 0x00RRGGBB, row by row from the top.
struct ImageRecord {
  uint32_t* pixels;
  uint16_t width;
  uint16_t height;
};

// Reads count 3-byte red, green, blue pixels from the stream into destination.
void ReadRawPixels(std::FILE* stream, uint32_t* destination, uint32_t count);
// Sets the size, allocates the pixels and reads them as ReadRawPixels does.
void LoadRawImage(std::FILE* stream, ImageRecord* image, uint16_t width, uint16_t height);

struct MeshVertex {
  double x, rotatedX, spare0;
  double y, rotatedY, spare1;
  double z, rotatedZ, spare2;
  int32_t screenX, screenY;  // written by the mesh part's projection
  int32_t mark;
};

struct MeshFace {
  int32_t a, b, c;                  // vertex indices, 0-based
  int32_t edgeAB, edgeBC, edgeCA;   // non-zero: the edge is drawn as a line
};

struct MeshRecord {
  MeshVertex* vertices;
  MeshFace* faces;
  int32_t vertexCount;
  int32_t faceCount;
};

// Fills a mesh from a stream at the start of a mesh object.
void ReadMesh(std::FILE* stream, MeshRecord* mesh);
void WriteMesh(const char* fileName, const MeshRecord* mesh);
// Angles: 256 steps per turn. Turns about y by angleY, then x by angleX, then z by angleZ.
void RotateMesh(MeshRecord* mesh, uint8_t angleX, uint8_t angleY, uint8_t angleZ);

// Reads one lowered, left-trimmed line; 0 at the end of the file.
int32_t ReadAseLine(char* line, std::FILE* stream);
// All geometry objects merged, or only those whose name starts with objectName.
void ImportAseMesh(const char* fileName, const char* objectName, MeshRecord* mesh, int32_t centre);

}  // namespace orvik
