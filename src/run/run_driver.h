#pragma once
// The order of a whole run over the logs: compile the formula, load the map names, read the
// games of the logs as one stream, keep the latest of the complete ones (all with -a),
// derive the figures and totals, report the memory, write the pages, release everything.

#include <cstdint>
#include <string>
#include <vector>

// Prints the memory line of a run: "  using %li MB %06li bytes of memory" (a MB is a
// million bytes).
void print_memory_line(int64_t bytes);

// How a run ended.
enum class RunOutcome {
  done,         // every log was read to its end and the site written
  failed,       // see process_log
  output_busy,  // another run holds the output folder: nothing was written
};

// Processes the logs at paths, read in order as if they were one file, with the current
// settings. Done when every log was read to its end and the site written; failed when the
// run stopped early (no log opened, formula not compiled), when no game was kept (nothing
// is written then, and the output folder stays exactly as it was), when a log could not be
// opened or read to its end (the message names it; the games of the others are processed
// and written as usual), or when the site could not be written completely; output_busy
// when another run was writing the output folder ("another korvane run is writing
// '<folder>'"), which this run then left as it was: found before any log is read when the
// folder is that of an earlier run, after reading when this run makes the folder.
[[nodiscard]] RunOutcome process_log(const std::vector<std::string>& paths);
