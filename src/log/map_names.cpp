#include "log/map_names.h"

#include <cstdio>
#include <vector>

#include "log/config_file.h"
#include "runtime/console.h"
#include "tools/zel_string.h"
#include "tools/zel_tfile.h"

namespace {

std::vector<zel_string_ptr> map_keys;    // short names, in file order
std::vector<zel_string_ptr> map_titles;  // long names, parallel to map_keys

}  // namespace

bool map_names_load(const char* path) {
  map_names_free();
  zel_tfile_ptr file = open_config_file(path);
  if (!file) return false;

  while (!zel_tfile_eof(file.get())) {
    zel_string_ptr line(zel_tfile_getLine(file.get()));
    if (!line || zel_string_length(line.get()) == 0 || zel_string_char(line.get(), 0) == '#') {
      continue;
    }
    zel_string_ptr key(zel_string_between(line.get(), '"'));
    zel_string_ptr title;
    if (key) {
      // Drops the quoted key (when the line begins with it) before the long name.
      zel_string_shiftLeft(line.get(), zel_string_length(key.get()) + 2);
      title.reset(zel_string_between(line.get(), '"'));
    }
    if (key && title) {
      map_keys.push_back(std::move(key));
      map_titles.push_back(std::move(title));
    } else {
      const char* text = zel_string_get(line.get());
      std::fprintf(stderr, "  MAPNAME_LOADER: cant parse line : %s\n", text ? text : "");
    }
  }
  (void)read_to_its_end(*file, path);  // the names read before a failure are kept
  print_progress("loaded %i map-names\n", static_cast<int>(map_keys.size()));
  return true;
}

const char* map_long_name(const char* name) {
  if (!name) return name;
  for (size_t i = 0; i < map_keys.size(); ++i) {
    if (zel_string_compare_charptr(map_keys[i].get(), name, 1) == 0) {
      return zel_string_get(map_titles[i].get());
    }
  }
  return name;
}

void map_names_free() {
  map_keys.clear();
  map_titles.clear();
}
