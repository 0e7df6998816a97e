#include "pages/static_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Page templates and the colour file are read by the generator, not published.
bool is_template_file(const fs::path& relative) {
  if (relative.has_parent_path()) return false;
  return relative.extension() == ".html" || relative == "colors.txt";
}

}  // namespace

void copy_static_files(const char* template_dir, const char* output_dir) {
  std::error_code ec;
  const fs::path from(template_dir);
  const fs::path to(output_dir);
  fs::recursive_directory_iterator it(from, ec);
  if (ec) return;  // no template folder: opening its first page says so
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = it->path().lexically_relative(from);
    if (is_template_file(relative)) continue;
    const fs::path target = to / relative;
    std::error_code copy_ec;
    fs::create_directories(target.parent_path(), copy_ec);
    if (!copy_ec) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copy_ec);
    if (copy_ec) {
      std::fprintf(stderr, "failed to copy '%s': %s\n", it->path().c_str(),
                   copy_ec.message().c_str());
    }
  }
}
