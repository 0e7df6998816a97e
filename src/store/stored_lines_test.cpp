/*
 * Checks what stored_lines keeps of single lines, that games read back from unpacked kept lines
 * match games read from the full log, and that unpack_lines refuses any stream that is not whole
 * and exactly the stated size. Each single-line case comes after a block of userinfo lines, so
 * chat_kept already knows the players' names when it trims the line.
 */
#include "store/stored_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/game_reader.h"
#include "runtime/console.h"
#include "testing/game_dump.h"
#include "testing/sample_logs.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// What the store keeps of single lines of a game whose players are "Big Bob: x", "Ann"
// and "Ann to Bo" (names may hold blanks, colons and " to ").
TEST(StoredLines, ChatKeepsItsSpeakerAndConnectItsNumber) {
  // These ClientUserinfoChanged lines add "Big Bob: x", "Ann" and "Ann to Bo" to the name list.
  // They are neither chat nor connect lines, so they appear unchanged at the head of every
  // expected result.
  const std::string players =
      " 0:00 InitGame: \\mapname\\q3dm1\n"
      " 0:01 ClientUserinfoChanged: 0 n\\Big Bob: x\\t\\0\n"
      " 0:01 ClientUserinfoChanged: 1 n\\Ann\\t\\0\n"
      " 0:01 ClientUserinfoChanged: 2 n\\Ann to Bo\\t\\0\n";
  struct Case {
    const char* line;
    const char* kept;
  };
  // Worked trims: "Stranger" is no known name, so only the first word survives, up to its colon.
  // In "Ann to Bo to Ann:", after_name takes the longest speaker "Ann to Bo" plus " to ", then
  // "Ann:". "Someone to Other" matches no name, so it keeps only "Someone". "none" fails the
  // number scan and keeps nothing after the keyword. Kill and userinfo lines, and a line without a
  // time stamp, stay whole.
  const Case cases[] = {
      {" 1:00 say: Ann: my password is hunter2", " 1:00 say: Ann:"},
      {" 1:00 sayteam: Ann: go go", " 1:00 sayteam: Ann:"},
      {" 1:00 say: Big Bob: x: gg: wp", " 1:00 say: Big Bob: x:"},
      {" 1:00 say: Stranger: hello there", " 1:00 say: Stranger:"},
      {" 1:00 say: Ann", " 1:00 say: Ann"},
      {" 1:00 say:", " 1:00 say:"},
      {" 1:00 tell: Ann to Bo to Ann: secret", " 1:00 tell: Ann to Bo to Ann:"},
      {" 1:00 tell: Ann to Big Bob: x: secret", " 1:00 tell: Ann to Big Bob: x:"},
      {" 1:00 tell: Someone to Other: secret", " 1:00 tell: Someone"},
      {" 1:00 vsay: Ann: taunt", " 1:00 vsay: Ann:"},
      {" 1:00 ClientConnect: 3 (192.168.1.20) GUID 0123456789ABCDEF", " 1:00 ClientConnect: 3"},
      {" 1:00 ClientConnect: 0x1F 10.0.0.1", " 1:00 ClientConnect: 0x1F"},
      {" 1:00 ClientConnect: 12", " 1:00 ClientConnect: 12"},
      {" 1:00 ClientConnect: none", " 1:00 ClientConnect:"},
      {" 1:00 Kill: 0 1 10: Ann killed Big Bob: x by MOD_RAILGUN",
       " 1:00 Kill: 0 1 10: Ann killed Big Bob: x by MOD_RAILGUN"},
      {" 1:00 ClientUserinfoChanged: 1 n\\Ann\\t\\1\\model\\sarge",
       " 1:00 ClientUserinfoChanged: 1 n\\Ann\\t\\1\\model\\sarge"},
      {"say: no time stamp: kept whole", "say: no time stamp: kept whole"},
  };
  // Each case is checked twice. Passing the kept result through stored_lines again must change
  // nothing, because game_identity hashes the kept lines.
  for (const Case& c : cases) {
    const std::string kept = stored_lines(players + c.line + "\n");
    EXPECT_EQ(kept, players + c.kept + "\n") << c.line;
    EXPECT_EQ(stored_lines(kept), kept) << c.line << ": keeping kept lines changes them";
  }
}

// The games read from their kept lines are the games read from the log, every figure.
TEST(StoredLines, KeptLinesReadAsTheLogDoes) {
  std::vector<std::string> logs = {testing_support::generated_log(
      "--seed 11 --games 30 --players 2-12 --bots 30 --drop 20 --cutoff 20 "
      "--types dm,tdm,ctf,tourney")};
  const std::string real = testing_support::read_file(testing_support::kRealLog);
  if (!real.empty()) logs.push_back(real);
  for (const std::string& log : logs) {
    // Stderr is captured around the reading and then discarded, so the reader's messages stay out
    // of the test output.
    CaptureStderr();
    // The view covers only the log's own bytes, while the string holds kLineScanPad zero bytes
    // past its end. The kept lines are padded the same way before they are read again.
    std::string padded = log + std::string(kLineScanPad, '\0');
    LogReader reader{std::string_view(padded.data(), log.size())};
    int games = 0;
    for (;;) {
      GameText text;
      std::unique_ptr<Game> game = read_game(reader, &text);
      if (!game) break;
      ++games;
      // The round trip must return exactly stored_lines of the game's text, its identity must be
      // the digest of those bytes, and the zlib stream must be smaller than the text it holds.
      const PackedLines packed = pack_lines(text.lines);
      const std::optional<std::string> kept = unpack_lines(packed.packed, packed.size);
      ASSERT_TRUE(kept) << games;
      EXPECT_EQ(*kept, stored_lines(text.lines));
      EXPECT_EQ(packed.identity, sha256(*kept));
      EXPECT_LT(packed.packed.size(), kept->size());
      std::string kept_padded = *kept + std::string(kLineScanPad, '\0');
      // Reading the kept lines again must give one game whose dump matches the original, whose own
      // text is the kept lines unchanged, and nothing after it.
      LogReader again{std::string_view(kept_padded.data(), kept->size())};
      GameText text_again;
      std::unique_ptr<Game> read_again = read_game(again, &text_again);
      ASSERT_NE(read_again, nullptr) << games;
      EXPECT_EQ(testing_support::game_dump(*read_again), testing_support::game_dump(*game))
          << "game " << games;
      EXPECT_EQ(text_again.lines, *kept) << "kept lines read as they are kept";
      EXPECT_EQ(read_game(again), nullptr) << "one game";
    }
    GetCapturedStderr();
    // Each log, generated or real, must yield more than 20 games.
    EXPECT_GT(games, 20);
  }
}

TEST(StoredLines, UnpackingRefusesWhatIsNotTheWholeStream) {
  const std::string lines = " 0:00 InitGame: \\mapname\\q3dm1\n 0:05 ShutdownGame:\n";
  const PackedLines packed = pack_lines(lines);
  // Two lines with no chat or connect keyword are kept whole, so unpacking returns the input
  // itself and line_count counts its two newlines.
  ASSERT_EQ(unpack_lines(packed.packed, packed.size), lines);
  EXPECT_EQ(packed.line_count, 2);
  std::string flipped = packed.packed;
  // XOR with 0x40 flips one bit of the middle byte, so the inflated data or its zlib checksum no
  // longer matches.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  const struct {
    const char* what;
    std::string bytes;
    int64_t size;
  } cases[] = {
      {"cut short", packed.packed.substr(0, packed.packed.size() - 3), packed.size},
      {"a byte changed", flipped, packed.size},
      {"bytes after it", packed.packed + "x", packed.size},
      {"a smaller size", packed.packed, packed.size - 1},
      {"a larger size", packed.packed, packed.size + 1},
      {"no stream", "plain text", 10},
      {"a negative size", packed.packed, -1},
  };
  // Trailing bytes leave avail_in above 0, and a larger size leaves avail_out above 0. A smaller
  // size runs out of room before Z_STREAM_END. A negative size is refused before inflate runs, and
  // plain text is no zlib stream at all.
  for (const auto& c : cases)
    EXPECT_EQ(unpack_lines(c.bytes, c.size), std::nullopt) << c.what;
}

}  // namespace
