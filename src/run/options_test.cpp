/*
 * Tests parse_options, print_usage and print_memory_line by running them with standard output and
 * standard error captured. Each parse call starts from default settings and puts the process-wide
 * settings back afterwards, so no case sees another's options. Cases check the logs kept, the exit
 * status, the settings written and the exact console text.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_driver.h"
#include "runtime/settings.h"
#include "testing/settings_guard.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// One parse_options run: its result, what it printed on each stream, and a copy of the settings it
// left behind.
struct Parsed {
  ParsedOptions result;
  std::string console;  // standard error
  Settings settings;
  std::string out;  // standard output
};

// args is taken by value so the strings behind argv live until parse_options returns. argv has no
// closing null pointer; parse_options stops at argc.
Parsed parse(std::vector<std::string> args) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  // Without this reset, options left set by an earlier test would show up here, such as a -q that
  // was never given.
  settings() = Settings{};
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  CaptureStdout();
  CaptureStderr();
  // The braces follow the field order of Parsed: result, console, settings, out.
  Parsed p{parse_options(static_cast<int>(argv.size()), argv.data()), "", {}, ""};
  // stdout may still hold the output of printf in its buffer, so it is flushed before the capture
  // is read.
  std::fflush(stdout);
  p.console = GetCapturedStderr();
  p.out = GetCapturedStdout();
  // Copied while the guard is alive; once parse returns, the guard puts the old settings back.
  p.settings = settings();
  return p;
}

TEST(ParseOptions, OptionTable) {
  // -v returns as soon as it is read, so the log after it is never added and the status stays 0.
  Parsed v = parse({"korvane", "-v", "games.log"});
  EXPECT_TRUE(v.result.logs.empty());
  EXPECT_EQ(v.result.exit_status, 0);
  EXPECT_EQ(v.console, "");
  EXPECT_EQ(v.out, "Version 2.1\n");
  // Logs gathered before --version are dropped too, because result.logs is only filled after the
  // loop.
  Parsed version = parse({"korvane", "games.log", "--version"});
  EXPECT_EQ(version.result.exit_status, 0);
  EXPECT_EQ(version.out, "Version 2.1\n");

  Parsed q = parse({"korvane", "-q", "-c", "F-D", "games.log"});
  EXPECT_TRUE(q.settings.quiet);
  EXPECT_EQ(q.settings.formula_text, "F-D");

  // Option letters match in either case, and a later value overwrites an earlier one, so -T two
  // wins over -t one.
  Parsed t = parse({"korvane", "-t", "one", "-T", "two", "games.log"});
  EXPECT_EQ(t.result.logs, std::vector<std::string>{"games.log"});
  EXPECT_EQ(t.settings.template_dir, "two");
  EXPECT_EQ(t.console, "");

  Parsed c = parse({"korvane", "-c", "F-((D/2)+(S)))", "-a", "games.log"});
  EXPECT_EQ(c.settings.formula_text, "F-((D/2)+(S)))");
  EXPECT_TRUE(c.settings.keep_all_games);

  Parsed two = parse({"korvane", "games.log.1", "-a", "games.log"});
  EXPECT_EQ(two.result.logs, (std::vector<std::string>{"games.log.1", "games.log"}));
  EXPECT_EQ(two.settings.max_games, 1024);

  // The last -n wins, and from_chars accepts leading zeros, so "0012" gives 12.
  Parsed n = parse({"korvane", "-n", "30", "-N", "0012", "games.log"});
  EXPECT_EQ(n.settings.max_games, 12);
  EXPECT_EQ(n.result.logs, std::vector<std::string>{"games.log"});

  // Only the second character counts, so "-all" is -a.
  Parsed all = parse({"korvane", "-all", "-f", "-r", "-o", "out", "x.log"});
  EXPECT_TRUE(all.settings.keep_all_games);
  EXPECT_FALSE(all.settings.fun_colors);
  EXPECT_TRUE(all.settings.replace_spaces);
  EXPECT_EQ(all.settings.output_dir, "out");
  EXPECT_EQ(all.result.logs, std::vector<std::string>{"x.log"});
  EXPECT_EQ(all.settings.store_path, std::nullopt);
  EXPECT_FALSE(all.settings.no_store);
  EXPECT_FALSE(all.settings.rebuild_store);

  // The history store: its place, building it anew, and running without it.
  Parsed store = parse({"korvane", "-s", "/var/lib/q3/store", "-B", "x.log"});
  EXPECT_EQ(store.settings.store_path, "/var/lib/q3/store");
  EXPECT_TRUE(store.settings.rebuild_store);
  EXPECT_EQ(store.result.logs, std::vector<std::string>{"x.log"});
  Parsed logs_alone = parse({"korvane", "-l", "x.log"});
  EXPECT_TRUE(logs_alone.settings.no_store);
  EXPECT_EQ(logs_alone.console, "");
}

// Each case must end with status 2, no logs and nothing on standard output. The formula errors
// print no "try" line because that branch returns without command_line_error.
TEST(ParseOptions, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* console;
  };
  // "-" has '\0' as its letter and "--" has '-', so both fall to the unknown-option branch. "-c
  // -a" takes "-a" as the formula. "99999999999" overflows int, which from_chars reports as an
  // error. A bare "korvane" prints nothing here, because the usage text is printed by main.
  const Case cases[] = {
      {{"korvane", "-x", "games.log"}, "unknown option -x\ntry 'korvane --help'\n"},
      {{"korvane", "-", "games.log"}, "unknown option -\ntry 'korvane --help'\n"},
      {{"korvane", "--", "games.log"}, "unknown option --\ntry 'korvane --help'\n"},
      {{"korvane", "--quiet", "games.log"}, "unknown option --quiet\ntry 'korvane --help'\n"},
      {{"korvane", "--helpme", "games.log"}, "unknown option --helpme\ntry 'korvane --help'\n"},
      {{"/opt/bin/q3stats", "-x", "games.log"}, "unknown option -x\ntry 'q3stats --help'\n"},
      {{"korvane", "games.log", "-c"}, "option -c needs a value\ntry 'korvane --help'\n"},
      {{"korvane", "-o"}, "option -o needs a value\ntry 'korvane --help'\n"},
      {{"korvane", "-a"}, "no log file given\ntry 'korvane --help'\n"},
      {{"korvane", "games.log", "-n"}, "option -n needs a value\ntry 'korvane --help'\n"},
      {{"korvane", "games.log", "-s"}, "option -s needs a value\ntry 'korvane --help'\n"},
      {{"korvane", "-l", "-s", "store", "games.log"},
       "option -l (no history store) goes with neither -s nor -b\ntry 'korvane --help'\n"},
      {{"korvane", "-b", "-l", "games.log"},
       "option -l (no history store) goes with neither -s nor -b\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "0", "games.log"},
       "option -n needs a number of games from 1 up, not '0'\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "-5", "games.log"},
       "option -n needs a number of games from 1 up, not '-5'\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "+5", "games.log"},
       "option -n needs a number of games from 1 up, not '+5'\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "ten", "games.log"},
       "option -n needs a number of games from 1 up, not 'ten'\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "12x", "games.log"},
       "option -n needs a number of games from 1 up, not '12x'\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "", "games.log"},
       "option -n needs a number of games from 1 up, not ''\ntry 'korvane --help'\n"},
      {{"korvane", "-n", "99999999999", "games.log"},
       "option -n needs a number of games from 1 up, not '99999999999'\ntry 'korvane --help'\n"},
      // An empty folder name would read the templates from the root folder, or fail to
      // make the output folder only once the whole log was read.
      {{"korvane", "-t", "", "games.log"},
       "option -t needs a folder, not ''\ntry 'korvane --help'\n"},
      {{"korvane", "-O", "", "games.log"},
       "option -O needs a folder, not ''\ntry 'korvane --help'\n"},
      // A formula that means nothing ends the run before anything is read; the message
      // says what and where.
      {{"korvane", "-c", "X", "games.log"},
       "invalid formula 'X': 'X' at character 1 is not a variable (F D K S T t), a number, an "
       "operator or a bracket\n"},
      {{"korvane", "-c", "", "games.log"}, "invalid formula '': it is empty\n"},
      {{"korvane", "-c", "F-(D", "games.log"},
       "invalid formula 'F-(D': '(' at character 3 is never closed\n"},
      {{"korvane", "-c", "-a", "games.log"},
       "invalid formula '-a': 'a' at character 2 is not a variable (F D K S T t), a number, an "
       "operator or a bracket\n"},
      {{"korvane"}, ""},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_TRUE(p.result.logs.empty()) << c.console;
    EXPECT_EQ(p.result.exit_status, 2) << c.console;
    EXPECT_EQ(p.console, c.console);
    EXPECT_EQ(p.out, "") << c.console;
  }
}

// print_usage names the program after the last '/' of argv0, and "korvane" when argv0 has none.
// Apart from that first line, the text is the same on either stream.
TEST(PrintUsage, HelpOnStandardOutputWithTheProgramName) {
  CaptureStdout();
  print_usage("/usr/local/bin/q3stats", stdout);
  std::fflush(stdout);
  const std::string named = GetCapturedStdout();
  EXPECT_EQ(named.substr(0, named.find('\n')), "usage: q3stats [options] LOG...");
  CaptureStderr();
  print_usage("anything", stderr);
  const std::string help = GetCapturedStderr();
  EXPECT_EQ(help.substr(0, help.find('\n')), "usage: korvane [options] LOG...");
  EXPECT_EQ(named.substr(named.find('\n')), help.substr(help.find('\n')));
  // Each of these returns before the "-x" after it is read, so no unknown-option error appears.
  // The name "prog" has no '/', so the text matches the "anything" run, usage line included.
  for (const char* option : {"-h", "--help", "-?", "-HELP"}) {
    Parsed h = parse({"prog", "x.log", option, "-x"});
    EXPECT_TRUE(h.result.logs.empty()) << option;
    EXPECT_EQ(h.result.exit_status, 0) << option;
    EXPECT_EQ(h.console, "") << option;
    EXPECT_EQ(h.out, help) << option;
  }
}

// The counts are split at one million bytes, with the remainder padded to six digits: 1234567
// becomes 1 MB 234567 bytes, and 999 becomes 0 MB 000999 bytes.
TEST(MemoryLine, MillionsAndPaddedRemainder) {
  CaptureStderr();
  print_memory_line(1234567);
  print_memory_line(999);
  EXPECT_EQ(GetCapturedStderr(),
            "  using 1 MB 234567 bytes of memory\n"
            "  using 0 MB 000999 bytes of memory\n");
}

}  // namespace
