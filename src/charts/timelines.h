#pragma once
// The three timeline charts of a game: flag captures per team, team scores, and the frags
// of each player. Each writes its image element into the page and the PNG file
// "%02i_ctftimeline.png", "%02i_teamtimeline.png" or "%02i_fragtimeline.png" (the game's
// index) into the output folder.

#include <cstdio>

#include "charts/palette.h"
#include "log/game.h"

// Where and how big a chart is drawn.
struct ChartArgs {
  int width = 400;
  int height = 150;
  int offset_x = 0;
  int offset_y = 0;
  int margin_right = 1;
  int margin_top = 1;
};

void write_ctf_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                        const char* output_dir, const Palette& palette);
void write_team_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette);
void write_frag_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette);
