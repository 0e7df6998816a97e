// korvane: turns a games.log into a web site of statistics.

#include <new>

#include "log/fatal_error.h"
#include "log/settings.h"
#include "run/console_buffer.h"
#include "run/heap_pages.h"
#include "run/options.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  buffer_console();
  // Records, lines and lists that cannot be had end the run with a message.
  std::set_new_handler(on_memory_exhausted);
  prefer_huge_heap_pages();
  if (argc < 2) print_usage(argv[0], stderr);
  ParsedOptions options = parse_options(argc, argv);
  if (options.logs.empty()) return options.exit_status;

  Settings& s = settings();
  if (!s.template_dir) s.template_dir = "Templates/framed";
  if (!s.output_dir) s.output_dir = "Html_log";
  if (!s.formula_text) s.formula_text = "F-((D/2)+(S))";
  return process_log(options.logs) ? 0 : 1;
}
