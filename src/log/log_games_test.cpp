#include "log/log_games.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "log/log_files.h"
#include "runtime/console.h"
#include "runtime/fatal_error.h"
#include "runtime/settings.h"
#include "testing/command.h"
#include "testing/game_dump.h"
#include "testing/sample_logs.h"
#include "testing/settings_guard.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A source that gives text in reads of at most `step` bytes.
LogSource text_source(const std::string& text, size_t step = static_cast<size_t>(-1)) {
  auto position = std::make_shared<size_t>(0);
  return [&text, step, position](char* buffer, size_t size) {
    const size_t n = std::min({size, step, text.size() - *position});
    std::copy_n(text.data() + *position, n, buffer);
    *position += n;
    return n;
  };
}

// A way of reading: workers and block size, and work after reading each game that leaves
// a mark in the game's dump.
LogGamesReading reading(int workers, size_t block_size) {
  LogGamesReading how;
  how.workers = workers;
  how.block_size = block_size;
  how.after_read = [](Game& game) {
    for (auto& player : game.players)
      player->effectiveness = player->frags + 0.5;
  };
  how.after_text = [](Game& game, GameText& text) {
    text.lines += "(after text: " + std::to_string(game.players.size()) + " players)\n";
  };
  return how;
}

// What reading the games gives: the console, with the dump of each game where take got it
// (and, with_text, its own text and where it lies), then the summary of the warnings
// counted.
std::string transcript(const LogSource& source, const LogGamesReading& how,
                       bool with_text = false) {
  reset_log_warnings();
  CaptureStderr();
  if (with_text) {
    read_log_games(source, how, [](std::unique_ptr<Game> game, GameText text) {
      std::fprintf(stderr, "<game>\n%s<text %llu-%llu%s>\n%s</text></game>\n",
                   testing_support::game_dump(*game).c_str(),
                   static_cast<unsigned long long>(text.begin),
                   static_cast<unsigned long long>(text.end), text.shut_down ? " shut down" : "",
                   text.lines.c_str());
    });
  } else {
    read_log_games(source, how, [](std::unique_ptr<Game> game) {
      std::fprintf(stderr, "<game>\n%s</game>\n", testing_support::game_dump(*game).c_str());
    });
  }
  std::string console = GetCapturedStderr();
  return console + "summary: " + log_warning_summary() + "\n";
}

// "" when the texts are the same, else the first line where they differ (transcripts are
// long: the whole texts would drown the difference).
std::string first_difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  size_t at = 0, line = 1;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    if (actual[at] == '\n') ++line;
    ++at;
  }
  const auto line_at = [at](const std::string& text) {
    const size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return text.substr(from, text.find('\n', at) - from);
  };
  return "line " + std::to_string(line) + ": '" + line_at(actual) + "' instead of '" +
         line_at(expected) + "'";
}

// The ways of reading compared with reading every game on this thread: one worker and
// several, parts as small as one game (and pieces of a few bytes, so that cuts fall
// everywhere) up to large blocks.
const LogGamesReading kReadings[] = {
    reading(1, 16),  reading(2, 16),   reading(3, 7),
    reading(2, 300), reading(4, 5000), reading(2, size_t{1} << 19),
};

std::string reading_name(const LogGamesReading& how) {
  return std::to_string(how.workers) + " workers, blocks of " + std::to_string(how.block_size);
}

// Expects every reading of text to give what the reading on this thread gives, with the
// games' texts and without.
void expect_same_readings(const std::string& name, const std::string& text) {
  for (bool with_text : {false, true}) {
    const std::string expected = transcript(text_source(text), reading(0, 0), with_text);
    for (const LogGamesReading& how : kReadings) {
      for (size_t step : {size_t{3}, static_cast<size_t>(-1)}) {
        EXPECT_EQ(first_difference(transcript(text_source(text, step), how, with_text), expected),
                  "")
            << name << ", " << reading_name(how) << ", reads of " << step
            << (with_text ? ", with texts" : "");
      }
    }
  }
}

std::string init(const std::string& map, const std::string& stamp = "  0:00") {
  return stamp + " InitGame: \\sv_hostname\\Host\\g_gametype\\0\\fraglimit\\20\\mapname\\" + map +
         "\n";
}

// A game with two players, kills, items, chat and warnings of several kinds.
std::string game(const std::string& map, bool exit = true) {
  std::string text = init(map);
  text +=
      "  0:01 ClientConnect: 0\n"
      "  0:01 ClientUserinfoChanged: 0 n\\A^1lice\\t\\0\\hc\\100\n"
      "  0:02 ClientConnect: 1\n"
      "  0:02 ClientUserinfoChanged: 1 n\\Bob\\t\\0\\skill\\3\n"
      "  0:03 Item: 0 weapon_rocketlauncher\n"
      "  0:04 Kill: 0 1 7: Alice killed Bob by MOD_ROCKET_SPLASH\n"
      "  0:05 Item: 1 item_unknown_thing\n"
      "  0:06 Kill: 1022 0 22: <world> killed Alice by MOD_TRIGGER_HURT\n"
      "  0:07 say: Bob: hello\n"
      "  0:08 Kill: 5 1 7: nobody\n"
      "  0:09 Weird: keyword\n"
      "no time stamp\n";
  if (exit) text += "  1:00 Exit: Fraglimit hit.\n";
  text +=
      "  1:00 score: 3  ping: 10  client: 0 Alice\n"
      "  1:01 ShutdownGame:\n"
      "  1:01 ------------------------------------------------------------\n";
  return text;
}

TEST(ReadLogGames, LogsThatStressTheCuts) {
  const std::string long_junk(4096, 'x');  // a line part of 4095 characters and the one lost
  // A long chat line in which every fifteenth part of 4096 characters starts "x:00 InitGame:".
  std::string long_say = "  0:10 say: Bob: ";
  while (long_say.size() < 20 * 4096)
    long_say += "x:00 InitGame: ";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"only control bytes", "\n\r\n\x01\x02\n"},
      {"no InitGame at all", "  0:01 Kill: 1 2 3: a\nbad line\n  0:02 Item: 1 x\n"},
      {"InitGame as the very first line",
       "0:00 InitGame: \\mapname\\first\n  0:05 ShutdownGame:\n"},
      {"InitGame as the last line", game("a") + init("last")},
      {"InitGame as the last line, without line end", game("a") + "  0:00 InitGame: \\mapname\\x"},
      {"an InitGame line without text", game("a") + "  0:00 InitGame:\n" + game("b")},
      {"several games", game("a") + game("b", false) + game("c") + game("d")},
      {"restarts without ShutdownGame",
       init("r1") + "  0:01 ClientConnect: 3\n" + init("r2") + init("r3") + game("r4")},
      {"lines before the first game and between games",
       "junk\n  0:00 Kill: 1 2 3: x\n" + game("a") + "between\n\n  9:00 Item: 1 x\n" + game("b")},
      {"CR LF line ends",
       "  0:00 InitGame: \\mapname\\crlf\r\n  0:01 ClientConnect: 0\r\n"
       "  0:02 Exit: x\r\n  0:03 ShutdownGame:\r\n" +
           game("b")},
      {"InitGame: in other lines",
       game("a") + "  0:05 say: Bob: InitGame: not a game\nInitGame: no stamp\n" +
           "  0:06 InitGame \\mapname\\nocolon\n" + game("b")},
      {"a long line whose next part is an InitGame line",
       game("a") + long_junk + "  0:00 InitGame: \\mapname\\inside\n  0:01 ClientConnect: 2\n" +
           game("b")},
      {"a long line whose next part starts with control bytes",
       game("a") + long_junk + "\x1b\x1f  0:00 InitGame: \\mapname\\ctl\n" + game("b")},
      {"InitGame: across the lost character of a long line",
       game("a") + std::string(4091, 'y') + " InitGame: \\mapname\\across\n" + game("b")},
      {"a long line holding InitGame lines", game("a") + long_say + "\n" + game("b")},
      {"a long line at the end without line end", game("a") + long_say},
  };
  for (const Case& c : cases)
    expect_same_readings(c.name, c.text);
}

TEST(ReadLogGames, QuietReadingCountsTheSameWarnings) {
  const testing_support::SettingsGuard guard;
  settings().quiet = true;
  expect_same_readings("quiet", game("a") + game("b", false) + "junk\n" + game("c"));
  EXPECT_NE(transcript(text_source(game("a")), reading(2, 1)).find("summary: korvane: "),
            std::string::npos);
}

TEST(ReadLogGames, GeneratedAndRealLogs) {
  const std::string generated = testing_support::generated_log(
      "--seed 5 --games 40 --players 2-12 --bots 30 --drop 20 --cutoff 20 "
      "--types dm,tdm,ctf,tourney");
  ASSERT_GT(generated.size(), 100000u);
  expect_same_readings("generated", generated);

  const std::string real = testing_support::read_file(testing_support::kRealLog);
  if (real.empty()) GTEST_SKIP() << "the real log is not there";
  expect_same_readings("real", real);
}

// An OSP match: stamps in seconds and tenths, a ServerTime line whose date follows after a
// tab, Weapon_Stats lines (one after a disconnect).
std::string osp_game(const std::string& map, const std::string& server_time =
                                                 "19.6 ServerTime:\t20200319205438\t20:54:38 "
                                                 "(19 Mar 2020)\n") {
  return "19.6 InitGame: \\g_gametype\\0\\mapname\\" + map + "\\gamename\\osp\n" + server_time +
         "19.6 Game_Start:\n"
         "19.9 ClientConnect: 0\n"
         "19.9 ClientUserinfoChanged: 0 n\\Bartoszer\\t\\0\n"
         "19.9 ClientConnect: 1\n"
         "19.9 ClientUserinfoChanged: 1 n\\Daemia\\t\\0\n"
         "35.3 Kill: 0 1 7: Bartoszer killed Daemia by MOD_ROCKET_SPLASH 3\n"
         "40.0 ClientDisconnect: 1\n"
         "40.0 Weapon_Stats: 1 Shotgun:330:48:7:2 Given:1185\n"
         "332.6 Game_End: Fraglimit\n"
         "332.6 Exit: Fraglimit hit.\n"
         "334.8 Weapon_Stats: 0 R.Launcher:44:18:12:1 Given:3185 Recvd:1081\n"
         "339.0 ShutdownGame:\n";
}

TEST(ReadLogGames, OspLogsAndStreamsOfBothKinds) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"OSP games", osp_game("a") + osp_game("b") + "0.0 Warmup:\n" + osp_game("c")},
      {"a vanilla log and an OSP log", game("a") + game("b", false) + osp_game("c") + game("d")},
      {"the date's lines at the end of a part",
       osp_game("a", "19.6 ServerTime:\t20200319205438\n") +
           "19.6 InitGame: \\mapname\\next\n19.6 ServerTime:\t20200319205438\n" +
           "19.6 InitGame: \\mapname\\last\n19.6 ServerTime:\n" + osp_game("b")},
  };
  for (const Case& c : cases)
    expect_same_readings(c.name, c.text);

  const std::string ffa = testing_support::read_file(testing_support::kOspFfaLog);
  const std::string warmups = testing_support::read_file(testing_support::kOspWarmupsLog);
  const std::string real = testing_support::read_file(testing_support::kRealLog);
  if (ffa.empty() || warmups.empty() || real.empty()) GTEST_SKIP() << "the real logs are not there";
  expect_same_readings("the real logs in one stream", real + ffa + warmups + real);
}

// Reads the files through LogFiles, as a run does.
std::string files_transcript(const std::vector<std::string>& paths, const LogGamesReading& how) {
  LogFiles files(paths);
  std::string text =
      transcript([&files](char* b, size_t n) { return files.read(b, n); }, how, true);
  for (const LogFiles::Failure& failure : files.failures())
    text += "failed: " + failure.path + " " + std::to_string(failure.error) + "\n";
  return text;
}

TEST(ReadLogGames, RotatedPairsCutAnywhere) {
  // Every place of the rotated pair's boundary across an InitGame line, a long line and the
  // lines around them.
  const std::string text = game("a") + std::string(4100, 'z') + "\n" + game("b") + game("c");
  testing_support::TempDir dir;
  const size_t from = game("a").size() - 40;
  for (size_t cut = from; cut < from + 4400;
       cut += cut < from + 200 || cut > from + 4100 ? 1 : 97) {
    const std::vector<std::string> paths = {dir.write("games.log.1", text.substr(0, cut)),
                                            dir.write("games.log", text.substr(cut))};
    const std::string expected = files_transcript(paths, reading(0, 0));
    for (const LogGamesReading& how : {reading(2, 16), reading(3, 50)}) {
      ASSERT_EQ(first_difference(files_transcript(paths, how), expected), "")
          << "boundary at " << cut << ", " << reading_name(how);
    }
  }
}

TEST(ReadLogGames, AReadErrorInTheMiddle) {
  // The folder cannot be read: the lines before it count and the logs after it are read on.
  testing_support::TempDir dir;
  const std::string text = game("a") + game("b") + game("c");
  const std::vector<std::string> paths = {dir.write("head.log", text.substr(0, 700)),
                                          dir.path().string(),
                                          dir.write("tail.log", text.substr(700))};
  const std::string expected = files_transcript(paths, reading(0, 0));
  EXPECT_NE(expected.find("failed: " + dir.path().string()), std::string::npos) << expected;
  for (const LogGamesReading& how : kReadings)
    EXPECT_EQ(first_difference(files_transcript(paths, how), expected), "") << reading_name(how);
}

TEST(ReadLogGames, ReadsLittleAheadOfTheGamesTaken) {
  // A long log made as it is read: take sees each game soon after its bytes were read, so
  // the memory a run holds does not grow with the log.
  const std::string one = game("m");
  const size_t games = 3000;
  size_t given = 0;
  const LogSource source = [&](char* buffer, size_t size) {
    size_t n = 0;
    while (n < size && given < games * one.size()) {
      buffer[n++] = one[given % one.size()];
      ++given;
    }
    return n;
  };
  size_t taken = 0, most_ahead = 0;
  const LogGamesReading how = reading(2, 4096);
  CaptureStderr();
  read_log_games(source, how, [&](std::unique_ptr<Game>) {
    ++taken;
    most_ahead = std::max(most_ahead, given - taken * one.size());
  });
  GetCapturedStderr();
  EXPECT_EQ(taken, games);
  EXPECT_LT(most_ahead, 64 * how.block_size) << "bytes read ahead of the games taken";
}

TEST(ReadLogGames, ReadsLittleAheadOfTheConsole) {
  // A damaged log: no InitGame line, and a warning for every line. Its console text is
  // printed as it is read, not held until the log ends.
  const std::string line(63, 'x');
  const std::string warning =
      "  LOG : line without time stamp skipped : " + line.substr(0, 60) + "\n";
  const size_t lines = 60000;
  size_t given = 0, most_ahead = 0;
  const LogSource source = [&](char* buffer, size_t size) {
    struct stat console;
    if (fstat(2, &console) == 0) {
      const size_t printed = static_cast<size_t>(console.st_size) / warning.size();
      most_ahead = std::max(most_ahead, given - std::min(given, printed * (line.size() + 1)));
    }
    size_t n = 0;
    while (n < size && given < lines * (line.size() + 1)) {
      buffer[n++] = given % (line.size() + 1) == line.size() ? '\n' : 'x';
      ++given;
    }
    return n;
  };
  CaptureStderr();
  read_log_games(source, reading(2, 4096), [](std::unique_ptr<Game>) {});
  const std::string console = GetCapturedStderr();
  EXPECT_EQ(console.size(), lines * warning.size());
  EXPECT_LT(most_ahead, size_t{2} << 20) << "bytes read ahead of the console printed";
}

}  // namespace

namespace {

// An error that ends the run, met while a worker reads a game ahead of its turn, ends it
// from the reading thread in its place: the console of the games before it, then its
// message, as on one thread; nothing of the games after it.
TEST(ReadLogGamesDeathTest, AnErrorMetOnAWorkerEndsTheRunInItsPlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string log;
  for (const char* map : {"q3dm1", "q3dm2", "fatal", "q3dm4", "q3dm5"})
    log += game(map);
  const auto read = [&log](int workers, size_t block_size) {
    LogGamesReading how = reading(workers, block_size);
    how.after_read = [](Game& game) {
      if (game.map_name && *game.map_name == "fatal") fatal_error("Malloc failed\n");
    };
    read_log_games(text_source(log), how, [](std::unique_ptr<Game> game) {
      std::fprintf(stderr, "<game %s>\n", game->map_name->c_str());
    });
    std::fflush(stderr);
    std::_Exit(0);
  };
  // What one thread prints: the warnings of the first two games, each game as it is taken,
  // the warnings met reading the third, then the message.
  std::string one_thread;
  // A matcher that keeps the console of the ended process (matched in this one).
  class Keep : public testing::MatcherInterface<const std::string&> {
   public:
    explicit Keep(std::string& into) : into_(into) {}
    bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
      into_ = text;
      return true;
    }
    void DescribeTo(std::ostream* os) const override { *os << "any console"; }

   private:
    std::string& into_;
  };
  const auto keep = [](std::string& into) {
    return testing::Matcher<const std::string&>(new Keep(into));
  };
  EXPECT_EXIT(read(0, 0), testing::ExitedWithCode(255), keep(one_thread));
  EXPECT_NE(one_thread.find("<game q3dm2>\n"), std::string::npos) << one_thread;
  EXPECT_EQ(one_thread.find("<game q3dm4>"), std::string::npos) << one_thread;
  for (const LogGamesReading& how : kReadings) {
    std::string console;
    EXPECT_EXIT(read(how.workers, how.block_size), testing::ExitedWithCode(255), keep(console));
    EXPECT_EQ(first_difference(console, one_thread), "") << reading_name(how);
  }
}

}  // namespace
