#include <cstdio>

int main() {
  std::printf("Orvik v1.5 (W32)\n");
  return 0;
}
