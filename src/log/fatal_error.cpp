#include "log/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void fatal_error(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::exit(-1);
}
