#include "log/fatal_error.h"

#include <cstdio>
#include <cstdlib>

void fatal_error(const char* message) {
  std::fputs(message, stderr);
  std::exit(-1);
}
