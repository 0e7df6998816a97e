/*
 * Turns a Game, its players and their weapon statistics into bytes and back. Writer and Reader
 * offer the same overloads, so the field lists game_fields, player_fields and stats_fields drive
 * both: the order of the io calls is the byte format itself, and a changed order no longer reads
 * older snapshots. game_snapshot writes the format byte and then the fields. game_from_snapshot
 * reads them into a fresh game_new() and gives a game only when every read succeeded and no byte
 * is left over.
 */
#include "store/game_snapshot.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "tools/varint.h"

namespace {

// The format's first byte: a snapshot of another format is no snapshot.
constexpr char kFormat = 1;

// Every field is written and read by one list (game_fields, player_fields), so the two
// cannot part. A new field of Game or GamePlayer changes their sizes, and these fail until
// the lists hold it too.
static_assert(sizeof(Game) == 824, "a field of Game is not in its snapshot");
static_assert(sizeof(GamePlayer) == 944, "a field of GamePlayer is not in its snapshot");
static_assert(sizeof(WeaponStats) == 176, "a field of WeaponStats is not in its snapshot");

// Appends each value to bytes. Every overload takes a const reference, so the same field templates
// serve a const Game here and a Game in Reader.
class Writer {
 public:
  std::string bytes;

  // Numbers as base-128 digits (tools/varint.h), signed ones zigzagged: most figures take
  // a byte.
  void number(uint64_t value) { put_varint(bytes, value); }
  void operator()(const int64_t& value) {
    // Zigzag, so small negative figures stay short: 0 gives 0, -1 gives 1, 1 gives 2 and -2 gives
    // 3.
    number((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
  }
  // The value goes through a temporary int64_t so that it takes the zigzag overload.
  void operator()(const int32_t& value) { (*this)(static_cast<const int64_t&>(int64_t{value})); }
  void operator()(const int8_t& value) { (*this)(static_cast<const int64_t&>(int64_t{value})); }
  void operator()(const uint8_t& value) { number(value); }
  // The exact bit pattern is kept, so a value read back compares equal bit for bit.
  void operator()(const double& value) { number(std::bit_cast<uint64_t>(value)); }
  void operator()(const std::optional<std::string>& text) {
    // The length is written plus one, so that 0 means no text: "" gives 1, "ab" gives 3 followed
    // by its two bytes.
    number(text ? text->size() + 1 : 0);
    if (text) bytes += *text;
  }
  void operator()(const std::optional<int64_t>& value) {
    number(value ? 1 : 0);
    if (value) (*this)(*value);
  }
  template <typename T, size_t N>
  void operator()(const std::array<T, N>& values) {
    for (const T& value : values)
      (*this)(value);
  }
  // Null writes 0, and a list of n values writes n + 1 followed by each value as an int32.
  void operator()(const zel_iarray_ptr& list) {
    if (!list) {
      number(0);
      return;
    }
    const int32_t length = zel_iarray_length(list.get());
    number(static_cast<uint64_t>(length) + 1);
    for (int32_t i = 0; i < length; ++i)
      (*this)(static_cast<const int32_t&>(zel_iarray_get(list.get(), i)));
  }
  void operator()(const std::unique_ptr<WeaponStats>& stats);
  void operator()(const std::vector<std::unique_ptr<GamePlayer>>& players);
};

// Reads the values back from a view that shrinks as it goes. After the first failure ok() stays
// false and the view is empty, so every later read also fails and gives zeroes, and each caller
// checks ok() only once, at the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool at_end() const { return bytes_.empty(); }

  uint64_t number() {
    const std::optional<uint64_t> taken = take_varint(bytes_);
    return taken ? *taken : fail();
  }
  void operator()(int64_t& value) {
    const uint64_t raw = number();
    // The zigzag undone: raw 3 gives (3 >> 1) ^ -(3 & 1) = 1 ^ -1 = -2.
    value = static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
  }
  // A figure outside the field's range means the bytes are no snapshot of this field.
  void operator()(int32_t& value) { value = static_cast<int32_t>(signed_in(INT32_MIN, INT32_MAX)); }
  void operator()(int8_t& value) { value = static_cast<int8_t>(signed_in(INT8_MIN, INT8_MAX)); }
  void operator()(uint8_t& value) {
    const uint64_t raw = number();
    if (raw > UINT8_MAX) fail();
    value = static_cast<uint8_t>(raw);
  }
  void operator()(double& value) { value = std::bit_cast<double>(number()); }
  void operator()(std::optional<std::string>& text) {
    const uint64_t size = number();
    text.reset();
    if (size == 0) return;
    // A length beyond the bytes left fails before any substr is taken.
    if (size - 1 > bytes_.size()) {
      fail();
      return;
    }
    text.emplace(bytes_.substr(0, size - 1));
    bytes_.remove_prefix(size - 1);
  }
  void operator()(std::optional<int64_t>& value) {
    const uint64_t present = number();
    value.reset();
    if (present > 1) fail();
    // Only 0 or 1 may mark presence. emplace makes the value that the int64 read then fills.
    if (present == 1) (*this)(value.emplace());
  }
  template <typename T, size_t N>
  void operator()(std::array<T, N>& values) {
    for (T& value : values)
      (*this)(value);
  }
  // Into the list as made for a new game or player (null: none), as pushed one by one, so
  // that it has the capacity it had when the game was read.
  void operator()(zel_iarray_ptr& list) {
    // The list must already exist: its values are pushed onto it, so it keeps the capacity it was
    // made with.
    const uint64_t length = number();
    if (length == 0) {
      list.reset();
      return;
    }
    // Each value takes at least one byte, so a length beyond the bytes left is refused before
    // values_ is resized to it.
    if (length - 1 > bytes_.size() || !list) {
      fail();
      return;
    }
    // values_ serves every list in turn, so it is reused instead of being allocated again for each
    // list.
    values_.resize(static_cast<size_t>(length - 1));
    for (int32_t& value : values_)
      (*this)(value);
    // The values are pushed only when every one was read, and a push that gives 0 counts as a
    // failure.
    if (ok_ && zel_iarray_push_all(list.get(), values_.data(),
                                   static_cast<int32_t>(values_.size())) == 0) {
      fail();
    }
  }
  void operator()(std::unique_ptr<WeaponStats>& stats);
  void operator()(std::vector<std::unique_ptr<GamePlayer>>& players);

 private:
  // Reads a zigzagged figure and checks that it lies in [low, high]; outside that range it fails
  // and gives 0.
  int64_t signed_in(int64_t low, int64_t high) {
    int64_t value = 0;
    (*this)(value);
    if (value < low || value > high) {
      fail();
      return 0;
    }
    return value;
  }
  // Emptying the view makes every later take_varint run on no bytes, and at_end() is then true, so
  // the failure shows only through ok().
  uint64_t fail() {
    ok_ = false;
    bytes_ = std::string_view();
    return 0;
  }
  std::string_view bytes_;
  bool ok_ = true;
  std::vector<int32_t> values_;  // a list's values as they are read
};

template <typename Io, typename Stats>
void stats_fields(Io& io, Stats& s) {
  io(s.shots);
  io(s.hits);
  io(s.damage_given);
  io(s.damage_received);
  io(s.armor_taken);
  io(s.health_taken);
}

template <typename Io, typename Player>
void player_fields(Io& io, Player& p) {
  io(p.name);
  io(p.raw_name);
  io(p.was_red);
  io(p.was_blue);
  io(p.client);
  io(p.join_time);
  io(p.play_time);
  io(p.handicap);
  io(p.team);
  io(p.skill);
  io(p.ping);
  io(p.score);
  io(p.kills);
  io(p.suicides);
  io(p.frags);
  io(p.item_pickups);
  io(p.chat_lines);
  io(p.deaths);
  io(p.team_kills);
  io(p.kills_of);
  io(p.items);
  io(p.kills_by_cause);
  io(p.suicides_by_cause);
  io(p.team_kills_by_cause);
  io(p.event_causes);
  io(p.event_victims);
  io(p.event_frags);
  io(p.event_times);
  io(p.effectiveness);
  io(p.avg_lifetime);
  io(p.weapon_stats);
}

template <typename Io, typename G>
void game_fields(Io& io, G& g) {
  io(g.map_name);
  io(g.host_name);
  io(g.game_type);
  io(g.complete);
  io(g.has_server_score);
  io(g.duration);
  io(g.start_time);
  io(g.time_limit);
  io(g.frag_limit);
  io(g.capture_limit);
  io(g.kills);
  io(g.suicides);
  io(g.frags);
  io(g.item_pickups);
  io(g.deaths);
  io(g.player_count);
  io(g.chat_lines);
  io(g.team_kills);
  io(g.flag_state);
  io(g.captures);
  io(g.carrier_kills);
  io(g.carrier_deaths);
  io(g.flag_pickups);
  io(g.flag_returns);
  io(g.flag_takes);
  io(g.server_score);
  io(g.team_kills_by_team);
  io(g.kills_by_team);
  io(g.suicides_by_team);
  io(g.team_score);
  io(g.items);
  io(g.kills_by_cause);
  io(g.suicides_by_cause);
  io(g.team_kills_by_cause);
  io(g.capture_values);
  io(g.capture_times);
  io(g.score_values);
  io(g.score_times);
  io(g.players);
  io(g.last_left);
  io(g.last_left_client);
}

void Writer::operator()(const std::unique_ptr<WeaponStats>& stats) {
  // A flag of 1 means the record follows, and 0 means none.
  number(stats ? 1 : 0);
  if (stats) stats_fields(*this, *stats);
}

void Writer::operator()(const std::vector<std::unique_ptr<GamePlayer>>& players) {
  // The count comes first, then each player's fields in the order of players.
  number(players.size());
  for (const auto& player : players)
    player_fields(*this, *player);
}

void Reader::operator()(std::unique_ptr<WeaponStats>& stats) {
  const uint64_t present = number();
  stats.reset();
  // A flag other than 0 or 1 fails, and the stats stay null unless the flag is exactly 1.
  if (present > 1) fail();
  if (present != 1) return;
  stats = std::make_unique<WeaponStats>();
  stats_fields(*this, *stats);
}

void Reader::operator()(std::vector<std::unique_ptr<GamePlayer>>& players) {
  const uint64_t count = number();
  // A player takes more than a byte: a count beyond the bytes left is no snapshot.
  if (count > bytes_.size()) {
    fail();
    return;
  }
  players.clear();
  // Players are made with game_player_new so that their lists exist before the list reads push
  // into them. The loop stops at the first failure.
  for (uint64_t i = 0; i < count && ok_; ++i) {
    players.push_back(game_player_new());
    player_fields(*this, *players.back());
  }
}

}  // namespace

std::string game_snapshot(const Game& game) {
  Writer out;
  out.bytes += kFormat;
  game_fields(out, game);
  return std::move(out.bytes);
}

std::unique_ptr<Game> game_from_snapshot(std::string_view bytes) {
  // An empty input, or one whose first byte is another format, gives null before anything is read.
  if (bytes.empty() || bytes.front() != kFormat) return nullptr;
  Reader in(bytes.substr(1));
  std::unique_ptr<Game> game = game_new();
  game_fields(in, *game);
  // A read that succeeded but left bytes over is refused too, so bytes that run past a snapshot
  // give no game.
  if (!in.ok() || !in.at_end()) return nullptr;
  return game;
}
