#pragma once
// Test helpers: read games out of a log given as text.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "log/game_reader.h"

namespace testing_support {

// Every game read_game finds in the text, in order.
inline std::vector<std::unique_ptr<Game>> read_games_from(const std::string& text) {
  std::vector<std::unique_ptr<Game>> games;
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (text.empty()) file = std::tmpfile();
  LogReader log(file);
  while (std::unique_ptr<Game> game = read_game(log))
    games.push_back(std::move(game));
  std::fclose(file);
  return games;
}

// The first game of the text (the test fails on a null result when there is none).
inline std::unique_ptr<Game> read_one_game(const std::string& text) {
  auto games = read_games_from(text);
  return games.empty() ? nullptr : std::move(games.front());
}

}  // namespace testing_support
