#include "log/game_reader.h"

#include <gtest/gtest.h>

#include "testing/log_text.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using testing_support::read_games_from;
using testing_support::read_one_game;

namespace {

const char kInit[] =
    "  0:00 InitGame: \\sv_hostname\\^1Red Host\\g_gametype\\4\\fraglimit\\010"
    "\\timelimit\\0x1F\\mapname\\q3ctf1\n";

TEST(ReadGame, SettingsOfTheInitGameLine) {
  auto game = read_one_game(std::string("junk before\n") + kInit + " 0:30 ShutdownGame:\n");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->map_name, "q3ctf1");
  EXPECT_EQ(game->host_name, "^1Red Host");
  EXPECT_EQ(game->game_type, 4);
  EXPECT_EQ(game->frag_limit, 8);
  EXPECT_EQ(game->time_limit, 31);
  EXPECT_EQ(game->capture_limit, -1);
  EXPECT_EQ(game->duration, 30);

  auto bare = read_one_game(" 0:00 InitGame: \\mapname\\x\n 0:01 ShutdownGame:\n");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->game_type, -1);
  EXPECT_EQ(bare->host_name, std::nullopt);
}

TEST(ReadGame, FramingAndCompleteness) {
  const std::string log = std::string(kInit) +
                          " 5:00 Exit: Fraglimit hit.\n"
                          " 5:05 ShutdownGame:\n"
                          " 5:05 ------------------------------------------------------------\n" +
                          kInit + " 0:40 ShutdownGame:\n" + kInit + " 0:10 ClientConnect: 1\n";
  CaptureStderr();
  auto games = read_games_from(log);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0]->complete, 1);
  EXPECT_EQ(games[0]->duration, 300);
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
  EXPECT_EQ(GetCapturedStderr(), "<null>-name ---> client 1 on map q3ctf1 at 0:5\n")
      << "only the second game is closed";
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0]->complete, 1) << "an Exit was seen";
  EXPECT_EQ(games[0]->player_count, 1);
  EXPECT_EQ(games[0]->players[0]->event_times->count, 1) << "no closing bookkeeping";
  EXPECT_EQ(games[1]->player_count, 1);
  EXPECT_EQ(games[1]->start_time, 5) << "InitGame at 0:00 starts with the first connection";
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
  const zel_iarray& times = *game->players[0]->event_times;
  ASSERT_GE(times.count, 2);
  EXPECT_EQ(times.elems[1], 67490);
}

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
    ctf += game->game_type == 4;
  }
  std::string warnings = GetCapturedStderr();
  std::fclose(f);
  EXPECT_EQ(games, 21);
  EXPECT_EQ(complete, 10);
  EXPECT_EQ(ctf, 7);
  EXPECT_EQ(warnings, "Unknown Key-Word : -\n") << "only the separator inside the cut-off game";
}

}  // namespace
