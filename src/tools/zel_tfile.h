#pragma once
// Line reader for the small configuration files (maps.txt, colors.txt). Leading blanks
// and empty lines are skipped; a line ends at any byte below 32 or from 128 up, so a tab
// or such a byte splits a line in two. Problems are reported on standard error with the
// source path "tools/zel_tfile".

#include <cstdio>
#include <memory>

#include "tools/zel_string.h"

struct zel_tfile {
  std::FILE* file;  // null until zel_tfile_open succeeds
  signed char ch;   // the byte read last
  char* path;       // owned copy of the path
};

// A new reader for path with no file open yet, or null (with a message) for a null path.
zel_tfile* zel_tfile_new(const char* path);
// Opens the path for reading only; 1, or 0 without a message (errno tells why).
int zel_tfile_open(zel_tfile* f);
// 1 once a read has run into the end of the file, or has failed (the stream's error flag
// then tells which).
int zel_tfile_eof(const zel_tfile* f);
// The next line as a new string (possibly empty; the caller deletes it), or null with a
// message when no file is open or memory runs out.
zel_string* zel_tfile_getLine(zel_tfile* f);
// Closes the file if one is open; 1.
int zel_tfile_close(zel_tfile* f);
// Closes and frees the reader; always null. A null reader is reported.
zel_tfile* zel_tfile_del(zel_tfile* f);

struct zel_tfile_deleter {
  void operator()(zel_tfile* f) const { zel_tfile_del(f); }
};
using zel_tfile_ptr = std::unique_ptr<zel_tfile, zel_tfile_deleter>;
