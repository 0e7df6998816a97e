#include <cstdio>

int main() {
  std::fprintf(stderr, "Version %s\n", "2.1");
  return 0;
}
