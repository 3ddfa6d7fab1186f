// The ASE importer on arbitrary text: all objects, a named object, and centring.
#include "data/data.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = InputFile(data, size, "fuzz.ase");
  orvik::MeshRecord mesh{};
  orvik::ImportAseMesh(path.c_str(), nullptr, &mesh, 1);
  orvik::FreeMesh(&mesh);
  orvik::ImportAseMesh(path.c_str(), "box", &mesh, 0);
  orvik::FreeMesh(&mesh);
  return 0;
}
