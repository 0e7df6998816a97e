#include "run/data_files.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// Whether anything of that name may be there: a link counts whether or not it leads
// anywhere, and a path that cannot be looked at for another reason than its absence
// (a folder that may not be searched) counts too, so that reading it reports why.
bool entry_exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace

std::string find_data_file(const std::string& name, const std::string& data_dir) {
  if (entry_exists(name) || data_dir.empty()) return name;
  std::string installed = data_dir;
  if (installed.back() != '/') installed += '/';
  installed += name;
  return entry_exists(installed) ? installed : name;
}
