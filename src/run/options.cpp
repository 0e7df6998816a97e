#include "run/options.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "runtime/settings.h"
#include "stats/formula.h"

namespace {

// The help text after its first line; the README's options and the man page say the same.
constexpr const char* kHelpText =
    "Writes a web site of statistics from the log (games.log) of a Quake III Arena server.\n"
    "Several logs are read in the order given as one (a rotated pair: games.log.1 games.log).\n"
    "Every game read is kept once in the history store, so the site keeps it after its log\n"
    "is gone, under the same number.\n"
    "\n"
    "  -a             keep every game, also those without an Exit line (by default only\n"
    "                 the games that ended with an Exit line are kept)\n"
    "  -b             build the history store anew from the logs given (the old one is\n"
    "                 kept as STORE.old)\n"
    "  -c FORMULA     effectiveness formula over F frags, D deaths, K kills, S suicides,\n"
    "                 T team kills, t seconds played (default F-((D/2)+(S)))\n"
    "  -f             player names without their colours\n"
    "  -l             no history store: the site shows the games of the logs alone\n"
    "  -n N           show the latest N games (default 1024)\n"
    "  -o FOLDER      output folder, created when missing (default Html_log)\n"
    "  -q             quiet, for cron: only errors, and one line that counts the skipped\n"
    "                 log lines\n"
    "  -r             blanks, <, > and * in player names become _\n"
    "  -s STORE       the history store (default FOLDER/.korvane-store)\n"
    "  -t FOLDER      template folder (default Templates/framed)\n"
    "  -h, --help     this help\n"
    "  -v, --version  the version\n"
    "\n"
    "maps.txt (the long map names) and the default templates Templates/framed are read\n"
    "from the folder korvane is started in when they are there, else from the folder\n"
    "korvane is installed with: /usr/share/korvane from the Debian package,\n"
    "PREFIX/share/korvane from cmake --install.\n"
    "\n"
    "Example:\n"
    "  korvane -q -o /var/www/html/q3stats ~/.q3a/baseq3/games.log.1 ~/.q3a/baseq3/games.log\n"
    "\n"
    "Exit status: 0 the site is written; 1 a log not opened or not read to its end, no\n"
    "game kept (nothing is written then), the site not completely written, or a history\n"
    "store that is damaged, newer or cannot be written (nothing is written then); 2 a\n"
    "command-line error (also an output folder in the template folder); 75 another\n"
    "korvane run is writing the output folder, or another program holds the store\n"
    "(nothing is written; try again later); 255 a fatal error (no memory, a broken\n"
    "template).\n";

// The program name of the usage line: argv0 after its last '/', "korvane" when it has none.
const char* program_name(const char* argv0) {
  const char* slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
  return slash ? slash + 1 : "korvane";
}

// Whether an option takes the next argument, whatever it is, as its value.
bool takes_value(char letter) {
  return letter == 'c' || letter == 'n' || letter == 'o' || letter == 's' || letter == 't';
}

// The number of games of -n: a whole number from 1 up, in decimal digits alone; none for
// anything else.
std::optional<int> games_number(const char* text) {
  const char* end = text + std::strlen(text);
  int n = 0;
  const auto [stop, error] = std::from_chars(text, end, n);
  if (error != std::errc() || stop != end || text[0] == '-' || text[0] == '+' || n < 1)
    return std::nullopt;
  return n;
}

// Ends the reading of a command line that asks for something korvane does not know: the
// message (printed by the caller) is followed by where to look.
ParsedOptions command_line_error(const char* argv0) {
  std::fprintf(stderr, "try '%s --help'\n", program_name(argv0));
  ParsedOptions result;
  result.exit_status = 2;
  return result;
}

}  // namespace

void print_usage(const char* argv0, std::FILE* out) {
  std::fprintf(out, "usage: %s [options] LOG...\n", program_name(argv0));
  std::fputs(kHelpText, out);
}

ParsedOptions parse_options(int argc, char** argv) {
  Settings& s = settings();
  ParsedOptions result;
  std::vector<std::string> logs;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      logs.emplace_back(arg);
      continue;
    }
    // The two long options; every other option is known by its second character alone.
    if (std::strcmp(arg, "--help") == 0) {
      print_usage(argv[0], stdout);
      return result;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("Version %s\n", kVersion);
      return result;
    }
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    if (takes_value(letter) && i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value\n", arg);
      return command_line_error(argv[0]);
    }
    switch (letter) {
      case 'a':
        s.keep_all_games = true;
        break;
      case 'b':
        s.rebuild_store = true;
        break;
      case 'l':
        s.no_store = true;
        break;
      case 's':
        s.store_path = argv[++i];
        break;
      case 'f':
        s.fun_colors = false;
        break;
      case 'q':
        s.quiet = true;
        break;
      case 'r':
        s.replace_spaces = true;
        break;
      case 'c': {
        // Checked when read: a formula that means nothing ends the run before any reading.
        const char* formula = argv[++i];
        if (const std::optional<std::string> problem = formula_problem(formula)) {
          std::fprintf(stderr, "invalid formula '%s': %s\n", formula, problem->c_str());
          result.exit_status = 2;
          return result;
        }
        s.formula_text = formula;
        break;
      }
      case 'n': {
        const char* value = argv[++i];
        const std::optional<int> n = games_number(value);
        if (!n) {
          std::fprintf(stderr, "option %s needs a number of games from 1 up, not '%s'\n", arg,
                       value);
          return command_line_error(argv[0]);
        }
        s.max_games = *n;
        break;
      }
      case 'o':
      case 't': {
        // An empty name is no folder: the templates would be read from the root folder,
        // and the output folder would fail only once the whole log was read.
        const char* folder = argv[++i];
        if (folder[0] == '\0') {
          std::fprintf(stderr, "option %s needs a folder, not ''\n", arg);
          return command_line_error(argv[0]);
        }
        (letter == 'o' ? s.output_dir : s.template_dir) = folder;
        break;
      }
      case 'h':
      case '?':
        print_usage(argv[0], stdout);
        return result;
      case 'v':
        std::printf("Version %s\n", kVersion);
        return result;
      default:
        std::fprintf(stderr, "unknown option %s\n", arg);
        return command_line_error(argv[0]);
    }
  }
  if (s.no_store && (s.store_path || s.rebuild_store)) {
    std::fprintf(stderr, "option -l (no history store) goes with neither -s nor -b\n");
    return command_line_error(argv[0]);
  }
  result.logs = std::move(logs);
  if (result.logs.empty()) {
    // Without any argument the usage text has said it all.
    if (argc > 1) {
      std::fprintf(stderr, "no log file given\n");
      return command_line_error(argv[0]);
    }
    result.exit_status = 2;
  }
  return result;
}
