/*
 * Names a site's output pages and queues each as a template name, an output name and an optional
 * parameter text. Each queue_* function pushes one page through page_queue_push, then sets kind or
 * the once flag on the entry it just added, the last in the vector. page_queue_move merges a batch
 * into the main queue, dropping repeated once pages, and page_ids reads the game and player
 * numbers back from a page's parameters.
 */
#include "site/page_queue.h"

#include <cstdint>
#include <cstdio>

#include "site/tag_attributes.h"

namespace {

constexpr size_t kMaxEncodedName = 200;  // longer encodings are cut and hashed
constexpr size_t kCutEncodedName = 184;  // what is kept of them before the hash

// Only ASCII letters, digits, '-', '_' and '.' stay as they are; every other byte, '~' included,
// becomes '~' and two hex digits.
bool is_page_name_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// Each byte, taken as unsigned, is xored into the hash and the hash then multiplied, so the result
// depends on every byte and on their order.
uint64_t fnv1a_64(std::string_view text) {
  uint64_t hash = 14695981039346656037u;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

}  // namespace

// %03i pads to at least three digits: game 7 gives game_007.html, game 1234 gives game_1234.html.
std::string game_page_name(int game) {
  char name[32];
  std::snprintf(name, sizeof name, "game_%03i.html", game);
  return name;
}

// Game 7, place 2 gives 07_02.html; the name carries the place, while the page's parameters carry
// the player number.
std::string game_player_page_name(int game, int place) {
  char name[32];
  std::snprintf(name, sizeof name, "%02i_%02i.html", game, place);
  return name;
}

// Encodes byte by byte in upper-case hex, so the name "a b" gives all_a~20b.html.
std::string all_games_player_page_name(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(name.size());
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (is_page_name_byte(c)) {
      encoded += ch;
    } else {
      encoded += '~';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  // An encoding over 200 bytes keeps at most 184 of them, then '~' and 16 hex digits of the hash,
  // 201 bytes at most before all_ and .html.
  if (encoded.size() > kMaxEncodedName) {
    // Hex digits are never '~', so a '~' in the last two kept places starts a triple
    // that the cut would split: cut before it instead.
    size_t cut = kCutEncodedName;
    // If encoded[183] is '~', keeping 184 bytes would leave it without its digits, so 183 are
    // kept; if encoded[182] is '~', only one digit would follow, so 182 are kept.
    if (encoded[cut - 1] == '~') {
      cut -= 1;
    } else if (encoded[cut - 2] == '~') {
      cut -= 2;
    }
    char hash[18];
    // The hash is taken from the name before encoding; its 17 characters and the terminator fill
    // the 18-byte buffer.
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a_64(name)));
    encoded.resize(cut);
    encoded += hash;
  }
  return "all_" + encoded + ".html";
}

// Queued without parameters, so page_ids gives the index page the default PageIds.
void queue_index_page(PageQueue& queue) {
  page_queue_push(queue, "index.html", "index.html", nullptr);
  queue.pages.back().kind = PageKind::index;
}

void queue_game_page(PageQueue& queue, int game) {
  char params[32];
  std::snprintf(params, sizeof params, "GAMEID=%04i", game);
  page_queue_push(queue, "sg_game.html", game_page_name(game).c_str(), params);
  queue.pages.back().kind = PageKind::game;
}

// These parameters are wrapped in angle brackets, e.g. <GAMEID=0007 PLAYERID=003> for game 7 and
// player 3.
void queue_game_player_page(PageQueue& queue, int game, int place, int player) {
  char params[48];
  std::snprintf(params, sizeof params, "<GAMEID=%04i PLAYERID=%03i>", game, player);
  page_queue_push(queue, "sp_player.html", game_player_page_name(game, place).c_str(), params);
  queue.pages.back().kind = PageKind::game_player;
}

void queue_all_games_player_page(PageQueue& queue, std::string_view name, int player) {
  char params[32];
  std::snprintf(params, sizeof params, "PLAYERID=%03i", player);
  page_queue_push(queue, "ap_player.html", all_games_player_page_name(name).c_str(), params);
  queue.pages.back().kind = PageKind::all_games_player;
}

// The file names both the template and the output; the copies into std::string give
// page_queue_push terminated strings, which a string_view need not have.
void queue_named_page(PageQueue& queue, std::string_view file, std::string_view tag) {
  const std::string name(file);
  const std::string params(tag);
  page_queue_push(queue, name.c_str(), name.c_str(), params.c_str());
  // once makes page_queue_move add this page only when the target queue has no page of the same
  // template yet.
  queue.pages.back().once = true;
}

// Pages of one game come first, then the all-games and named pages, the index last; a value
// outside the listed kinds also gets 4.
int page_place_order(PageKind kind) {
  switch (kind) {
    case PageKind::game_player:
      return 1;
    case PageKind::game:
      return 2;
    case PageKind::all_games_player:
    case PageKind::named:
      return 3;
    case PageKind::index:
      return 4;
  }
  return 4;
}

// A null params leaves params as std::nullopt.
void page_queue_push(PageQueue& queue, const char* template_name, const char* output_name,
                     const char* params) {
  QueuedPage page{template_name, output_name, std::nullopt};
  if (params) page.params = params;
  queue.pages.push_back(std::move(page));
}

bool page_queue_has_template(const PageQueue& queue, const char* template_name) {
  for (const QueuedPage& page : queue.pages) {
    if (page.template_name == template_name) return true;
  }
  return false;
}

// Pages whose template the queue already has are dropped only when marked once; the moved pages
// lose the flag, and pages is emptied, dropped pages included.
void page_queue_move(PageQueue& queue, PageQueue& pages) {
  for (QueuedPage& page : pages.pages) {
    if (page.once && page_queue_has_template(queue, page.template_name.c_str())) continue;
    page.once = false;
    queue.pages.push_back(std::move(page));
  }
  pages.pages.clear();
}

// The numbers are read out of the parameter text through tag_number; a page queued without
// parameters gets the default PageIds.
PageIds page_ids(const char* params) {
  if (!params) return {};
  return {tag_number(params, "GAMEID"), tag_number(params, "PLAYERID")};
}
