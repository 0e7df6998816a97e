#pragma once

#include "log/settings.h"
// The command line: options into the process-wide settings, the usage text and version.

#include <string>
#include <vector>

// What the command line asks for.
struct ParsedOptions {
  std::vector<std::string> logs;  // the logs to read, in order; none when there is nothing
                                  // to process
  int exit_status = 0;  // the status to end with when there are no logs: 0 after -h or -v,
                        // 2 for an unknown option, an option without its value, a bad
                        // number of games or no log file (each reported in one line)
};

// Reads the options into settings(). Every argument that is not an option (or an option's
// value) is a log, read in the order given; an option is known by its second character
// alone, in either case (-all is -a).
ParsedOptions parse_options(int argc, char** argv);

// Prints the ten lines of the usage text on standard error, with the program name taken
// from argv0 after its last '/' ("korvane" when argv0 has none).
void print_usage(const char* argv0);
