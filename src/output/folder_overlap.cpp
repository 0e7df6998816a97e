#include "output/folder_overlap.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FolderOverlap output_overlap(const char* output_dir, const char* template_dir) {
  struct stat templates;
  if (stat(template_dir, &templates) != 0 || !S_ISDIR(templates.st_mode))
    return FolderOverlap::apart;
  std::error_code ec;
  // Links of the part that exists are resolved, the rest is taken as written; each folder
  // from the output up to the root is then compared with the templates by identity, so
  // that another path to the same folder (a link, a bind mount) is found as well.
  const fs::path output = fs::weakly_canonical(fs::absolute(output_dir, ec), ec);
  if (ec) return FolderOverlap::apart;
  for (fs::path folder = output;; folder = folder.parent_path()) {
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && info.st_dev == templates.st_dev &&
        info.st_ino == templates.st_ino) {
      return folder == output ? FolderOverlap::same : FolderOverlap::inside;
    }
    if (!folder.has_relative_path()) return FolderOverlap::apart;  // the root was compared
  }
}

bool output_apart_from_templates(const char* output_dir, const char* template_dir) {
  switch (output_overlap(output_dir, template_dir)) {
    case FolderOverlap::apart:
      return true;
    case FolderOverlap::same:
      std::fprintf(stderr, "output folder '%s' is the template folder\n", output_dir);
      return false;
    case FolderOverlap::inside:
      std::fprintf(stderr, "output folder '%s' lies inside the template folder '%s'\n", output_dir,
                   template_dir);
      return false;
  }
  return false;
}
