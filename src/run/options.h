#pragma once
// The command line: options into the process-wide settings, the help text and the version.

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/settings.h"

// What the command line asks for.
struct ParsedOptions {
  std::vector<std::string> logs;  // the logs to read, in order; none when there is nothing
                                  // to process
  int exit_status = 0;            // the status to end with when there are no logs: 0 after -h or -v
                                  // (printed on standard output), 2 for a command-line error: an
                                  // unknown option, an option without its value, a bad number of
                                  // games, -l with -s or -b, or no log file (each reported in one
                                  // line, then "try 'korvane --help'"), or a formula that means
                                  // nothing
};

// Reads the options into settings(). Every argument that is not an option (or an option's
// value) is a log, read in the order given. "--help" and "--version" are the long options;
// every other option is known by its second character alone, in either case (-all is -a).
// The formula of -c is checked here, so a formula that means nothing ends the run before
// any log is read.
ParsedOptions parse_options(int argc, char** argv);

// Prints the help text on out: the usage line with the program name taken from argv0
// after its last '/' ("korvane" when argv0 has none), every option, an example and the
// exit statuses.
void print_usage(const char* argv0, std::FILE* out);
