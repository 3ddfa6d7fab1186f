/*
 * Packs the pictures and the mesh in three stages: each entry becomes a loose file in a scratch
 * folder, the files are added in table order to a temporary library, and that library is renamed
 * over the target. Once the scratch folder exists, ok carries a failure forward, so that later
 * stages are skipped while the clean-up at the end still runs.
 */
#include "library_writer.h"

#include <cstdio>
#include <filesystem>

#include "data/data.h"
#include "spore_mesh.h"

namespace veyrun {

namespace {

bool WriteFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(bytes, 1, size, file) == size;
  // Closing writes out what is still buffered, so a full disk may show only here.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) *error = "cannot write " + path;
  return ok;
}

// The mesh goes through the whole pipeline: a text export, the importer (centred) and
// the mesh object writer.
bool WriteSporeMesh(const std::string& folder, const std::string& obj, std::string* error) {
  const std::string ase = folder + "/spore.ase";
  const std::string text = SporeAse();
  if (!WriteFile(ase, text.data(), text.size(), error)) return false;
  orvik::MeshRecord mesh{};
  bool ok = orvik::ImportAseMesh(ase.c_str(), nullptr, &mesh, 1) && mesh.faceCount > 0;
  ok = ok && orvik::WriteMesh(obj.c_str(), &mesh);
  // The record starts zeroed and is freed on every path from here, whether the import, the face
  // count or the writing failed.
  orvik::FreeMesh(&mesh);
  if (!ok) *error = "cannot build " + obj + ": " + orvik::DataError();
  return ok;
}

}  // namespace

bool WriteLibrary(const std::vector<Asset>& images, const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const std::string folder = path + ".parts", temporary = path + ".tmp";
  std::error_code ec;
  // Clears what an interrupted run left behind. create_directories also returns false for a folder
  // that already exists, so leftovers that cannot be removed end the run.
  fs::remove_all(folder, ec);
  if (!fs::create_directories(folder, ec)) {
    *error = "cannot create the folder " + folder + ": " + ec.message();
    return false;
  }
  // The entries in the table's order: the pictures as MakeImages gives them, the mesh
  // where the table places it.
  std::vector<std::string> entries;
  bool ok = true;
  size_t next = 0;
  for (const DemoEntry& entry : demoEntries) {
    entries.push_back(folder + "/" + entry.name);
    if (entry.kind == EntryKind::Mesh) {
      ok = ok && WriteSporeMesh(folder, entries.back(), error);
    } else if (next < images.size() && images[next].name == entry.name) {
      const std::vector<uint8_t> raw = ToRaw(images[next++].image);
      ok = ok && WriteFile(entries.back(), raw.data(), raw.size(), error);
    } else if (ok) {
      *error = std::string("no picture drawn for ") + entry.name;
      ok = false;
    }
  }
  if (ok) {
    orvik::DataLibrary library{};
    orvik::LibraryOpen(&library, temporary.c_str(), 1, 0);
    if (!library.stream) {
      *error = "cannot create " + temporary;
      ok = false;
    }
    for (size_t i = 0; ok && i < entries.size(); ++i) {
      if (!orvik::LibraryAddFile(&library, entries[i].c_str())) {
        *error = orvik::DataError();
        ok = false;
      }
    }
    // Flushing here brings late write errors to light while they can still stop the rename, as
    // nothing is learnt from LibraryClose.
    if (library.stream && std::fflush(library.stream) != 0) {
      *error = "cannot write " + temporary;
      ok = false;
    }
    orvik::LibraryClose(&library);
  }
  if (ok) {
    // Done after the library is closed, since some hosts refuse to rename an open file. Until this
    // point an existing library at path is untouched.
    fs::rename(temporary, path, ec);
    if (ec) {
      *error = "cannot replace " + path + ": " + ec.message();
      ok = false;
    }
  }
  fs::remove_all(folder, ec);
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

}  // namespace veyrun
