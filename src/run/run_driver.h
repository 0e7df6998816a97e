#pragma once
// The order of a whole run over one log: compile the formula, load the map names, read the
// games, keep the complete ones (all with -a), derive the figures and totals, report the
// memory, write the pages, release everything.

inline constexpr int kMaxGames = 1024;

// Processes the log at path with the current settings. 1 when the run finished, 0 when
// it stopped early (log not opened, formula not compiled).
int process_log(const char* path);
