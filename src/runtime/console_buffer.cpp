#include "runtime/console_buffer.h"

#include <cstdio>

namespace {

// Static, so that writing a message needs no memory (the message may be "Malloc failed")
// and the buffer outlives everything that exit flushes.
char console_buffer[1 << 16];

}  // namespace

void buffer_console() {
  std::setvbuf(stderr, console_buffer, _IOFBF, sizeof console_buffer);
}
