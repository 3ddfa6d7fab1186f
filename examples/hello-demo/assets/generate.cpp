// hello-assets: the template's content, made at its build: the song hello.xm, the raw
// images logo.raw and font.raw that orvik-lib packs into hello.dat, and the program's own
// pictures as a C++ source. The same every time.
#include <cstdio>
#include <string>

#include "../hello.h"
#include "pictures.h"
#include "song.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hello-assets FOLDER RESOURCES.cpp\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string error;
  const bool made =
      orvik::SaveXm(hello::Song(), (folder + "/hello.xm").c_str(), &error) &&
      hello::WriteRawImage(folder + "/" + hello::LogoEntry, hello::LogoPicture(), &error) &&
      hello::WriteRawImage(folder + "/" + hello::FontEntry, hello::FontPicture(), &error) &&
      hello::WriteResources(argv[2], &error);
  if (!made) {
    std::fprintf(stderr, "hello-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
