#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/settings.h"
#include "run/run_driver.h"
#include "testing/settings_guard.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

struct Parsed {
  ParsedOptions result;
  std::string console;
  Settings settings;
};

Parsed parse(std::vector<std::string> args) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  settings() = Settings{};
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  CaptureStderr();
  Parsed p{parse_options(static_cast<int>(argv.size()), argv.data()), "", {}};
  p.console = GetCapturedStderr();
  p.settings = settings();
  return p;
}

TEST(ParseOptions, OptionTable) {
  Parsed v = parse({"korvane", "-v", "games.log"});
  EXPECT_TRUE(v.result.logs.empty());
  EXPECT_EQ(v.result.exit_status, 0);
  EXPECT_EQ(v.console, "Version 2.1\n");

  Parsed t = parse({"korvane", "-t", "one", "-T", "two", "games.log"});
  EXPECT_EQ(t.result.logs, std::vector<std::string>{"games.log"});
  EXPECT_EQ(t.settings.template_dir, "two");
  EXPECT_EQ(t.console, "");

  Parsed c = parse({"korvane", "-c", "-a", "games.log"});
  EXPECT_EQ(c.settings.formula_text, "-a");
  EXPECT_FALSE(c.settings.keep_all_games);

  Parsed two = parse({"korvane", "games.log.1", "-a", "games.log"});
  EXPECT_EQ(two.result.logs, (std::vector<std::string>{"games.log.1", "games.log"}));
  EXPECT_EQ(two.settings.max_games, 1024);

  Parsed n = parse({"korvane", "-n", "30", "-N", "0012", "games.log"});
  EXPECT_EQ(n.settings.max_games, 12);
  EXPECT_EQ(n.result.logs, std::vector<std::string>{"games.log"});

  Parsed all = parse({"korvane", "-all", "-f", "-r", "-o", "out", "x.log"});
  EXPECT_TRUE(all.settings.keep_all_games);
  EXPECT_FALSE(all.settings.fun_colors);
  EXPECT_TRUE(all.settings.replace_spaces);
  EXPECT_EQ(all.settings.output_dir, "out");
  EXPECT_EQ(all.result.logs, std::vector<std::string>{"x.log"});
}

TEST(ParseOptions, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* console;
  };
  const Case cases[] = {
      {{"korvane", "-x", "games.log"}, "unknown option -x\n"},
      {{"korvane", "-", "games.log"}, "unknown option -\n"},
      {{"korvane", "games.log", "-c"}, "option -c needs a value\n"},
      {{"korvane", "-o"}, "option -o needs a value\n"},
      {{"korvane", "-a"}, "no log file given\n"},
      {{"korvane", "games.log", "-n"}, "option -n needs a value\n"},
      {{"korvane", "-n", "0", "games.log"},
       "option -n needs a number of games from 1 up, not '0'\n"},
      {{"korvane", "-n", "-5", "games.log"},
       "option -n needs a number of games from 1 up, not '-5'\n"},
      {{"korvane", "-n", "+5", "games.log"},
       "option -n needs a number of games from 1 up, not '+5'\n"},
      {{"korvane", "-n", "ten", "games.log"},
       "option -n needs a number of games from 1 up, not 'ten'\n"},
      {{"korvane", "-n", "12x", "games.log"},
       "option -n needs a number of games from 1 up, not '12x'\n"},
      {{"korvane", "-n", "", "games.log"}, "option -n needs a number of games from 1 up, not ''\n"},
      {{"korvane", "-n", "99999999999", "games.log"},
       "option -n needs a number of games from 1 up, not '99999999999'\n"},
      {{"korvane"}, ""},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_TRUE(p.result.logs.empty()) << c.console;
    EXPECT_EQ(p.result.exit_status, 2) << c.console;
    EXPECT_EQ(p.console, c.console);
  }
}

TEST(PrintUsage, TenLinesWithTheProgramName) {
  const std::string rest =
      " [-a] [-c formula] [-o path] [-t path] [-v] <file>\n"
      "  -a     - enables HTML-generation for *all* games\n"
      "  -c <xy>- calculation-string for effectiveness\n"
      "  -f     - turns fun-name colors off\n"
      "  -o     - output directory (must exist, pix-dir too)\n"
      "  -r     - replaces \" \" with \"_\" (player-names)\n"
      "  -t     - sets the template-directory\n"
      "  -v     - displays the version\n"
      "  <file> - complete path to the \"games.log\" - file\n"
      "           (e.g. C:\\Quake3\\baseq3\\games.log)\n";
  CaptureStderr();
  print_usage("/usr/local/bin/q3stats");
  EXPECT_EQ(GetCapturedStderr(), "usage: q3stats" + rest);
  CaptureStderr();
  print_usage("anything");
  EXPECT_EQ(GetCapturedStderr(), "usage: korvane" + rest);
  Parsed h = parse({"prog", "-h", "x.log"});
  EXPECT_TRUE(h.result.logs.empty());
  EXPECT_EQ(h.result.exit_status, 0);
  EXPECT_EQ(h.console, "usage: korvane" + rest);
}

TEST(MemoryLine, MillionsAndPaddedRemainder) {
  CaptureStderr();
  print_memory_line(1234567);
  print_memory_line(999);
  EXPECT_EQ(GetCapturedStderr(),
            "  using 1 MB 234567 bytes of memory\n"
            "  using 0 MB 000999 bytes of memory\n");
}

}  // namespace
