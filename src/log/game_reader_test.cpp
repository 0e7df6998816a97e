/*
 * Reads small hand-written logs and, when they are present, real server logs through read_game and
 * the helpers read_games_from and read_one_game. It then checks each Game's settings, times,
 * completeness and player figures, the console warnings captured from stderr, and the GameText a
 * caller can ask for. Warnings are compared exactly, so an empty captured text means every line
 * was understood or lay between games. The real-log tests skip themselves when their files are
 * absent. The last one checks the reader against figures that server_figures reads back from the
 * log with its own regular expressions.
 */
#include "log/game_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "runtime/console.h"
#include "runtime/settings.h"
#include "testing/log_text.h"
#include "testing/sample_logs.h"
#include "testing/settings_guard.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using testing_support::read_games_from;
using testing_support::read_one_game;

namespace {

// Shared InitGame line at 0:00 for game type 4 on map q3ctf1; its limits are written in octal and
// hex, and it carries no capturelimit key.
const char kInit[] =
    "  0:00 InitGame: \\sv_hostname\\^1Red Host\\g_gametype\\4\\fraglimit\\010"
    "\\timelimit\\0x1F\\mapname\\q3ctf1\n";

TEST(ReadGame, SettingsOfTheInitGameLine) {
  // The junk line before InitGame belongs to no game; the game then runs from the 0:00 stamp to
  // the ShutdownGame at 0:30.
  auto game = read_one_game(std::string("junk before\n") + kInit + " 0:30 ShutdownGame:\n");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->map_name, "q3ctf1");
  EXPECT_EQ(game->host_name, "^1Red Host");
  EXPECT_EQ(game->game_type, 4);
  // 010 and 0x1F follow the %i rules of info_number, giving 8 and 31; the missing capturelimit
  // stays -1.
  EXPECT_EQ(game->frag_limit, 8);
  EXPECT_EQ(game->time_limit, 31);
  EXPECT_EQ(game->capture_limit, -1);
  EXPECT_EQ(game->duration, 30);

  // Absent keys: a number setting falls back to -1, a text setting to no value at all.
  auto bare = read_one_game(" 0:00 InitGame: \\mapname\\x\n 0:01 ShutdownGame:\n");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->game_type, -1);
  EXPECT_EQ(bare->host_name, std::nullopt);
}

TEST(ReadGame, FramingAndCompleteness) {
  // Three games: one closed by Exit and ShutdownGame, one by ShutdownGame alone, one cut off by
  // the end of the text. The dashed line after the first ShutdownGame falls between games, so it
  // brings no Unknown Key-Word warning.
  const std::string log = std::string(kInit) +
                          " 5:00 Exit: Fraglimit hit.\n"
                          " 5:05 ShutdownGame:\n"
                          " 5:05 ------------------------------------------------------------\n" +
                          kInit + " 0:40 ShutdownGame:\n" + kInit + " 0:10 ClientConnect: 1\n";
  CaptureStderr();
  auto games = read_games_from(log);
  // Empty even though the third game's client never gets a name: a game the text ends inside is
  // returned without its closing bookkeeping, which is where the nameless-player warning comes
  // from.
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(games.size(), 3u);
  // Exit at 5:00 marks the game complete and fixes its duration at 300; the ShutdownGame at 5:05
  // changes nothing.
  EXPECT_EQ(games[0]->complete, 1);
  EXPECT_EQ(games[0]->duration, 300);
  // Without Exit, completeness stays 0 and the duration runs to ShutdownGame at 0:40.
  EXPECT_EQ(games[1]->complete, 0);
  EXPECT_EQ(games[1]->duration, 40);
  EXPECT_EQ(games[2]->complete, 0) << "the file ends inside the game";
  EXPECT_EQ(games[2]->player_count, 1);
}

TEST(ReadGame, UnknownKeywordsAndLinesWithoutTimeStamp) {
  const std::string log = std::string(kInit) +
                          " 0:01 ------------\n"
                          " 0:02 Weird: stuff\n"
                          "no time stamp here\n"
                          " 0:03 ShutdownGame:\n" +
                          "another bad line\n" + kInit + " 0:09 ShutdownGame:\n";
  CaptureStderr();
  auto games = read_games_from(log);
  // Inside a game the dashed line is reported under the keyword "-" and Weird under its own name;
  // a line without a stamp is warned about both inside a game and between games.
  EXPECT_EQ(GetCapturedStderr(),
            "Unknown Key-Word : -\n"
            "Unknown Key-Word : Weird\n"
            "  LOG : line without time stamp skipped : no time stamp here\n"
            "  LOG : line without time stamp skipped : another bad line\n");
  EXPECT_EQ(games.size(), 2u) << "a bad line loses nothing after it";
}

TEST(ReadGame, InitGameInsideAGameStartsTheNextOne) {
  // A server restart: the first game has no ShutdownGame, the next InitGame stands at 0:00.
  const std::string log = std::string(kInit) +
                          " 9:00 ClientConnect: 1\n"
                          " 9:30 Exit: Timelimit hit.\n" +
                          kInit +
                          " 0:05 ClientConnect: 1\n"
                          " 0:20 ShutdownGame:\n";
  CaptureStderr();
  auto games = read_games_from(log);
  // The second game's nameless client is reported with its connection time 0:05, printed as 0:5.
  // The first game, cut off by the next InitGame, is never closed, so its client goes unreported.
  EXPECT_EQ(GetCapturedStderr(), "<null>-name ---> client 1 on map q3ctf1 at 0:5\n")
      << "only the second game is closed";
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0]->complete, 1) << "an Exit was seen";
  EXPECT_EQ(games[0]->player_count, 1);
  EXPECT_EQ(games[0]->players[0]->event_times->count, 1) << "no closing bookkeeping";
  EXPECT_EQ(games[1]->player_count, 1);
  EXPECT_EQ(games[1]->start_time, 5) << "InitGame at 0:00 starts with the first connection";
  // ShutdownGame at 0:20 less the start of 5 gives 15.
  EXPECT_EQ(games[1]->duration, 15);
}

TEST(ReadGame, DamagedTimeStampGivesTheSameTimeEverywhere) {
  // A line whose stamp begins with the byte 0xA0: its minutes are 112 * 10 + 5 whatever
  // the signedness of char, so the kill's event time is 67500 - 10 (the first connection
  // starts the game).
  const std::string log =
      " 0:00 InitGame: \\mapname\\m1\n"
      " 0:10 ClientConnect: 1\n"
      " 0:10 ClientConnect: 2\n"
      "\xA0"
      "5:00 Kill: 1 2 10: A killed B\n"
      " 6:00 ShutdownGame:\n";
  CaptureStderr();
  auto game = read_one_game(log);
  GetCapturedStderr();
  ASSERT_NE(game, nullptr);
  // Player 0's event times: elems[0] holds its connection at 0 seconds into the game, elems[1] the
  // kill.
  const zel_iarray& times = *game->players[0]->event_times;
  ASSERT_GE(times.count, 2);
  EXPECT_EQ(times.elems[1], 67490);
}

// An OSP match: stamps in seconds and tenths, the ServerTime line whose date and time for
// people follow after tabs, the phase lines, a Kill line with one more number.
const char kOspMatch[] =
    "19.6 ------------------------------------------------------------\n"
    "19.6 InitGame: \\fraglimit\\20\\g_gametype\\0\\mapname\\ASYLUM\\gamename\\osp\n"
    "19.6 ServerTime:\t20200319205438\t20:54:38 (19 Mar 2020)\n"
    "19.6 Game_Start:\n"
    "19.9 ClientConnect: 0\n"
    "19.9 ClientUserinfoChanged: 0 n\\Bartoszer\\t\\0\n"
    "19.9 ClientBegin: 0\n"
    "19.9 ClientConnect: 1\n"
    "19.9 ClientUserinfoChanged: 1 n\\Daemia\\t\\0\\skill\\ 2.00\n"
    "35.3 Kill: 0 1 7: Bartoszer killed Daemia by MOD_ROCKET_SPLASH 3\n"
    "332.6 Game_End: Fraglimit\n"
    "332.6 Exit: Fraglimit hit.\n"
    "332.6 score: 1  ping: 2  client: 0 Bartoszer\n"
    "334.8 Weapon_Stats: 0 R.Launcher:44:18:12:1 Given:3185 Recvd:1081 Armor:550 Health:100\n"
    "339.0 ShutdownGame:\n"
    "339.0 ------------------------------------------------------------\n"
    "0.0 InitGame: \\g_gametype\\0\\mapname\\ospdm1\\gamename\\osp\n"
    "0.0 ServerTime:\t20170621112912\t11:29:12 (21 Jun 2017)\n"
    "0.0 Warmup:\n"
    "2.8 ClientConnect: 0\n"
    "2.8 ClientUserinfoChanged: 0 n\\Bartoszer\\t\\0\n"
    "13.0 ShutdownGame:\n";

TEST(ReadGame, OspMatchAndWarmup) {
  CaptureStderr();
  auto games = read_games_from(kOspMatch);
  EXPECT_EQ(GetCapturedStderr(), "") << "every line understood, the frags as the server counts";
  ASSERT_EQ(games.size(), 2u);
  const Game& match = *games[0];
  EXPECT_EQ(match.complete, 1);
  // InitGame at 19.6 is not at zero, so the start is its own stamp with the tenths dropped, 19;
  // Exit at 332.6 then gives 332 - 19 = 313.
  EXPECT_EQ(match.start_time, 19);
  EXPECT_EQ(match.duration, 313);
  EXPECT_EQ(match.map_name, "ASYLUM");
  EXPECT_EQ(match.frag_limit, 20);
  EXPECT_EQ(match.date, 1584651278) << "2020-03-19 20:54:38";
  ASSERT_EQ(match.player_count, 2);
  // The Kill line's extra trailing number is accepted: the kill counts as a frag and under the
  // rocket splash cause.
  EXPECT_EQ(match.players[0]->frags, 1);
  EXPECT_EQ(match.players[0]->kills_by_cause[kCauseRocketSplash], 1);
  EXPECT_EQ(match.players[0]->score, 1);
  // The userinfo's skill value 2.00 is appended to the name as _[2].
  EXPECT_EQ(match.players[1]->name, "Daemia_[2]");
  ASSERT_NE(match.players[0]->weapon_stats, nullptr);
  // R.Launcher:44:18:12:1 gives 18 hits, the second number of the weapon field.
  EXPECT_EQ(match.players[0]->weapon_stats->hits[kStatRocketLauncher], 18);

  const Game& warmup = *games[1];
  EXPECT_EQ(warmup.complete, 0) << "a warmup has no Exit line";
  EXPECT_EQ(warmup.start_time, 2) << "InitGame at 0.0 starts with the first connection";
  EXPECT_EQ(warmup.date, 1498044552 + 2) << "2017-06-21 11:29:12 and the 2 s before it";
  // The start is the first connection at 2.8, read as 2, so ShutdownGame at 13.0 gives 11.
  EXPECT_EQ(warmup.duration, 11);
}

TEST(ReadGame, ServerTimeForms) {
  const std::string init = "10.0 InitGame: \\mapname\\m\n";
  struct Case {
    const char* name;
    std::string lines;  // after the InitGame line at 10.0
    std::optional<int64_t> date;
    const char* console;
  };
  // The date is the ServerTime's seconds moved back to the game's start, with the stamps read as
  // whole seconds. For example, 60 written at 16.5 dates the game 60 - (16 - 10) = 54. Tabs or
  // spaces may separate the fields and the readable time may be missing. Only the first ServerTime
  // counts, and month 13 or an empty value gives no date and a warning.
  const Case cases[] = {
      {"later than the start", "16.5 ServerTime:\t19700101000100\t00:01:00 (1 Jan 1970)\n", 54, ""},
      {"on one line", "10.0 ServerTime: 19700101000100 00:01:00 (1 Jan 1970)\n", 60, ""},
      {"without the time for people", "10.0 ServerTime:\t19700101000100\n11.0 Exit: x\n", 60, ""},
      {"the first line dates the game",
       "10.0 ServerTime:\t19700101000100\n12.0 ServerTime:\t19700101000500\n", 60, ""},
      {"no real date", "10.0 ServerTime:\t19701301000100\t00:01:00 (1 Jan 1970)\n", std::nullopt,
       "  LOG : ServerTime without date : 19701301000100\n"},
      {"nothing after it", "10.0 ServerTime:\n11.0 Exit: x\n", std::nullopt,
       "  LOG : ServerTime without date : \n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    auto game = read_one_game(init + c.lines + "20.0 ShutdownGame:\n");
    EXPECT_EQ(GetCapturedStderr(), c.console) << c.name;
    ASSERT_NE(game, nullptr) << c.name;
    EXPECT_EQ(game->date, c.date) << c.name;
    // Cases with an Exit at 11.0 measure 1 second from the start at 10.0; the others run to
    // ShutdownGame at 20.0, 10 seconds.
    EXPECT_EQ(game->duration, c.lines.find("Exit") != std::string::npos ? 1 : 10) << c.name;
  }
}

TEST(ReadGame, VanillaAndOspLogsInOneStream) {
  const std::string vanilla = std::string(kInit) + " 0:10 ClientConnect: 1\n" +
                              " 0:10 ClientUserinfoChanged: 1 n\\A\\t\\1\n" +
                              " 2:00 Exit: Timelimit hit.\n 2:00 ShutdownGame:\n";
  CaptureStderr();
  // The same game before and after kOspMatch: switching stamp forms between games and back leaves
  // each game read as it would be on its own.
  auto games = read_games_from(vanilla + kOspMatch + vanilla);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(games.size(), 4u);
  // ClientConnect at 0:10 starts the game and Exit at 2:00 ends it: 120 - 10 = 110.
  EXPECT_EQ(games[0]->duration, 110) << "the game starts with its first connection";
  EXPECT_EQ(games[0]->date, std::nullopt);
  EXPECT_EQ(games[1]->date, 1584651278);
  EXPECT_EQ(games[1]->duration, 313);
  // games[2] is kOspMatch's warmup; the last game must come out like the first.
  EXPECT_EQ(games[3]->duration, 110);
  EXPECT_EQ(games[3]->players[0]->name, "A");
}

TEST(ReadGame, ALogOfAnotherModIsReadAsFarAsItCanBe) {
  // Lines, items, causes and Weapon_Stats fields that neither vanilla nor OSP write: each
  // is warned about and left out, the rest of the game is counted. With -q the warnings
  // come down to the summary, one count per kind.
  const testing_support::SettingsGuard guard;
  settings().quiet = true;
  // The warning counts are shared state, so they are zeroed before the read and again after it,
  // keeping other tests' counts out of this summary.
  reset_log_warnings();
  const std::string log =
      "  0:00 InitGame: \\g_gametype\\0\\mapname\\cpm22\\gamename\\cpma\n"
      "  0:00 ServerTime: soon\n"
      "  0:01 ClientConnect: 0\n"
      "  0:01 ClientUserinfoChanged: 0 n\\A\n"
      "  0:01 ClientConnect: 1\n"
      "  0:01 ClientUserinfoChanged: 1 n\\B\n"
      "  0:02 ClientRename: 0 n\\A2\n"
      "  0:03 Item: 0 weapon_grapplinghook\n"
      "  0:04 Item: 1 item_armor_jacket\n"
      "  0:05 Kill: 0 1 31: A killed B by MOD_NAIL\n"
      "  0:06 Award: 0 2: A gained the EXCELLENT award!\n"
      "  0:07 Weapon_Stats: 0 Nailgun:4:1:0:0 Railgun:3:1:0:0\n"
      "  0:08 PlayerScore: 0 1: A now has 1 points\n"
      "  1:00 Exit: Fraglimit hit.\n"
      "  1:00 ShutdownGame:\n";
  CaptureStderr();
  auto game = read_one_game(log);
  // In quiet mode nothing reaches stderr; the warnings are only counted.
  EXPECT_EQ(GetCapturedStderr(), "");
  // ClientRename, Award and PlayerScore are the three skipped lines. The two unknown items,
  // MOD_NAIL, the Nailgun field and the date "soon" are the five with warnings.
  EXPECT_EQ(log_warning_summary(),
            "korvane: 3 log lines skipped (Unknown Key-Word 3), 5 with warnings (unknown item 2, "
            "unknown weapon 1, unknown Weapon_Stats field 1, ServerTime without date 1)");
  reset_log_warnings();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->complete, 1);
  // Both pickups count even though their items are unknown.
  EXPECT_EQ(game->item_pickups, 2);
  EXPECT_EQ(game->players[0]->frags, 1) << "the kill counts, under no weapon";
  // Slot 0 of kills_by_cause takes the kill of the unknown cause.
  EXPECT_EQ(game->players[0]->kills_by_cause[0], 1);
  // The unknown Nailgun field does not stop the Railgun field after it from being read.
  EXPECT_EQ(game->players[0]->weapon_stats->shots[kStatRailgun], 3);
  EXPECT_EQ(game->date, std::nullopt);
}

// A game's own text: its lines from its InitGame line on as the reader returns them, each
// with one line end (other line ends and control bytes between lines dropped, lines
// without a time stamp kept), how it ended, and where its lines lie in the log.
TEST(ReadGame, TheGameTextIsItsOwnLines) {
  // Lines ending in \r\n, so the text must show each with a single \n.
  const std::string first = " 0:00 InitGame: \\mapname\\a\r\n 0:01 ClientConnect: 1\r\n";
  // Junk comes before the first game. A blank and a dashed line lie between the first and second
  // games, and a control byte stands before the second InitGame. The third game interrupts the
  // second, and the log ends in an unterminated line.
  const std::string log = "junk\n" + first +
                          "no stamp\n"
                          " 0:02 ShutdownGame:\n\n"
                          " 0:02 ---\n"
                          "\x01 0:03 InitGame: \\mapname\\b\n"
                          " 0:04 Exit: Timelimit hit.\n"
                          " 0:05 InitGame: \\mapname\\c\n"
                          " 0:06 Kill: 1 2 3: x\n"
                          "no stamp at the end\n"
                          " 0:07 ShutdownG";
  struct Expected {
    std::string lines;
    bool shut_down;
    std::string from;  // the text of the log from the game's begin
    std::string to;    // the text of the log from its end
  };
  // The first game ends just past its ShutdownGame line end, so its end sees the blank line. The
  // second ends where the third's InitGame starts. The third's end stops at the unterminated
  // ShutdownG, which is in none of the texts.
  const Expected expected[] = {
      {" 0:00 InitGame: \\mapname\\a\n 0:01 ClientConnect: 1\nno stamp\n 0:02 ShutdownGame:\n",
       true, first, "\n 0:02 ---\n"},
      {" 0:03 InitGame: \\mapname\\b\n 0:04 Exit: Timelimit hit.\n", false,
       " 0:03 InitGame:", " 0:05 InitGame:"},
      {" 0:05 InitGame: \\mapname\\c\n 0:06 Kill: 1 2 3: x\nno stamp at the end\n", false,
       " 0:05 InitGame:", " 0:07 ShutdownG"},
  };
  // Block 0 reads from memory; blocks 1 and 5 feed the same bytes through a callback, so texts and
  // offsets must not depend on how the bytes arrive.
  for (size_t block : {size_t{0}, size_t{1}, size_t{5}}) {
    // In memory, or through a source that gives a few bytes at a time.
    size_t position = 0;
    std::string padded = log + std::string(kLineScanPad, '\0');
    std::unique_ptr<LogReader> reader;
    if (block == 0) {
      // The view covers only the log's own bytes; the kLineScanPad NUL bytes stand behind it in
      // the same buffer.
      reader = std::make_unique<LogReader>(std::string_view(padded.data(), log.size()));
    } else {
      reader = std::make_unique<LogReader>([&](char* buffer, size_t size) {
        // At most block bytes per call and never past the log; once position reaches the end the
        // callback returns 0.
        const size_t n = std::min({size, block, log.size() - position});
        std::copy_n(log.data() + position, n, buffer);
        position += n;
        return n;
      });
    }
    CaptureStderr();
    for (const Expected& e : expected) {
      GameText text;
      // Preset text that read_game must replace, not extend.
      text.lines = "left from before";
      ASSERT_NE(read_game(*reader, &text), nullptr) << block;
      EXPECT_EQ(text.lines, e.lines) << block;
      EXPECT_EQ(text.shut_down, e.shut_down) << block;
      // begin and end are offsets into the log, checked by the text that starts there.
      EXPECT_EQ(log.substr(text.begin, e.from.size()), e.from) << block;
      EXPECT_EQ(log.substr(text.end, e.to.size()), e.to) << block;
    }
    GameText none;
    // After the third game no InitGame is left, so the reader yields null.
    EXPECT_EQ(read_game(*reader, &none), nullptr);
    // The warnings for the stamp-less lines are read away and not checked here.
    GetCapturedStderr();
  }
}

// Reads a real server log to its end, when the file is present, and checks the totals of the games
// it holds.
TEST(ReadGame, RealServerLogIsReadToItsEnd) {
  std::string path = std::string(KORVANE_SOURCE_DIR) + "/../shared/logs/real-ioq3-deathmatch.log";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) GTEST_SKIP() << "no real logs here";
  LogReader log(f);
  int games = 0, complete = 0, ctf = 0;
  CaptureStderr();
  while (auto game = read_game(log)) {
    ++games;
    complete += game->complete;
    // Games of type 4 are counted in ctf.
    ctf += game->game_type == 4;
  }
  std::string warnings = GetCapturedStderr();
  std::fclose(f);
  EXPECT_EQ(games, 21);
  EXPECT_EQ(complete, 10);
  EXPECT_EQ(ctf, 7);
  EXPECT_EQ(warnings, "Unknown Key-Word : -\n") << "only the separator inside the cut-off game";
}

// The figures of the log's own lines, read here with patterns of their own: the server's
// score of each client at its Exit line, and the numbers of each Weapon_Stats line.
struct ServerFigures {
  std::map<int, int> scores;                                             // client: score
  std::map<int, std::map<std::string, std::pair<int, int>>> shots_hits;  // client: weapon
  std::map<int, std::map<std::string, int>> totals;  // client: Given, Recvd, Armor, Health
};

// Builds ServerFigures by running the patterns over each line; a client's later score line
// replaces an earlier one in the map.
ServerFigures server_figures(const std::string& log) {
  ServerFigures f;
  const std::regex score(R"(score: (-?\d+)  ping: \d+  client: (\d+) )");
  const std::regex stats_line(R"(Weapon_Stats: (\d+) (.*))");
  // A weapon field is Name:shots:hits:n:n, whose first two numbers land in groups 2 and 3; a total
  // such as Given:3185 has one number and no group 3.
  const std::regex field(R"(([A-Za-z.]+):(\d+)(?::(\d+):\d+:\d+)?)");
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    // In score, group 1 is the score and group 2 the client.
    if (std::regex_search(line, m, score)) f.scores[std::stoi(m[2])] = std::stoi(m[1]);
    if (!std::regex_search(line, m, stats_line)) continue;
    const int client = std::stoi(m[1]);
    const std::string fields = m[2];
    for (std::sregex_iterator it(fields.begin(), fields.end(), field), end; it != end; ++it) {
      const std::smatch& w = *it;
      // Group 3 is matched only for a weapon field, which goes to shots_hits; any other field is a
      // total.
      if (w[3].matched)
        f.shots_hits[client][w[1]] = {std::stoi(w[2]), std::stoi(w[3])};
      else
        f.totals[client][w[1]] = std::stoi(w[2]);
    }
  }
  return f;
}

// Compares the reader against a real match log and a real log of warmups, skipping when either
// file is missing or empty.
TEST(ReadGame, RealOspLogs) {
  const std::string ffa = testing_support::read_file(testing_support::kOspFfaLog);
  const std::string warmups = testing_support::read_file(testing_support::kOspWarmupsLog);
  if (ffa.empty() || warmups.empty()) GTEST_SKIP() << "no real logs here";

  CaptureStderr();
  auto games = read_games_from(ffa);
  EXPECT_EQ(GetCapturedStderr(), "") << "every line understood, no score mismatch";
  ASSERT_EQ(games.size(), 1u);
  const Game& match = *games[0];
  EXPECT_EQ(match.complete, 1);
  EXPECT_EQ(match.map_name, "ASYLUM");
  EXPECT_EQ(match.date, 1584651278) << "2020-03-19 20:54:38, the start of the match";
  EXPECT_EQ(match.duration, 313);
  EXPECT_EQ(match.kills, 30);
  EXPECT_EQ(match.suicides, 1);

  const ServerFigures server = server_figures(ffa);
  // Three clients score and report weapon stats in this match.
  ASSERT_EQ(server.scores.size(), 3u);
  ASSERT_EQ(server.shots_hits.size(), 3u);
  // Each statistic slot may appear under one of two weapon spellings. The empty second spelling
  // never matches a key, since every field name the pattern takes has at least one character.
  const char* const weapon_names[kStatWeapons][2] = {
      {"Gauntlet", ""},   {"MachineGun", "Machinegun"},  {"Shotgun", ""}, {"G.Launcher", ""},
      {"R.Launcher", ""}, {"LightningGun", "Lightning"}, {"Railgun", ""}, {"Plasmagun", ""},
      {"BFG", ""}};
  for (const auto& p : match.players) {
    SCOPED_TRACE(*p->name);
    EXPECT_EQ(p->frags, server.scores.at(p->client)) << "the frags as the server counts them";
    ASSERT_NE(p->weapon_stats, nullptr);
    const auto& weapons = server.shots_hits.at(p->client);
    for (int w = 0; w < kStatWeapons; ++w) {
      std::pair<int, int> expected{0, 0};
      for (const char* name : weapon_names[w]) {
        // A slot absent from the line stays at 0 shots and 0 hits; if both spellings occurred, the
        // second would win.
        if (weapons.count(name)) expected = weapons.at(name);
      }
      EXPECT_EQ(p->weapon_stats->shots[static_cast<size_t>(w)], expected.first) << w;
      EXPECT_EQ(p->weapon_stats->hits[static_cast<size_t>(w)], expected.second) << w;
    }
    const auto& totals = server.totals.at(p->client);
    EXPECT_EQ(p->weapon_stats->damage_given, totals.at("Given"));
    EXPECT_EQ(p->weapon_stats->damage_received, totals.at("Recvd"));
    EXPECT_EQ(p->weapon_stats->armor_taken, totals.at("Armor"));
    EXPECT_EQ(p->weapon_stats->health_taken, totals.at("Health"));
  }
  EXPECT_EQ(match.players[0]->weapon_stats->hits[kStatGauntlet], 8);
  EXPECT_EQ(match.players[0]->weapon_stats->shots[kStatLightningGun], 209);

  CaptureStderr();
  games = read_games_from(warmups);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(games.size(), 3u);
  // 2017-06-21 11:28:56, 11:28:58 and 11:29:12, the last two seconds later: its InitGame
  // line stands at 0.0, so it starts with its first connection at 2.8.
  const int64_t dates[] = {1498044536, 1498044538, 1498044552 + 2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(games[i]->complete, 0) << "a warmup has no Exit line";
    EXPECT_EQ(games[i]->date, dates[i]) << i;
    EXPECT_EQ(games[i]->map_name, i < 2 ? "ospdm1" : "bgmp7") << i;
  }
  EXPECT_EQ(games[2]->player_count, 2);
}

}  // namespace
