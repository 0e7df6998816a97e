#include "log/map_names.h"

#include <cstdio>

#include "tools/zel_parray.h"
#include "tools/zel_tfile.h"

namespace {

zel_parray* map_keys = nullptr;    // zel_string short names, in file order
zel_parray* map_titles = nullptr;  // zel_string long names, parallel to map_keys

zel_string* at(zel_parray* list, int32_t i) {
  return static_cast<zel_string*>(zel_parray_get(list, i));
}

}  // namespace

int map_names_load(const char* path) {
  map_names_free();
  map_keys = zel_parray_new(4);
  map_titles = zel_parray_new(4);
  zel_tfile_ptr file(zel_tfile_new(path));
  if (!file || !zel_tfile_open(file.get())) return -1;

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
      zel_parray_push(map_keys, key.release());
      zel_parray_push(map_titles, title.release());
    } else {
      const char* text = zel_string_get(line.get());
      std::fprintf(stderr, "  MAPNAME_LOADER: cant parse line : %s\n", text ? text : "");
    }
  }
  std::fprintf(stderr, "loaded %i map-names\n", zel_parray_length(map_keys));
  return 1;
}

const char* map_long_name(const char* name) {
  if (!name) return name;
  for (int32_t i = 0; i < zel_parray_length(map_keys); ++i) {
    if (zel_string_compare_charptr(at(map_keys, i), name, 1) == 0) {
      return zel_string_get(at(map_titles, i));
    }
  }
  return name;
}

void map_names_free() {
  for (zel_parray* list : {map_keys, map_titles}) {
    if (!list) continue;
    for (int32_t i = 0; i < zel_parray_length(list); ++i)
      zel_string_del(at(list, i));
    zel_parray_del(list);
  }
  map_keys = nullptr;
  map_titles = nullptr;
}
