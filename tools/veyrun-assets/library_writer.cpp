#include "library_writer.h"

#include <cstdio>
#include <filesystem>

#include "data/data.h"
#include "data/output_file.h"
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
  // The entries' files and the new library under names of their own, so that two runs into
  // one folder never meet.
  const fs::path target(path);
  std::string folder;
  orvik::OutputFile out;
  if (!orvik::MakeTemporaryFolder(target.parent_path().string(), target.filename().string(),
                                  &folder) ||
      !orvik::OutputFileOpen(&out, path, orvik::LinkTarget::Follow)) {
    *error = orvik::DataError();
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
    return false;
  }
  std::fclose(out.stream);
  out.stream = nullptr;
  const std::string temporary = out.temporary;
  std::error_code ec;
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
    if (library.stream && std::fflush(library.stream) != 0) {
      *error = "cannot write " + temporary;
      ok = false;
    }
    orvik::LibraryClose(&library);
  }
  fs::remove_all(folder, ec);
  if (orvik::OutputFileFinish(&out, ok)) return true;
  if (ok) *error = orvik::DataError();
  return false;
}

}  // namespace veyrun
