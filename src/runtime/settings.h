#pragma once
// The process-wide settings of a run, set once from the command line and read by the
// log reading (replace_spaces), the name rendering (fun_colors), the formula and the
// page generator. They live in the lowest layer that reads them.

#include <optional>
#include <string>

// The version of korvane, shown by -v and in every page's credit line.
inline constexpr const char* kVersion = "2.1";

struct Settings {
  std::optional<std::string> template_dir;  // -t, default "Templates/framed" (of the start
                                            // folder, else of data_dir)
  std::optional<std::string> output_dir;    // -o, default "Html_log"
  std::optional<std::string> formula_text;  // -c, default "F-((D/2)+(S))"
  std::string data_dir;                     // the installed data folder, where maps.txt and
                                            // the default templates are read from when the
                                            // start folder has none; none when empty
  bool keep_all_games = false;              // -a
  bool fun_colors = true;                   // -f turns it off
  bool replace_spaces = false;              // -r
  int max_games = 1024;                     // -n: the latest games kept, at least 1
  bool quiet = false;                       // -q: no progress and no warnings, only errors
                                            // and the count of the log lines warned about
  std::optional<std::string> store_path;    // -s: the history store (default: in the output
                                            // folder)
  bool no_store = false;                    // -l: no history store, the logs alone
  bool rebuild_store = false;               // -b: the history store built anew from the logs
};

// The one settings record of the process.
Settings& settings();
