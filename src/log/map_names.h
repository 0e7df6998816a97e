#pragma once
// Long names of the maps, from the optional file "maps.txt" in the working directory:
// each line holds a quoted short name and a quoted long name ("q3dm17" "The Longest Yard").
// The lists are process-wide, loaded once per run.

// Loads the lists from path (replacing earlier ones), opened for reading only; true after
// reading the file, false when there is none to read (the lists are then empty): silently
// when it is missing, with the warning "failed to read '<path>': <reason>" when it exists
// but cannot be read (log/config_file.h). Lines that do
// not hold two quoted fields of two characters or more are reported and skipped.
[[nodiscard]] bool map_names_load(const char* path);

// The long name of the first entry whose short name equals name, ignoring case; name
// itself when there is none (or name is null). A long name belongs to the list.
const char* map_long_name(const char* name);

// Deletes both lists.
void map_names_free();
