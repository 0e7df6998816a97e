#pragma once
// The three timeline charts of a game: flag captures per team, team scores, and the frags
// of each player. Each writes its image element into the page and the PNG file
// "%02i_ctftimeline.png", "%02i_teamtimeline.png" or "%02i_fragtimeline.png" (the game's
// index) into the output folder, then its console mark "c%02i ", "t%02i " or "p%02i ".
// A chart with a width or height of 0 keeps its element and mark but writes no file.
// With a sink, the chart is drawn here and handed to it (a ChartPool compresses it into
// its file in the pool's output folder; output_dir is not used); without one, the file is
// written into output_dir before the writer returns.

#include <cstdio>

#include "charts/chart_sink.h"
#include "charts/palette.h"
#include "charts/timeline_canvas.h"
#include "log/game.h"

// Red captures (palette entry 1) and blue captures (entry 2) over the game's time.
void write_ctf_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                        const char* output_dir, const Palette& palette, ChartSink* pool = nullptr);
// Red and blue team scores (entries 1 and 2) over the game's time.
void write_team_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette, ChartSink* pool = nullptr);
// The frags of each player, in rank_by_frags order: the player at place k is drawn with
// palette entry k + 1, the colour of their name in the ranking table.
void write_frag_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette, ChartSink* pool = nullptr);
