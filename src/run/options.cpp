#include "run/options.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "log/settings.h"

void print_usage(const char* argv0) {
  const char* slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
  const char* name = slash ? slash + 1 : "korvane";
  std::fprintf(stderr, "usage: %s [-a] [-c formula] [-o path] [-t path] [-v] <file>\n", name);
  std::fprintf(stderr, "  -a     - enables HTML-generation for *all* games\n");
  std::fprintf(stderr, "  -c <xy>- calculation-string for effectiveness\n");
  std::fprintf(stderr, "  -f     - turns fun-name colors off\n");
  std::fprintf(stderr, "  -o     - output directory (must exist, pix-dir too)\n");
  std::fprintf(stderr, "  -r     - replaces \" \" with \"_\" (player-names)\n");
  std::fprintf(stderr, "  -t     - sets the template-directory\n");
  std::fprintf(stderr, "  -v     - displays the version\n");
  std::fprintf(stderr, "  <file> - complete path to the \"games.log\" - file\n");
  std::fprintf(stderr, "           (e.g. C:\\Quake3\\baseq3\\games.log)\n");
}

namespace {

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

}  // namespace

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
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    std::optional<std::string>* value_setting = nullptr;
    switch (letter) {
      case 'a':
        s.keep_all_games = true;
        break;
      case 'f':
        s.fun_colors = false;
        break;
      case 'r':
        s.replace_spaces = true;
        break;
      case 'c':
        value_setting = &s.formula_text;
        break;
      case 'o':
        value_setting = &s.output_dir;
        break;
      case 't':
        value_setting = &s.template_dir;
        break;
      case 'n': {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "option %s needs a value\n", arg);
          result.exit_status = 2;
          return result;
        }
        const char* value = argv[++i];
        const std::optional<int> n = games_number(value);
        if (!n) {
          std::fprintf(stderr, "option %s needs a number of games from 1 up, not '%s'\n", arg,
                       value);
          result.exit_status = 2;
          return result;
        }
        s.max_games = *n;
        break;
      }
      case 'h':
      case '?':
        print_usage(argv[0]);
        return result;
      case 'v':
        std::fprintf(stderr, "Version %s\n", kVersion);
        return result;
      default:
        std::fprintf(stderr, "unknown option %s\n", arg);
        result.exit_status = 2;
        return result;
    }
    if (value_setting) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "option %s needs a value\n", arg);
        result.exit_status = 2;
        return result;
      }
      *value_setting = argv[++i];
    }
  }
  result.logs = std::move(logs);
  if (result.logs.empty()) {
    // Without any argument the usage text has said it all.
    if (argc > 1) std::fprintf(stderr, "no log file given\n");
    result.exit_status = 2;
  }
  return result;
}
