/*
 * Checks that a cache file written from two pages parses back to the same text and the same
 * fields. It also checks that every shortened file, a file with an extra byte, and a file with a
 * different first line all parse to nothing.
 */
#include "pages/page_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers present and absent parameters, both clock kinds, a chart hash with its top bit set, and a
// page left mostly at its defaults.
PageCacheFile two_pages() {
  PageCacheFile cache;
  cache.window = sha256("window");
  CachedPages& pages = cache.pages;
  CachedPage& game = pages["game_000.html"];
  game.key = sha256("key");
  game.reads = {.game = true, .queue_window = true};
  game.stamp = {1234, 1700000000, 999999999};
  game.end = {false, "SG_CTF"};
  game.console = "00 ";
  game.charts = {{"00_fragtimeline.png", 0xfedcba9876543210u}};
  game.queued = {
      {"sp_player.html", "00_00.html", "<GAMEID=0000 PLAYERID=000>", false, PageKind::game_player},
      {"about.html", "about.html", std::nullopt, true, PageKind::named}};
  pages["index.html"].reads.time = true;
  pages["index.html"].reads.clock = {{10, 10, false}, {30, 8, true}};
  return cache;
}

}  // namespace

// The cache file gives back what was put in it; a file cut anywhere, or with bytes after
// its end, is no cache at all (every page is rendered).
TEST(PageCacheFile, RoundTripsAndRefusesACutOrLongerFile) {
  const std::string text = page_cache_text(two_pages());
  const std::optional<PageCacheFile> back = parse_page_cache(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(page_cache_text(*back), text);
  const CachedPage& game = back->pages.at("game_000.html");
  EXPECT_TRUE(game.reads.game && game.reads.queue_window && !game.reads.window);
  EXPECT_EQ(game.queued.at(0).params, "<GAMEID=0000 PLAYERID=000>");
  EXPECT_FALSE(game.queued.at(1).params);
  // Every proper prefix is refused, including the empty text and one that ends exactly after
  // kFirstLine.
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_FALSE(parse_page_cache(text.substr(0, cut))) << cut;
  EXPECT_FALSE(parse_page_cache(text + "x"));
  EXPECT_FALSE(parse_page_cache("korvane page cache 2\n"));
}
