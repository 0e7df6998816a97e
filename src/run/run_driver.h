#pragma once
// The order of a whole run over one log: compile the formula, load the map names, read the
// games, keep the complete ones (all with -a), derive the figures and totals, report the
// memory, write the pages, release everything.

inline constexpr int kMaxGames = 1024;

#include <cstdint>

// Prints the memory line of a run: "  using %li MB %06li bytes of memory" (a MB is a
// million bytes).
void print_memory_line(int64_t bytes);

// Processes the log at path with the current settings. True when the whole log was read
// and the site written; false when the run stopped early (log not opened, formula not compiled),
// when the log could not be read to its end ("failed to read": the games read before are
// processed and written as usual), or when the site could not be written completely.
[[nodiscard]] bool process_log(const char* path);
