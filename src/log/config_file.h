#pragma once
// The optional configuration files of a run, "maps.txt" and "colors.txt": opened for
// reading only, so that a read-only copy (owned by root, read by a user's run) serves as
// well. A file that is missing is no matter; one that is there but cannot be read is.

#include "tools/zel_tfile.h"

// The reader of the configuration file at path, open; null when there is none to read.
// A missing file is silent; one that exists but cannot be opened or is a folder gets the
// warning "failed to read '<path>': <reason>".
zel_tfile_ptr open_config_file(const char* path);

// After the last line of file: false, with the same warning, when a read failed on the
// way (the lines before it were taken).
bool read_to_its_end(const zel_tfile& file, const char* path);
