#pragma once
// The pages still to write in a run, and the one page protocol: every page name, template
// name and parameter string is made here, and the numbers a page reads out of its
// parameter string are read here. A writer that queues a page calls one of the queue_*
// functions below; a writer that links to a page takes its name from the *_page_name
// function of that page, never formatting one itself.
//
// Pages are taken last-queued-first, so the site is written depth-first: a game's page,
// then the player pages it queued, then the next game. The queue grows as needed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a page is: which queue_* function below queued it.
enum class PageKind { index, game, game_player, all_games_player, named };

struct QueuedPage {
  std::string template_name;          // relative to the template folder
  std::string output_name;            // relative to the output folder
  std::optional<std::string> params;  // the page's parameter string (GAMEID, PLAYERID)
  // Queued only when no page of the queue it joins has its template (page_queue_move).
  bool once = false;
  PageKind kind = PageKind::named;

  bool operator==(const QueuedPage&) const = default;
};

// The order in which the pages of a run are put in place once all of them are written
// (the lowest first), so that what a page links to is there before the page: the pages
// of the players of a game (1), the game pages that link to them (2), the pages of players
// over all games and the pages a template names (3), which link to both, and the index
// (4), which links to all of them. (A page of a player of a game links to the pages of
// its game and of its player over all games as well: no order serves both, and until the
// last is in place such a link may lead to the page of the run before.)
int page_place_order(PageKind kind);

struct PageQueue {
  std::vector<QueuedPage> pages;  // the last entry is taken first
};

// ---- Page names: the output file names, also the hrefs of links to the pages.

// The page of a game: "game_%03i.html" with the game's position in the game list.
std::string game_page_name(int game);

// The page of a player of a game: "%02i_%02i.html" with the game's index and the player's
// place in the game's ranking (counted from 0, waiting players of a tournament included).
std::string game_player_page_name(int game, int place);

// The page of a player over all games: "all_" + the encoded name + ".html". The encoding
// keeps A-Z, a-z, 0-9, '-', '_' and '.' and writes every other byte as '~' and two
// upper-case hex digits, so the name is one file inside the output folder and a link that
// reaches it ("Big Bob" gives "all_Big~20Bob.html"). An encoded text longer than 200
// characters is cut to at most 184 (never inside a "~XX") and followed by '~' and the 16
// lower-case hex digits of the 64-bit FNV-1a hash of the whole name, which keeps the file
// name under 255 bytes.
std::string all_games_player_page_name(std::string_view name);

// ---- Queuing pages. Each stores the page's template, its output name (the name function
// above) and its parameter string.

// The first page of a run: "index.html" from "index.html", without parameters.
void queue_index_page(PageQueue& queue);

// The page of game (its position in the game list) from "sg_game.html", with
// "GAMEID=%04i".
void queue_game_page(PageQueue& queue, int game);

// The page of a player of a game from "sp_player.html": named by the game's index and the
// player's ranking place, with "<GAMEID=%04i PLAYERID=%03i>" where PLAYERID is the
// player's position in the game's players.
void queue_game_player_page(PageQueue& queue, int game, int place, int player);

// The page of a player over all games from "ap_player.html": named by the player's name,
// with "PLAYERID=%03i", the player's position in the players of the totals.
void queue_all_games_player_page(PageQueue& queue, std::string_view name, int player);

// The page a template names (a KRV_HTML tag): template and output name are file, and the
// tag's whole text is the parameter string, so its GAMEID and PLAYERID are the page's.
// Marked once: it joins the run's queue only when no queued page has that template.
void queue_named_page(PageQueue& queue, std::string_view file, std::string_view tag);

// Queues a page; params may be null (a page without parameters). The queue_* functions
// above are the ones to call; this is their common step.
void page_queue_push(PageQueue& queue, const char* template_name, const char* output_name,
                     const char* params);

// True when a queued (not yet taken) page has this template name.
bool page_queue_has_template(const PageQueue& queue, const char* template_name);

// Moves the pages that one page queued, in their order, onto the run's queue: a page
// marked once is left out when a page of the queue (one queued before it included) has
// its template. A page collects its pages in a queue of its own, so it can be written
// before its turn; moving them at its turn queues what queuing them at once would have.
void page_queue_move(PageQueue& queue, PageQueue& pages);

// ---- Reading a page's parameter string.

// The numbers a page's parameter string gives: after GAMEID and after PLAYERID (the
// first digit run after each word), each -1 when absent (and both -1 without a parameter
// string).
struct PageIds {
  int gameid = -1;
  int playerid = -1;
};
PageIds page_ids(const char* params);
