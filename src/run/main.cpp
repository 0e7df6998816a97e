// korvane: turns a games.log into a web site of statistics.

#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "korvane_paths.h"
#include "output/folder_overlap.h"
#include "run/data_files.h"
#include "run/heap_pages.h"
#include "run/options.h"
#include "run/run_driver.h"
#include "runtime/console.h"
#include "runtime/console_buffer.h"
#include "runtime/fatal_error.h"
#include "runtime/settings.h"

int main(int argc, char** argv) {
  buffer_console();
  // Records, lines and lists that cannot be had end the run with a message.
  std::set_new_handler(on_memory_exhausted);
  prefer_huge_heap_pages();
  // A file-size limit (ulimit -f) fails the write that passes it ("File too large"), which
  // the run reports like a full disk, keeping the old file, instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  // A console that is closed under the run (korvane ... 2>&1 | head) fails the writes to
  // it, which go nowhere, instead of killing the run in the middle of its site.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc < 2) print_usage(argv[0], stderr);
  ParsedOptions options = parse_options(argc, argv);
  if (options.logs.empty()) return options.exit_status;

  Settings& s = settings();
  // maps.txt and the default templates: from the start folder when they are there, else
  // from the folder they were installed in.
  s.data_dir = kInstalledDataDir;
  if (!s.template_dir) s.template_dir = find_data_file("Templates/framed", s.data_dir);
  if (!s.output_dir) s.output_dir = "Html_log";
  if (!s.formula_text) s.formula_text = "F-((D/2)+(S))";
  if (!output_apart_from_templates(s.output_dir->c_str(), s.template_dir->c_str())) return 2;
  const RunOutcome result = process_log(options.logs);
  // Quiet, the warnings about log lines come down to one line.
  if (s.quiet) {
    const std::string summary = log_warning_summary();
    if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
  }
  switch (result) {
    case RunOutcome::done:
      return 0;
    case RunOutcome::output_busy:
      return 75;  // cron's "try again later" (EX_TEMPFAIL)
    case RunOutcome::failed:
      break;
  }
  return 1;
}
