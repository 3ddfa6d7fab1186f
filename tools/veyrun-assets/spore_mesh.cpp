#include "spore_mesh.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "detmath.h"

namespace veyrun {

namespace {

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec Unit(Vec a) {
  return a * (1.0 / Sqrt(Dot(a, a)));
}

struct Tri {
  int a, b, c;
};

}  // namespace

std::string SporeAse() {
  // An icosahedron, each triangle split in four and pushed out onto the sphere.
  const double t = (1.0 + Sqrt(5.0)) / 2.0;
  std::vector<Vec> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vec& p : v) p = Unit(p);
  const std::vector<Tri> ico = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  std::map<std::pair<int, int>, int> middles;  // ordered: the same vertex order every run
  auto middle = [&](int a, int b) {
    const std::pair<int, int> key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    const auto found = middles.find(key);
    if (found != middles.end()) return found->second;
    v.push_back(Unit(v[a] + v[b]));
    middles[key] = static_cast<int>(v.size()) - 1;
    return static_cast<int>(v.size()) - 1;
  };
  // Each triangle split in four, twice, the new corners pushed out onto the sphere:
  // the icosahedron's 12 corners come first, then the 30 corners of the first split.
  std::vector<Tri> faces = ico;
  for (int level = 0; level < 2; ++level) {
    std::vector<Tri> split;
    for (const Tri& f : faces) {
      const int ab = middle(f.a, f.b), bc = middle(f.b, f.c), ca = middle(f.c, f.a);
      split.insert(split.end(), {{f.a, ab, ca}, {f.b, bc, ab}, {f.c, ca, bc}, {ab, bc, ca}});
    }
    faces = split;
  }
  // Twelve long spikes and thirty short ones stand out of the body, so the outline
  // shows the spore's shape from every side and the edges run along each spike.
  const double radius = 95.0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double length = i < 12 ? 2.0 : (i < 42 ? 1.4 : 1.0);
    v[i] = v[i] * (radius * length);
  }
  for (Tri& s : faces) {
    // The demo draws a face when its corners run clockwise as seen (y up), so the
    // right-hand normal of a drawn face points into the object.
    const Vec n = Cross(v[s.b] - v[s.a], v[s.c] - v[s.a]);
    const Vec centre = (v[s.a] + v[s.b] + v[s.c]) * (1.0 / 3.0);
    if (Dot(n, centre) > 0) std::swap(s.b, s.c);
  }
  // The lines run along the spikes' ridges, from each tip down to the body, and not
  // across the body: so the edges follow the form, and both faces of an edge agree.
  auto ridge = [](int a, int b) { return a < 42 || b < 42 ? 1 : 0; };
  std::string ase = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"spore\"\n*GEOMOBJECT {\n";
  ase += "\t*NODE_NAME \"Spore\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"Spore\"\n\t}\n\t*MESH {\n";
  char line[200];
  std::snprintf(line, sizeof line, "\t\t*MESH_NUMVERTEX %zu\n\t\t*MESH_NUMFACES %zu\n", v.size(),
                faces.size());
  ase += line;
  ase += "\t\t*MESH_VERTEX_LIST {\n";
  for (size_t i = 0; i < v.size(); ++i) {
    std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %4zu\t%.4f\t%.4f\t%.4f\n", i, v[i].x,
                  v[i].y, v[i].z);
    ase += line;
  }
  ase += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    std::snprintf(line, sizeof line,
                  "\t\t\t*MESH_FACE %4zu:    A: %4d B: %4d C: %4d AB:    %d BC:    %d CA:    %d\t "
                  "*MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
                  i, faces[i].a, faces[i].b, faces[i].c, ridge(faces[i].a, faces[i].b),
                  ridge(faces[i].b, faces[i].c), ridge(faces[i].c, faces[i].a));
    ase += line;
  }
  ase += "\t\t}\n\t}\n}\n";
  return ase;
}

}  // namespace veyrun
