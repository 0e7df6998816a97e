#include "tools/zel_tfile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/zel_report.h"

namespace {

const char kTfilePath[] = "tools/zel_tfile";

// Reads one byte into f->ch as a signed value (EOF reads as -1, which ends every loop).
void read_byte(zel_tfile* f) {
  f->ch = static_cast<signed char>(std::getc(f->file));
}

// Whether reading has come to its end: the end of the file, or a read that failed (which
// would fail again for ever).
bool at_end(const zel_tfile* f) {
  return std::feof(f->file) || std::ferror(f->file);
}

}  // namespace

zel_tfile* zel_tfile_new(const char* path) {
  if (!path) {
    zel_report("  %s : new : NULL-Ptr\n", kTfilePath);
    return nullptr;
  }
  auto* f = static_cast<zel_tfile*>(std::calloc(1, sizeof(zel_tfile)));
  if (!f) return nullptr;
  f->path = strdup(path);
  if (!f->path) {
    std::free(f);
    return nullptr;
  }
  return f;
}

int zel_tfile_open(zel_tfile* f) {
  if (!f) return 0;
  if (f->file) std::fclose(f->file);
  f->file = std::fopen(f->path, "rb");
  return f->file ? 1 : 0;
}

int zel_tfile_eof(const zel_tfile* f) {
  return f && f->file && at_end(f) ? 1 : 0;
}

zel_string* zel_tfile_getLine(zel_tfile* f) {
  zel_string* line = zel_string_new();
  if (!line) {
    zel_report("  %s : getLine : MALLOC\n", kTfilePath);
    return nullptr;
  }
  if (!f || !f->file) {
    zel_report("  %s : getLine : no open file\n", kTfilePath);
    return zel_string_del(line);
  }
  do {
    read_byte(f);
  } while (f->ch <= 32 && !at_end(f));
  if (!at_end(f)) std::ungetc(static_cast<unsigned char>(f->ch), f->file);

  // The characters are gathered first and handed to the string in one append, which
  // gives the same text as appending them one by one without the quadratic copying.
  std::string text;
  do {
    read_byte(f);
    if (!at_end(f) && f->ch > 31) text.push_back(static_cast<char>(f->ch));
  } while (!at_end(f) && f->ch > 31);
  if (!text.empty() && !zel_string_append_char(line, text.c_str())) {
    return zel_string_del(line);
  }
  return line;
}

int zel_tfile_close(zel_tfile* f) {
  if (f && f->file) {
    std::fclose(f->file);
    f->file = nullptr;
  }
  return 1;
}

zel_tfile* zel_tfile_del(zel_tfile* f) {
  if (!f) {
    zel_report("  %s : del : NULL-Ptr\n", kTfilePath);
    return nullptr;
  }
  zel_tfile_close(f);
  std::free(f->path);
  std::free(f);
  return nullptr;
}
