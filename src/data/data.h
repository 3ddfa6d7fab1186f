// Data files: the data library container, raw images, the mesh object file with its
// rotation, and the text mesh (ASE) importer.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orvik {

// An open data library. The header is read into and written from magic and entryCount.
struct DataLibrary {
  char magic[8];  // LibraryMagic in a library file
  uint16_t entryCount;
  uint32_t baseOffset;   // position of the header in the file
  std::FILE* stream;     // null when opening failed
  uint32_t entrySize;    // data bytes of the entry found by the last LibrarySeek, else 0
  std::string fileName;  // as opened: an add that fails cuts the file back through it
};

constexpr char LibraryMagic[8] = {'b', 'r', 'k', 'S', 'F', 'L', 'b', 0x1A};
constexpr uint32_t LibraryHeaderBytes = 10;  // magic and entry count
constexpr uint32_t EntryHeaderBytes = 264;   // name[256], size, data offset
constexpr uint16_t MaxLibraryEntries = 0xFFFF;

// Opens (create 0) or starts (create non-zero) a library; the caller tests stream.
// An existing library is opened for update, so a read-only file fails, unless readOnly
// is set (the demo, listing and extracting); readOnly is ignored when creating.
void LibraryOpen(DataLibrary* library, const char* fileName, int32_t create, uint32_t baseOffset,
                 bool readOnly = false);
void LibraryClose(DataLibrary* library);
// Positions stream at the first data byte of the first entry of that exact name.
// Returns whether it was found; the part loaders ignore the result.
bool LibrarySeek(DataLibrary* library, const char* entryName);
// Packing side (the tools and the content generator; the demo never calls them).
// Both return false and leave the library unchanged on an error; DataError() says why.
// An add refuses a file that is not a library (a wrong magic) before anything is written,
// and a source that is not a regular file. It writes the entry after the last counted
// entry, cutting off whatever a stopped add left there, and raises the count only once the
// entry is on the disk; any failure cuts the file back. Callers that may run side by side
// hold a LockFile on the library for the whole add. A non-zero *stop (set by a signal
// handler) ends the copy as a failure.
bool LibraryAddFile(DataLibrary* library, const char* sourcePath,
                    const volatile std::sig_atomic_t* stop = nullptr);
// Writes a new file in targetDir (null: the working directory), put in place only once
// complete; an existing file is replaced, a symbolic link, a device or a pipe is refused.
// A non-zero *stop ends the copy as a failure, with nothing written.
bool LibraryExtract(DataLibrary* library, const char* entryName, const char* targetDir,
                    const volatile std::sig_atomic_t* stop = nullptr);
// Whether the open library's file holds a library header: its magic, and all 10 bytes.
// False, with a DataError() saying which.
bool LibraryHeaderIsValid(DataLibrary* library);
// The file position just after the last counted entry, walked as LibrarySeek walks; bytes
// past it are no entry's. False, with a DataError(), when a counted entry's header or data
// runs past the end of the file or its data offset is not its header's position + 264.
bool LibraryEntriesEnd(DataLibrary* library, uint64_t* end);
// True when the library has an entry of that name (the first, as LibrarySeek finds it)
// whose file holds all its data bytes, at least `bytes` of them; the stream then stands at
// the entry's first data byte.
bool LibraryEntryWhole(DataLibrary* library, const char* entryName, uint32_t bytes);
// The last error of this subsystem's readers and writers, naming the file and the fault.
const char* DataError();

// One entry header as stored in a library.
struct LibraryEntry {
  char name[257];       // zero-terminated; a stored name may fill all 256 bytes
  uint32_t size;        // data bytes
  uint32_t dataOffset;  // first data byte, relative to the library's base
};
// Reads the 264-byte entry header at the stream's position; false when the file ends first.
bool ReadEntryHeader(std::FILE* stream, LibraryEntry* entry);

// An image in memory: width x height pixels 0x00RRGGBB, row by row from the top.
struct ImageRecord {
  uint32_t* pixels;
  uint16_t width;
  uint16_t height;
};

// Reads count 3-byte red, green, blue pixels from the stream into destination.
void ReadRawPixels(std::FILE* stream, uint32_t* destination, uint32_t count);
// Sets the size, allocates the pixels (std::malloc) and reads them as ReadRawPixels does.
// When the allocation fails the image is left empty (null pixels, size 0).
void LoadRawImage(std::FILE* stream, ImageRecord* image, uint16_t width, uint16_t height);
// Frees the pixels of an image from LoadRawImage and empties it.
void FreeImage(ImageRecord* image);

struct MeshVertex {
  double x, rotatedX, spare0;
  double y, rotatedY, spare1;
  double z, rotatedZ, spare2;
  int32_t screenX, screenY;  // written by the mesh part's projection
  int32_t mark;
};

struct MeshFace {
  int32_t a, b, c;                 // vertex indices, 0-based
  int32_t edgeAB, edgeBC, edgeCA;  // non-zero: the edge is drawn as a line
};

struct MeshRecord {
  MeshVertex* vertices;
  MeshFace* faces;
  int32_t vertexCount;
  int32_t faceCount;
};

// Fills a mesh (arrays from std::malloc) from a stream at the start of a mesh object of
// at most entryBytes bytes (0: up to the end of the stream). Negative counts, counts
// larger than the bytes left and face indices outside the vertices give an empty mesh,
// false and a DataError().
bool ReadMesh(std::FILE* stream, MeshRecord* mesh, uint32_t entryBytes = 0);
// Writes a new mesh object file; false and a DataError() when it cannot be written, or
// when a face refers to a vertex the mesh does not have (no file is made then).
bool WriteMesh(const char* fileName, const MeshRecord* mesh);
// Frees the arrays of a mesh from ReadMesh or ImportAseMesh and empties it.
void FreeMesh(MeshRecord* mesh);
// Angles: 256 steps per turn. Turns about y by angleY, then x by angleX, then z by angleZ.
void RotateMesh(MeshRecord* mesh, uint8_t angleX, uint8_t angleY, uint8_t angleZ);

// Reads one lowered, left-trimmed line; 0 at the end of the file.
int32_t ReadAseLine(char* line, std::FILE* stream);
// All geometry objects merged, or only those whose name starts with objectName (null: all).
// A file that cannot be opened gives an empty mesh, false and a DataError().
bool ImportAseMesh(const char* fileName, const char* objectName, MeshRecord* mesh, int32_t centre);

}  // namespace orvik
