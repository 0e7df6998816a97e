/*
 * Runs LogCutter over texts held in memory and checks what it hands over. The parts, joined again,
 * give back the text byte for byte, and every part after the first starts with an InitGame line.
 * The piece offsets run on without gaps. Blocks and read steps of many sizes put cuts across
 * reads.
 */
#include "log/log_cutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Cut {
  std::vector<std::string> parts;
  size_t largest_piece = 0;
};

// The parts of text as the cutter hands them over, read in steps of at most `step` bytes.
// Each piece must tell where its bytes lie in the text.
Cut cut_text(const std::string& text, size_t block_size, size_t step = static_cast<size_t>(-1)) {
  size_t position = 0;
  // The source gives at most step bytes a call, fewer than asked, so read_block has to loop before
  // a block is full.
  LogCutter cutter(
      [&](char* buffer, size_t size) {
        const size_t n = std::min({size, step, text.size() - position});
        std::copy_n(text.data() + position, n, buffer);
        position += n;
        return n;
      },
      block_size);
  Cut cut;
  bool open = false;
  uint64_t handed = 0;
  while (std::optional<LogPiece> piece = cutter.next_piece()) {
    EXPECT_EQ(piece->offset, handed);
    handed += piece->size;
    if (!open) cut.parts.emplace_back();
    cut.parts.back() += piece->bytes();
    cut.largest_piece = std::max(cut.largest_piece, piece->size);
    // A piece whose ends_part is false is followed by more bytes of the same part.
    open = !piece->ends_part;
  }
  EXPECT_FALSE(open) << "the last piece ends its part";
  return cut;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts)
    text += part;
  return text;
}

std::string game(int n) {
  return "  0:00 InitGame: \\mapname\\m" + std::to_string(n) +
         "\n  0:01 Item: 0 ammo_bullets\n  0:02 ShutdownGame:\n";
}

TEST(LogCutter, PartsStartAtInitGameLinesAndKeepEveryByte) {
  std::string log = "before the first game\n\x01\n";
  for (int i = 0; i < 200; ++i)
    log += game(i) + (i % 3 == 0 ? "\r\n\x02" : "");
  struct Case {
    size_t block_size;
    size_t step;
    size_t parts;  // 0: any number
  };
  const Case cases[] = {
      {1, 1, 201},                    // every game a part, and the lines before the first
      {1, 1000, 201},                 //
      {100, 7, 0},                    // blocks of about a game
      {300, 300, 0},                  //
      {size_t{1} << 20, 1 << 20, 4},  // all in one read: parts of kPartGames games
  };
  for (const Case& c : cases) {
    const Cut cut = cut_text(log, c.block_size, c.step);
    const std::string name = std::to_string(c.block_size) + "/" + std::to_string(c.step);
    EXPECT_EQ(joined(cut.parts), log) << name;
    if (c.parts != 0) {
      EXPECT_EQ(cut.parts.size(), c.parts) << name;
    }
    for (size_t i = 1; i < cut.parts.size(); ++i) {
      EXPECT_EQ(cut.parts[i].substr(0, 17), "  0:00 InitGame: ") << name << ", part " << i;
    }
  }
}

TEST(LogCutter, LogsWithoutCuts) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no InitGame line", "  0:01 Item: 0 x\n  0:02 say: InitGame: x\n"},
      {"InitGame as the first line", game(1)},
      {"InitGame as the last line without line end", "x\n  0:00 InitGame: \\mapname\\m"},
  };
  for (const Case& c : cases) {
    const Cut cut = cut_text(c.text, 1);
    // With reads of single bytes each text stays one part: InitGame inside a say line is no
    // keyword, an InitGame first line has no bytes before it, and an unfinished last line is no
    // line.
    EXPECT_EQ(cut.parts, std::vector<std::string>{c.text}) << c.name;
  }
}

TEST(LogCutter, ALongGameIsHandedOverAsItComes) {
  std::string log = game(1);
  for (int i = 0; i < 20000; ++i)
    log += "  0:03 Item: 0 ammo_bullets\n";
  // A line of 30000 bytes is longer than 4095 characters, so its parts count as lines of their
  // own.
  log += std::string(30000, 'x') + "\n";
  const size_t second = log.size();
  log += game(2);
  for (int i = 0; i < 100; ++i)
    log += "  0:04 Item: 0 ammo_bullets\n";
  log += game(3);
  const size_t block_size = 1000;
  const Cut cut = cut_text(log, block_size);
  EXPECT_TRUE(joined(cut.parts) == log);
  ASSERT_GE(cut.parts.size(), 2u);
  EXPECT_EQ(cut.parts[0].size(), second) << "the first game is one part";
  EXPECT_LE(cut.largest_piece, 3 * block_size + 4096) << "the bytes held stay bounded";
}

}  // namespace
