#include "tables/count_grids.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

#include "tables/html_out.h"

namespace {

// What tells the four grids apart: the width of the number cells (the label cell takes the
// rest of a pair's share), the row break, and the text written instead of an empty grid
// (null: the grid is written even when nothing was counted).
struct GridStyle {
  int number_width;
  const char* row_break;
  const char* nothing_text;
};

constexpr GridStyle kCauseStyle = {8, "</tr><tr>\n", "no weapon used"};
constexpr GridStyle kItemStyle = {8, "</tr><tr>\n", "No pickups during battle"};
constexpr GridStyle kAllGamesCauseStyle = {5, "</tr><tr>\n", nullptr};
constexpr GridStyle kAllGamesItemStyle = {5, "</tr>\n<tr>", nullptr};

// Every index of counts, highest count first, equal counts by label in byte order (the
// labels of a table are distinct, so the order is total).
template <size_t N>
std::vector<int> order_by_count(const std::array<int32_t, N>& counts,
                                std::string_view (*label)(int)) {
  std::vector<int> order(N);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (counts[static_cast<size_t>(a)] != counts[static_cast<size_t>(b)])
      return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)];
    return label(a) < label(b);
  });
  return order;
}

// The grid of label and count pairs, `columns` pairs to a row (3 when negative, 1 when 0).
// The template opens the first row; the grid closes the last one.
template <size_t N>
void write_grid(std::FILE* out, const std::array<int32_t, N>& counts, const std::vector<int>& order,
                std::string_view (*label)(int), int columns, bool show_all,
                const GridStyle& style) {
  if (style.nothing_text && counts[static_cast<size_t>(order.front())] <= 0) {
    write_text(out, style.nothing_text);
    return;
  }
  int per_row = columns < 0 ? 3 : columns == 0 ? 1 : columns;
  int width = 100 / per_row;
  int countdown = per_row;
  FragmentBuffer grid(out);  // the cells, written a buffer at a time
  for (int index : order) {
    int32_t count = counts[static_cast<size_t>(index)];
    if (!show_all && count <= 0) break;  // the order puts every such count last
    int label_width = width - style.number_width;
    write_fragments(grid, "<td width=", label_width, "%>", label(index),
                    "</td><td width=", style.number_width, "%>", count, "</td>\n");
    if (--countdown <= 0) {
      countdown = per_row;
      write_fragments(grid, style.row_break);
    }
  }
  write_fragments(grid, "</tr>\n");
}

// Adds one count to a sum; a sum beyond the int range stays at its end.
void add_count(int32_t& sum, int32_t count) {
  int64_t total = static_cast<int64_t>(sum) + count;
  sum = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

template <size_t N>
void add_counts(std::array<int32_t, N>& sums, const std::array<int32_t, N>& counts) {
  for (size_t i = 0; i < N; ++i)
    add_count(sums[i], counts[i]);
}

}  // namespace

std::vector<int> order_causes(const CauseCounts& counts) {
  return order_by_count(counts, cause_label);
}

std::vector<int> order_items(const ItemCounts& counts) {
  return order_by_count(counts, item_label);
}

void write_cause_table(std::FILE* out, const CauseCounts& counts, int columns, bool show_all) {
  write_grid(out, counts, order_causes(counts), cause_label, columns, show_all, kCauseStyle);
}

void write_item_table(std::FILE* out, const ItemCounts& counts, int columns, bool show_all) {
  write_grid(out, counts, order_items(counts), item_label, columns, show_all, kItemStyle);
}

void write_all_games_cause_table(std::FILE* out, const GameList& games, CauseCounts Game::*field,
                                 int columns, bool show_all) {
  CauseCounts sums{};
  for (const auto& game : games)
    add_counts(sums, (*game).*field);
  write_grid(out, sums, order_causes(sums), cause_label, columns, show_all, kAllGamesCauseStyle);
}

void write_all_games_item_table(std::FILE* out, const GameList& games, int columns, bool show_all) {
  ItemCounts sums{};
  for (const auto& game : games) {
    for (const auto& player : game->players)
      add_counts(sums, player->items);
  }
  write_grid(out, sums, order_items(sums), item_label, columns, show_all, kAllGamesItemStyle);
}
