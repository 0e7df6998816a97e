#include "pages/static_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/file_handle.h"

namespace fs = std::filesystem;

namespace {

// Page templates and the colour file are read by the generator, not published.
bool is_template_file(const fs::path& relative) {
  if (relative.has_parent_path()) return false;
  return relative.extension() == ".html" || relative == "colors.txt";
}

void warn_not_copied(const fs::path& from, int why) {
  std::fprintf(stderr, "failed to copy '%s': %s\n", from.c_str(), std::strerror(why));
}

// Copies one file; false when the copy could not be written (its failure printed). A file
// that cannot be read is missed: its old copy stays, and the run reports it.
bool copy_file(const fs::path& from, const fs::path& relative, OutputFolder& output) {
  FileHandle in = open_file(from.c_str(), "rb");
  if (!in) {
    warn_not_copied(from, errno);
    output.miss(relative.string());
    return true;
  }
  OutputFile out = output.begin(relative.string());
  if (!out) {
    if (out.skipped()) return true;
    std::fputs(out.failure(), stderr);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    std::fwrite(buffer, 1, got, out.stream());
  if (std::ferror(in.get())) {
    warn_not_copied(from, errno != 0 ? errno : EIO);
    out.discard();  // the old copy stays
    output.miss(relative.string());
    return true;
  }
  if (out.commit()) return true;
  std::fputs(out.failure(), stderr);
  return false;
}

}  // namespace

bool copy_static_files(const char* template_dir, OutputFolder& output) {
  std::error_code ec;
  const fs::path from(template_dir);
  fs::recursive_directory_iterator it(from, ec);
  if (ec) return true;  // no template folder: opening its first page says so
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = it->path().lexically_relative(from);
    if (is_template_file(relative)) continue;
    if (!copy_file(it->path(), relative, output)) return false;
  }
  return true;
}
