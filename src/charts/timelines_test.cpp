/*
 * Checks the three timeline writers from the outside: what each puts into the page, what it prints
 * on standard error and the PNG it leaves behind. Page text is caught in an in-memory stream and
 * standard error through the test framework's capture. Each image is read back through libpng and
 * turned into one string per pixel row, so an expected chart can be written out as text. One
 * parameterised suite runs every writer through the same checks. Single tests cover the default
 * size, a colour file, ranking order, an empty game and a folder that cannot be written.
 */
#include "charts/timelines.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "charts/chart_pool.h"
#include "testing/temp_dir.h"
#include "tools/file_handle.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using Writer = void (*)(std::FILE*, const Game&, const ChartArgs&, const char*, const Palette&,
                        ChartSink*);

// What a chart file holds, read back through the PNG library.
struct DecodedPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  int interlace = 0;
  // Filled from the PLTE chunk; when png_get_PLTE finds none, the pointer stays null with 0
  // entries and the vector stays empty.
  std::vector<png_color> palette;
  std::vector<std::string> rows;  // from the top: '.' for 0, the digit of a value up to 9
};

// On a file that cannot be opened, the failure is recorded and an empty result (0 x 0, no rows)
// comes back, so the caller's comparison fails instead of reading a missing file.
DecodedPng decode_png(const std::string& path) {
  DecodedPng d;
  FileHandle file = open_file(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "cannot open " << path;
    return d;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file.get());
  png_read_info(png, info);
  int compression = 0;
  int filter = 0;
  png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.color_type, &d.interlace,
               &compression, &filter);
  png_colorp plte = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &plte, &entries);
  d.palette.assign(plte, plte + entries);
  // One byte per pixel, as an 8-bit palette image holds them: a 12 x 8 chart takes 96 bytes, and
  // each row pointer below starts width bytes after the one before it.
  std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height);
  std::vector<png_bytep> rows(d.height);
  for (png_uint_32 r = 0; r < d.height; ++r)
    rows[r] = pixels.data() + static_cast<size_t>(r) * d.width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The rows are turned into text after the read struct is destroyed; they point into pixels,
  // which is still alive.
  for (png_uint_32 r = 0; r < d.height; ++r) {
    std::string row;
    for (png_uint_32 c = 0; c < d.width; ++c) {
      uint8_t v = rows[r][c];
      // An entry-8 pixel becomes '8', entry 0 becomes '.', and any entry above 9 becomes '#', so
      // each character stands for exactly one pixel.
      row += v == 0 ? '.' : v <= 9 ? static_cast<char>('0' + v) : '#';
    }
    d.rows.push_back(row);
  }
  return d;
}

// What a writer puts into the page.
template <typename Write>
std::string page_text(Write write) {
  char* buffer = nullptr;
  size_t size = 0;
  // The stream grows a malloc'd buffer, and buffer and size hold the full text only once the
  // stream is closed. So the copy comes after fclose, and the buffer is then given back with free.
  std::FILE* page = open_memstream(&buffer, &size);
  write(page);
  std::fclose(page);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

ChartArgs chart_sized(int width, int height) {
  // Only width and height are set; every other field keeps the default of ChartArgs.
  ChartArgs args;
  args.width = width;
  args.height = height;
  return args;
}

GamePlayer& add_named_player(Game& game, int32_t client, const char* name) {
  // game_add_player returns the index of the new entry in players; the join time is 0, the game's
  // start.
  GamePlayer& p = *game.players[static_cast<size_t>(game_add_player(game, client, 0))];
  p.name = name;
  return p;
}

// A capture-the-flag game of ten seconds (index 3): red captures once, blue scores once,
// and one player stays at 0 frags.
std::unique_ptr<Game> ten_second_game() {
  // The totals are set directly, not through log lines. The expected charts below show red's
  // captures and blue's score reaching 1, so these totals enter the series when the game is shut
  // down at second 10.
  auto game = game_new();
  game->index = 3;
  game->game_type = 4;
  game_begin(*game, 0);
  add_named_player(*game, 0, "A");
  game->captures[kTeamRed] = 1;
  game->team_score[kTeamBlue] = 1;
  game_shutdown(*game, 10);
  return game;
}

struct WriterCase {
  const char* name;
  Writer write;
  const char* file_name;
  const char* mark;
  std::vector<std::string> rows;  // the 12 x 8 chart of ten_second_game
};

// Lets the test framework name a parameter by its case name in failure messages, instead of
// printing its bytes.
void PrintTo(const WriterCase& c, std::ostream* os) {
  *os << c.name;
}

class ChartWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(ChartWriter, ElementImageAndMark) {
  const WriterCase& c = GetParam();
  testing_support::TempDir dir;
  auto palette = palette_new();
  auto game = ten_second_game();
  CaptureStderr();
  // No pool is passed, so the file is in the folder once the writer returns and can be decoded
  // right away.
  std::string page = page_text([&](std::FILE* out) {
    c.write(out, *game, chart_sized(12, 8), dir.path().c_str(), *palette, nullptr);
  });
  // The mark is all that reaches standard error, with no newline after it; any message from
  // drawing would make this comparison fail.
  EXPECT_EQ(GetCapturedStderr(), c.mark);
  EXPECT_EQ(page, std::string("<img src=\"") + c.file_name + "\" width=12 height=8>");
  EXPECT_EQ(decode_png((dir.path() / c.file_name).string()).rows, c.rows);
}

// Handed to a pool's workers, a chart gives the same element, mark and file bytes.
TEST_P(ChartWriter, PoolWritesTheSameFile) {
  const WriterCase& c = GetParam();
  testing_support::TempDir at_once;
  testing_support::TempDir pooled;
  auto palette = palette_new();
  auto game = ten_second_game();
  CaptureStderr();
  const std::string direct_page = page_text([&](std::FILE* out) {
    // ChartArgs{} gives the default 400 x 150 chart, as FragTimeline.DefaultSizeElement checks.
    c.write(out, *game, ChartArgs{}, at_once.path().c_str(), *palette, nullptr);
  });
  const std::string direct_console = GetCapturedStderr();
  OpenedFolder output = open_output_folder(pooled.path().c_str());
  ASSERT_TRUE(output.folder);
  // Two workers write into the opened folder, while the writer's output_dir argument gets text
  // that names no folder of the test, to show the pool does not read it.
  ChartPool pool(2, *output.folder);
  CaptureStderr();
  const std::string pooled_page = page_text(
      [&](std::FILE* out) { c.write(out, *game, ChartArgs{}, "not used", *palette, &pool); });
  // The pooled file is compared only after finish has returned true.
  EXPECT_TRUE(pool.finish());
  EXPECT_EQ(GetCapturedStderr(), direct_console);
  EXPECT_EQ(pooled_page, direct_page);
  const std::string bytes = testing_support::read_file(at_once.path() / c.file_name);
  // A non-empty file rules out the two reads matching only because both came back empty.
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(testing_support::read_file(pooled.path() / c.file_name), bytes);
}

TEST_P(ChartWriter, ZeroSizeKeepsElementAndMarkWithoutFile) {
  const WriterCase& c = GetParam();
  testing_support::TempDir dir;
  auto palette = palette_new();
  auto game = game_new();  // no players: the frag chart would have messages to print
  game->index = 3;
  // Either dimension at 0 is enough to skip the file, and each case also checks that the element
  // repeats the given size unchanged.
  for (ChartArgs args : {chart_sized(0, 150), chart_sized(400, 0)}) {
    CaptureStderr();
    std::string page = page_text(
        [&](std::FILE* out) { c.write(out, *game, args, dir.path().c_str(), *palette, nullptr); });
    EXPECT_EQ(GetCapturedStderr(), c.mark);
    EXPECT_EQ(page, std::string("<img src=\"") + c.file_name +
                        "\" width=" + std::to_string(args.width) +
                        " height=" + std::to_string(args.height) + ">");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << args.width << "x" << args.height;
  }
}

// Row 6 of each expected chart is the value 0. Where both team lines sit there, the one drawn
// second (entry 2) covers the first, and column 10 of that row shows entry 8, the base line's
// grey. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Timelines, ChartWriter,
    testing::Values(
        // Red captures rise to 1 (entry 1), blue stays at 0 (entry 2).
        WriterCase{"Ctf",
                   write_ctf_timeline,
                   "03_ctftimeline.png",
                   "c03 ",
                   {"............", "............", "............", "........11..", ".....111....",
                    "..111.......", "22222222228.", "............"}},
        // Red's score stays at 0 (entry 1), blue's rises to 1 (entry 2).
        WriterCase{"Team",
                   write_team_timeline,
                   "03_teamtimeline.png",
                   "t03 ",
                   {"............", "............", "............", "........22..", ".....222....",
                    "..222.......", "22111111118.", "............"}},
        // The one player's frags stay at 0.
        WriterCase{"Frag",
                   write_frag_timeline,
                   "03_fragtimeline.png",
                   "p03 ",
                   {"............", "............", "............", "............", "............",
                    "............", "11111111118.", "............"}}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(FragTimeline, DefaultSizeElement) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  auto game = ten_second_game();
  CaptureStderr();
  std::string page = page_text([&](std::FILE* out) {
    // No sink argument: the writer's default null pool writes the file before returning.
    write_frag_timeline(out, *game, ChartArgs{}, dir.path().c_str(), *palette);
  });
  EXPECT_EQ(GetCapturedStderr(), "p03 ");
  // ChartArgs{} sizes both the element and the image at 400 x 150.
  EXPECT_EQ(page, "<img src=\"03_fragtimeline.png\" width=400 height=150>");
  DecodedPng png = decode_png((dir.path() / "03_fragtimeline.png").string());
  EXPECT_EQ(png.width, 400u);
  EXPECT_EQ(png.height, 150u);
}

TEST(TeamTimeline, WrittenChartDecodesWithTheColourFileAndEveryPixel) {
  // Red scores 2 at second 3, blue ends at -1: the series of the two-series example chart.
  auto game = game_new();
  game->index = 12;
  game_begin(*game, 0);
  // Red's series gets one point, value 2 at second 3, between the game's start and its close at
  // second 6.
  series_push(game->score_values[kTeamRed].get(), 2, game->score_times[kTeamRed].get(), 3);
  game->team_score[kTeamRed] = 2;
  game->team_score[kTeamBlue] = -1;
  game_shutdown(*game, 6);

  testing_support::TempDir dir;
  auto palette = palette_new();
  CaptureStderr();
  // The colour file sets entries 0 and 1 in order after a comment line, and its 0xff is read as
  // 255. palette_load's message goes to the captured stream and is thrown away below.
  ASSERT_TRUE(palette_load(
      *palette, dir.write("colors.txt", "# chart colours\n10 20 30\n0xff 128 7\n").c_str()));
  std::string page = page_text([&](std::FILE* out) {
    write_team_timeline(out, *game, chart_sized(12, 8), dir.path().c_str(), *palette);
  });
  GetCapturedStderr();
  EXPECT_EQ(page, "<img src=\"12_teamtimeline.png\" width=12 height=8>");

  DecodedPng png = decode_png((dir.path() / "12_teamtimeline.png").string());
  EXPECT_EQ(png.width, 12u);
  EXPECT_EQ(png.height, 8u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  // The written palette has all 256 entries; the ones the file did not set keep their defaults.
  ASSERT_EQ(png.palette.size(), 256u);
  auto rgb = [&](int i) {
    const png_color& c = png.palette[static_cast<size_t>(i)];
    return std::vector<int>{c.red, c.green, c.blue};
  };
  EXPECT_EQ(rgb(0), (std::vector<int>{10, 20, 30}));     // from the colour file
  EXPECT_EQ(rgb(1), (std::vector<int>{255, 128, 7}));    // from the colour file
  EXPECT_EQ(rgb(2), (std::vector<int>{0, 255, 0}));      // default
  EXPECT_EQ(rgb(8), (std::vector<int>{128, 128, 128}));  // default base line grey
  EXPECT_EQ(rgb(255), (std::vector<int>{0, 0, 0}));
  // Red climbs from 0 to 2 in entry 1 above the row of 8s, the base line. Blue falls below it to
  // -1 in entry 2.
  EXPECT_EQ(png.rows, (std::vector<std::string>{"............", "............", "....11111...",
                                                "..11........", ".1..........", "18888888888.",
                                                "22222.......", ".....2222..."}));
}

TEST(FragTimeline, PlayersAreDrawnInRankingOrder) {
  // Eight players join with 1 to 8 frags, fewest first; each line is flat at its frags
  // from second 1 to the end. The best (place 0) gets entry 1, the player at place 7
  // entry 8, the base line's value.
  auto game = game_new();
  game->index = 4;
  game_begin(*game, 0);
  for (int frags = 1; frags <= 8; ++frags) {
    GamePlayer& p = add_named_player(*game, frags, "P");
    p.frags = frags;
    game_player_push_event(p, 0, 0, frags, 1);
  }
  game_shutdown(*game, 100);

  testing_support::TempDir dir;
  auto palette = palette_new();
  CaptureStderr();
  page_text([&](std::FILE* out) {
    write_frag_timeline(out, *game, chart_sized(102, 10), dir.path().c_str(), *palette);
  });
  EXPECT_EQ(GetCapturedStderr(), "p04 ");
  DecodedPng png = decode_png((dir.path() / "04_fragtimeline.png").string());
  ASSERT_EQ(png.rows.size(), 10u);
  std::string column;
  for (const std::string& row : png.rows)
    column += row[50];
  // From top to bottom: the best player (8 frags) in entry 1, down to the player with 1 frag in
  // entry 8. Then comes the base line at 0, also 8, then the empty bottom row.
  EXPECT_EQ(column, "123456788.");
}

TEST(FragTimeline, GameWithoutPlayersDrawsTheBaseLine) {
  auto game = game_new();
  game->index = 5;
  testing_support::TempDir dir;
  auto palette = palette_new();
  CaptureStderr();
  page_text([&](std::FILE* out) {
    write_frag_timeline(out, *game, chart_sized(4, 3), dir.path().c_str(), *palette);
  });
  // With no players, the array tools print these two messages before the mark. The chart is still
  // written, with only the base line in its middle row.
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_parray : out of bounds-access\n"
            "  tools/zel_iarray : NULL-pointer access\n"
            "p05 ");
  EXPECT_EQ(decode_png((dir.path() / "05_fragtimeline.png").string()).rows,
            (std::vector<std::string>{"....", "888.", "...."}));
}

TEST(CtfTimeline, UnwritableFolderKeepsElementAndMark) {
  auto palette = palette_new();
  auto game = ten_second_game();
  CaptureStderr();
  std::string page = page_text([&](std::FILE* out) {
    write_ctf_timeline(out, *game, ChartArgs{}, "/nonexistent-folder", *palette);
  });
  // Without a pool, the failed write is reported with the system's reason, yet the element and the
  // mark come out just as for a written chart.
  EXPECT_EQ(GetCapturedStderr(),
            "  png_write_error\n"
            "failed to write '/nonexistent-folder/03_ctftimeline.png': No such file or directory\n"
            "c03 ");
  EXPECT_EQ(page, "<img src=\"03_ctftimeline.png\" width=400 height=150>");
}

}  // namespace
