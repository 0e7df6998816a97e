#include "run/history.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "log/log_games.h"
#include "log/log_line.h"
#include "log/log_reader.h"
#include "run/game_reading.h"
#include "runtime/console.h"
#include "runtime/settings.h"
#include "stats/game_outcome.h"
#include "store/game_snapshot.h"
#include "store/stored_lines.h"

namespace {

// A game ended since the last run that read its log, when that run was at most this long
// ago, ended at this run's time as far as can be known: its date (its start) is that time
// less its duration.
constexpr int64_t kDateInterval = 3600;

// Bumped when korvane derives the cached figures of stored games otherwise.
constexpr int kFiguresVersion = 1;

struct DigestHash {
  size_t operator()(const Sha256Digest& digest) const {
    size_t hash;
    std::memcpy(&hash, digest.data(), sizeof hash);
    return hash;
  }
};
using DigestSet = std::unordered_set<Sha256Digest, DigestHash>;

// What the caches of a store were made with: korvane's version and the options that change
// figures.
std::string cache_key() {
  const Settings& s = settings();
  return std::string("korvane ") + kVersion + " figures " + std::to_string(kFiguresVersion) +
         ": -a " + (s.keep_all_games ? "1" : "0") + " -c " + s.formula_text.value_or("") + " -f " +
         (s.fun_colors ? "0" : "1") + " -r " + (s.replace_spaces ? "1" : "0");
}

GameSummary summary_of(const Game& game) {
  GameSummary summary;
  summary.map = game.map_name;
  summary.type = game.game_type;
  summary.has_exit = game.complete == 1;
  summary.duration = game.duration;
  summary.players = ranked_player_count(game);
  const GameOutcome outcome = game_outcome(game);
  switch (outcome.kind) {
    case GameOutcome::kPlayer:
      summary.winner = game.players[static_cast<size_t>(outcome.player)]->name;
      break;
    case GameOutcome::kTeam:
      summary.winner = outcome.team == kTeamRed ? "Red Team" : "Blue Team";
      break;
    case GameOutcome::kDraw:
      summary.winner = "Draw";
      break;
    case GameOutcome::kNobody:
      break;
  }
  return summary;
}

CareerRow career_row(const CareerFigures& f) {
  return {f.games, f.frags, f.kills, f.deaths, f.play_time, f.wins};
}

CareerFigures career_figures(const CareerRow& row) {
  return {row.games, row.frags, row.kills, row.deaths, row.seconds, row.wins};
}

// While it lives, what reading prints and counts is dropped: the stored lines of a game
// were reported when the game was first read.
class QuietReading {
 public:
  QuietReading() : counts_(log_warning_counts()) {}
  ~QuietReading() { set_log_warning_counts(counts_); }
  QuietReading(const QuietReading&) = delete;
  QuietReading& operator=(const QuietReading&) = delete;

 private:
  std::vector<long> counts_;
  ConsoleCapture capture_;
};

// Reads the stored games, in order, on the cores of the run: their lines one after another
// as one log (each game's lines end where the next game's InitGame line starts, as a game
// cut by it does), each game handed to take with its row, the figures of its players
// derived with formula (none without one). False when the store failed (its failure says
// why).
bool read_stored(HistoryStore& store, const std::vector<StoredGame>& games,
                 const zel_cstack* formula,
                 const std::function<void(std::unique_ptr<Game>, const StoredGame&)>& take) {
  if (games.empty()) return !store.failure();
  QuietReading quiet;
  size_t next = 0;    // the next game whose lines are wanted
  std::string lines;  // the lines being given
  size_t given = 0;
  const LogSource source = [&](char* buffer, size_t size) -> size_t {
    while (given == lines.size()) {
      if (next == games.size() || store.failure()) return 0;
      std::optional<std::string> more = store.lines(games[next++]);
      if (!more) return 0;
      lines = std::move(*more);
      given = 0;
    }
    const size_t n = std::min(size, lines.size() - given);
    std::memcpy(buffer, lines.data() + given, n);
    given += n;
    return n;
  };
  const LogGamesReading how = reading_on_cores(formula);
  size_t taken = 0;
  read_log_games(source, how, [&](std::unique_ptr<Game> game) {
    if (taken < games.size()) take(std::move(game), games[taken]);
    ++taken;
  });
  if (!store.failure() && taken != games.size())
    store.damaged("the stored lines give " + std::to_string(taken) + " games instead of " +
                  std::to_string(games.size()));
  return !store.failure();
}

// Whether the log now starts with the bytes it started with when then was recorded.
bool same_head(const LogFiles::Read& now, const LogRecord& then) {
  return then.head_size >= 0 && static_cast<uint64_t>(then.head_size) <= now.head.size() &&
         sha256(std::string_view(now.head).substr(0, static_cast<size_t>(then.head_size))) ==
             then.head;
}

// The digest of the bytes of log index before end that a record keeps (games_tail).
Sha256Digest tail_before(const LogFiles& logs, size_t index, int64_t end) {
  const int64_t size = std::min(end, kLogTailSize);
  return sha256(logs.bytes_at(index, static_cast<uint64_t>(end - size), static_cast<size_t>(size)));
}

// Whether log index holds, up to the end of the last game then recorded, the bytes it held:
// its first bytes and those before that end are the same. (A file truncated in place,
// another file under the same inode, or one edited before that end differs in one of them
// or ends before it.)
bool same_up_to_games_end(const LogFiles& logs, size_t index, const LogRecord& then) {
  if (then.games_end <= 0 || !same_head(logs.reads()[index], then)) return false;
  const int64_t size = std::min(then.games_end, kLogTailSize);
  const std::string tail =
      logs.bytes_at(index, static_cast<uint64_t>(then.games_end - size), static_cast<size_t>(size));
  return static_cast<int64_t>(tail.size()) == size && sha256(tail) == then.games_tail;
}

// Whether the bytes of log index from offset on may leave a game open at its end, to go on
// in the next log: they hold an InitGame line, or end inside a line.
bool may_end_in_a_game(const LogFiles& logs, size_t index, uint64_t offset) {
  uint64_t at = offset;
  char last = '\n';
  LogReader reader([&](char* buffer, size_t size) -> size_t {
    const std::string bytes = logs.bytes_at(index, at, size);
    std::memcpy(buffer, bytes.data(), bytes.size());
    at += bytes.size();
    if (!bytes.empty()) last = bytes.back();
    return bytes.size();
  });
  LogLine line;
  while (const std::optional<std::string_view> text = reader.read_log_line()) {
    if (parse_log_line(*text, line) && line.keyword == "InitGame") return true;
  }
  return last != '\n';
}

// The local wall-clock time of utc, read as if it were UTC.
int64_t local_clock(int64_t utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm fields{};
  if (!localtime_r(&t, &fields)) return utc;
  return static_cast<int64_t>(timegm(&fields));
}

// A game read whose end is known only with the next game: one that the next InitGame line
// cut (or, at the end of the logs, one still running).
struct OpenGame {
  bool is_new = false;
  int64_t id = 0;
  int64_t number_all = 0;
  std::optional<int64_t> number;
  bool dated = false;
  bool kept = false;     // by the rules
  int32_t duration = 0;  // seconds, to date its start from its end
  Careers careers;       // its players' figures, once it has ended
};

}  // namespace

RunClock run_clock_now() {
  RunClock clock;
  clock.utc = static_cast<int64_t>(std::time(nullptr));
  clock.local = local_clock(clock.utc);
  return clock;
}

StoreRun::StoreRun(std::unique_ptr<HistoryStore> store, std::string path, std::string building,
                   const RunClock& clock)
    : store_(std::move(store)),
      path_(std::move(path)),
      building_(std::move(building)),
      clock_(clock) {}

StoreRun::~StoreRun() {
  if (store_) abandon();
}

bool StoreRun::busy() const {
  return store_ && store_->busy();
}

bool StoreRun::report() const {
  if (store_ && store_->failure()) std::fputs(store_->failure()->c_str(), stderr);
  return false;
}

std::unique_ptr<StoreRun> StoreRun::open(const std::string& output_dir, const RunClock& clock,
                                         bool& busy) {
  busy = false;
  const Settings& s = settings();
  const std::string path = s.store_path.value_or(output_dir + "/" + kStoreName);
  StoreOptions options;
  options.no_links = !s.store_path;
  // Every page of the store is checked once a day: a cron run should not read the whole
  // file for it every quarter of an hour.
  options.now = clock.utc;
  options.check_interval = 24 * 3600;
  std::string opened_path = path;
  std::string building;
  if (s.rebuild_store) {
    // The new store is made beside the old one, under a name the next run over the folder
    // removes when this one is killed, and takes its place once complete.
    const std::filesystem::path place(path);
    std::string hidden = ".";
    hidden += place.filename().string();
    hidden += ".korvane-tmp-XXXXXX";
    std::string name = (place.parent_path() / hidden).string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
      std::fputs(store_unwritable_message(path, std::strerror(errno)).c_str(), stderr);
      return nullptr;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    opened_path = name;
    building = name;
    options.no_links = false;
    options.scratch = true;
  }
  StoreOpening how;
  std::string message;
  std::unique_ptr<HistoryStore> store = HistoryStore::open(opened_path, options, how, message);
  if (!store) {
    if (!building.empty()) unlink(building.c_str());
    busy = how == StoreOpening::busy;
    std::fputs(message.c_str(), stderr);
    return nullptr;
  }
  std::unique_ptr<StoreRun> run(new StoreRun(std::move(store), path, building, clock));
  if (!run->prepare_caches()) {
    busy = run->busy();
    run->report();
    run->abandon();
    return nullptr;
  }
  return run;
}

bool StoreRun::prepare_caches() {
  HistoryStore& store = *store_;
  const std::string key = cache_key();
  const std::optional<std::string> made_with = store.meta("cache");
  if (store.failure()) return false;
  if (made_with == key) return true;
  if (!store.is_new()) {
    // Another korvane or other options: the summaries and careers of every stored game are
    // derived anew from their lines (and a game that now has an Exit line gets its number).
    const std::vector<StoredGame> games = store.every_game();
    int64_t exit_count = store.count(false);
    store.clear_caches();
    Careers careers;
    read_stored(store, games, nullptr, [&](std::unique_ptr<Game> game, const StoredGame& row) {
      store.put_summary(row.id, summary_of(*game));
      if (game->complete == 1 && !row.number) store.set_number(row.id, exit_count++);
      if (kept_by_rules(*game)) careers_add_game(careers, *game);
    });
    for (const auto& [name, figures] : careers)
      store.add_career(name, career_row(figures));
    if (store.failure()) return false;
    if (!games.empty()) {
      print_progress(
          "  figures of %zu stored games derived anew (another korvane, or other "
          "-a, -c, -f, -r)\n",
          games.size());
    }
  }
  store.set_meta("cache", key);
  return !store.failure();
}

// The reading of one run: the games as the logs give them, in log order.
struct StoreRun::Reading {
  HistoryStore& store;
  LogFiles& logs;
  const RunClock& clock;
  int max_games;
  bool all = settings().keep_all_games;
  ReadGames& read;

  int64_t count_all = 0;                            // numbers given among every game
  int64_t count_exit = 0;                           // among the games with an Exit line
  std::map<int64_t, std::unique_ptr<Game>> window;  // the latest games by their number
  std::map<int64_t, Sha256Digest> identities;       // of the games in the window
  std::map<int64_t, int64_t> stored_ids;            // of the stored games in the window
                                                    // read from the logs
  DigestSet known;                                  // the identities stored before this run
  DigestSet seen;                                   // the identities read in this run
  std::mutex packs_mutex;                           // packs are made on the reading threads
  std::unordered_map<const Game*, PackedLines> packs;
  std::optional<OpenGame> open;
  Careers added;                                 // the careers of the games stored in this run
  Careers running;                               // of the game still running, shown but not stored
  std::vector<std::optional<LogRecord>> before;  // each log as the last run that read it left it
  std::vector<int64_t> games_end;                // each log's end of its last game that ended

  Reading(HistoryStore& store, LogFiles& logs, const RunClock& clock, int max_games,
          ReadGames& read)
      : store(store), logs(logs), clock(clock), max_games(max_games), read(read) {}

  int64_t count() const { return all ? count_all : count_exit; }

  // Keeps game in the window when its number is among the latest, and drops those that no
  // longer are.
  void show(std::unique_ptr<Game> game, int64_t number, const Sha256Digest& identity, int64_t id) {
    game->index = static_cast<int32_t>(number);
    const int64_t lowest = count() - max_games;
    if (number >= lowest) {
      window[number] = std::move(game);
      identities[number] = identity;
      stored_ids[number] = id;
    }
    while (!window.empty() && window.begin()->first < lowest) {
      identities.erase(window.begin()->first);
      stored_ids.erase(window.begin()->first);
      window.erase(window.begin());
    }
  }

  // The log that holds the byte before stream offset end, or -1.
  int log_of(uint64_t end) const {
    const auto& reads = logs.reads();
    for (size_t i = 0; i < reads.size(); ++i) {
      if (reads[i].start < end && end <= reads[i].start + reads[i].size) return static_cast<int>(i);
    }
    return -1;
  }

  // Where stream offset end lies in log i.
  int64_t in_log(int i, uint64_t end) const {
    const LogFiles::Read& log = logs.reads()[static_cast<size_t>(i)];
    return static_cast<int64_t>(end - log.start + log.from);
  }

  // A game ended at stream offset end (its ending line is complete there).
  void note_end(uint64_t end) {
    const int i = log_of(end);
    if (i < 0) return;
    const int64_t at = in_log(i, end);
    games_end[static_cast<size_t>(i)] = std::max(games_end[static_cast<size_t>(i)], at);
  }

  // The date of a game whose end is known once the log holds the bytes before end: the
  // run's time when those bytes lie past what the last run that read the same file read,
  // less than an hour ago.
  std::optional<int64_t> date_of_end(uint64_t end) const {
    const int i = log_of(end);
    if (i < 0) return std::nullopt;
    const LogFiles::Read& now = logs.reads()[static_cast<size_t>(i)];
    const std::optional<LogRecord>& then = before[static_cast<size_t>(i)];
    if (!then) return std::nullopt;
    // The same file: its first bytes as they were (a file truncated and written anew, or
    // another file under the same inode, starts otherwise).
    if (!same_head(now, *then)) return std::nullopt;
    const int64_t at = in_log(i, end);
    if (at <= then->size) return std::nullopt;
    if (clock.utc < then->read_at || clock.utc - then->read_at >= kDateInterval)
      return std::nullopt;
    return clock.local;
  }

  // The game left open ended where the next game's InitGame line starts.
  void close_open(uint64_t next_begin) {
    if (!open) return;
    if (open->is_new) {
      if (!open->dated) {
        if (const std::optional<int64_t> end = date_of_end(next_begin + 1)) {
          const std::optional<int64_t> date = *end - open->duration;
          store.set_date(open->id, *date);
          const auto shown = window.find(all ? open->number_all : open->number.value_or(-1));
          if (shown != window.end()) shown->second->date = date;
        }
      }
      careers_add(added, open->careers);
    }
    note_end(next_begin);
    open.reset();
  }

  void take(std::unique_ptr<Game> game, GameText text) {
    PackedLines pack;
    {
      std::lock_guard<std::mutex> lock(packs_mutex);
      auto found = packs.find(game.get());
      if (found != packs.end()) {
        pack = std::move(found->second);
        packs.erase(found);
      }
    }
    close_open(text.begin);
    if (store.failure()) return;
    if (!seen.insert(pack.identity).second) {
      ++read.read_twice;  // the same lines again: the same game
      if (text.shut_down) note_end(text.end);
      return;
    }
    const bool kept = kept_by_rules(*game);
    std::optional<int64_t> number;
    int64_t id = 0;
    Careers careers;
    if (kept) careers_add_game(careers, *game);
    if (const std::optional<StoredGame> stored = store.find(pack.identity)) {
      id = stored->id;
      if (!game->date) game->date = stored->date;
      number = all ? std::optional<int64_t>(stored->number_all) : stored->number;
      if (text.shut_down) {
        note_end(text.end);
      } else {
        open.emplace();
      }
    } else if (!store.failure()) {
      NewGame row;
      row.identity = pack.identity;
      row.number_all = count_all++;
      if (game->complete == 1) row.number = count_exit++;
      row.date = game->date;
      if (!row.date && text.shut_down) {
        if (const std::optional<int64_t> end = date_of_end(text.end))
          row.date = *end - game->duration;
      }
      row.stored = clock.utc;
      row.line_count = pack.line_count;
      row.size = pack.size;
      row.packed = std::move(pack.packed);
      id = store.insert(row);
      store.put_summary(id, summary_of(*game));
      game->date = row.date;
      number = all ? std::optional<int64_t>(row.number_all) : row.number;
      if (kept) ++read.added;
      if (text.shut_down) {
        careers_add(added, careers);
        note_end(text.end);
      } else {
        open.emplace();
        open->is_new = true;
        open->id = id;
        open->number_all = row.number_all;
        open->number = row.number;
        open->dated = row.date.has_value();
        open->duration = game->duration;
        open->kept = kept;
        open->careers = std::move(careers);
      }
    }
    if (kept && number) {
      ++read.retained;
      print_game_number(*game, *number);
      show(std::move(game), *number, pack.identity, id);
    } else if (!kept) {
      ++read.left_out;
    }
    // Standard error is buffered: what the games so far printed is shown before the next
    // one is read, so the console follows the progress game by game.
    std::fflush(stderr);
  }

  // After the last game of the logs: a game left open is still running. It is not stored;
  // shown, it keeps the number it will get when it is.
  void end_of_logs() {
    if (!open) return;
    if (open->is_new) {
      store.remove(open->id);
      stored_ids.erase(all ? open->number_all : open->number.value_or(-1));
      --count_all;
      if (open->number) --count_exit;
      if (open->kept) --read.added;
      careers_add(running, open->careers);
    }
    open.reset();
  }
};

bool StoreRun::read(LogFiles& logs, int max_games, const zel_cstack* formula, ReadGames& read) {
  HistoryStore& store = *store_;
  Reading r(store, logs, clock_, max_games, read);
  r.count_all = store.count(true);
  r.count_exit = store.count(false);
  for (const Sha256Digest& identity : store.identities())
    r.known.insert(identity);
  for (const LogFiles::Read& log : logs.reads()) {
    r.before.push_back(
        store.log_record(static_cast<int64_t>(log.device), static_cast<int64_t>(log.inode)));
  }
  r.games_end.assign(logs.reads().size(), -1);
  if (store.failure()) return report();

  // Only what the logs gained is read: a log the store knows goes on from the end of its
  // last game that ended, when it holds the same bytes up to there (so a log renamed by a
  // rotation is found under its new name). One truncated in place, replaced or changed
  // before that end is read from its start; a game read again is known by its identity
  // anyway. A file given twice is read once. A game may run from one log into the next
  // (a pair rotated while it ran): a log after one that may end inside a game is read
  // from its start, as that game's lines go on there.
  const std::vector<LogFiles::Read>& reads = logs.reads();
  std::vector<bool> again(reads.size(), false);
  bool open_before = false;  // the bytes before the log may end inside a game
  for (size_t i = 0; i < reads.size(); ++i) {
    for (size_t j = 0; j < i && !again[i]; ++j)
      again[i] = reads[j].device == reads[i].device && reads[j].inode == reads[i].inode;
    if (again[i]) {
      logs.leave_out(i);
    } else if (!open_before && r.before[i] && same_up_to_games_end(logs, i, *r.before[i]) &&
               logs.start_at(i, static_cast<uint64_t>(r.before[i]->games_end))) {
      open_before = i + 1 < reads.size() &&
                    may_end_in_a_game(logs, i, static_cast<uint64_t>(r.before[i]->games_end));
    } else {
      // Read from its start: what its end holds is known only once it is read.
      open_before = true;
    }
  }

  std::fflush(stderr);
  LogGamesReading how = reading_on_cores(formula);
  // Each game is named by its kept lines where it is read; only a game the store lacks is
  // packed there too.
  how.after_text = [&r](Game& game, GameText& text) {
    PackedLines pack = pack_lines(
        text.lines, [&r](const Sha256Digest& identity) { return !r.known.count(identity); });
    text.lines = std::string();
    std::lock_guard<std::mutex> lock(r.packs_mutex);
    r.packs[&game] = std::move(pack);
  };
  const LogSource source = [&logs](char* buffer, size_t size) { return logs.read(buffer, size); };
  read_log_games(source, how, [&r](std::unique_ptr<Game> game, GameText text) {
    r.take(std::move(game), std::move(text));
  });
  r.end_of_logs();
  if (store.failure()) return report();

  // The careers of the games stored now join the store's.
  for (const auto& [name, figures] : r.added)
    store.add_career(name, career_row(figures));

  // The games of the history the site shows: those the logs gave, and the stored games
  // below them, which show() reads.
  const bool running_shown = !r.window.empty() && r.window.rbegin()->first == r.count();
  read.history = r.count() + (running_shown ? 1 : 0);
  Shown& shown = shown_;
  shown.all = r.all;
  shown.formula = formula;
  shown.lowest = std::max<int64_t>(0, read.history - max_games);
  for (const StoredGame& row : store.numbered(r.all, shown.lowest, r.count())) {
    if (!r.window.count(r.all ? row.number_all : row.number.value_or(-1)))
      shown.rows.push_back(row);
  }
  // What the pages are made from: the games shown, each with its identity, number and
  // date, and the counts of the history (the careers change with them).
  const auto note_inputs = [&read](const Sha256Digest& identity, int64_t number,
                                   const std::optional<int64_t>& date) {
    read.game_inputs[static_cast<int32_t>(number)] = sha256_hex(identity) + " " +
                                                     std::to_string(number) + " " +
                                                     (date ? std::to_string(*date) : "-") + "\n";
  };
  for (const auto& [number, game] : r.window)
    note_inputs(r.identities[number], number, game->date);
  for (const StoredGame& row : shown.rows)
    note_inputs(row.identity, r.all ? row.number_all : row.number.value_or(-1), row.date);
  read.window_inputs = "history " + std::to_string(r.count_all) + " " +
                       std::to_string(r.count_exit) + " " + std::to_string(read.history) + "\n";
  for (const auto& [number, inputs] : read.game_inputs)
    read.window_inputs += inputs;
  read.shown = static_cast<int64_t>(read.game_inputs.size());
  shown.window = std::move(r.window);
  shown.stored_ids = std::move(r.stored_ids);
  shown.running = std::move(r.running);

  // What this run read of each log, for the next run's dates and where it goes on reading.
  for (size_t i = 0; i < reads.size(); ++i) {
    if (again[i]) continue;
    const LogFiles::Read& log = reads[i];
    LogRecord record;
    record.device = static_cast<int64_t>(log.device);
    record.inode = static_cast<int64_t>(log.inode);
    record.path = log.path;
    record.head_size = static_cast<int64_t>(log.head.size());
    record.head = sha256(log.head);
    record.size = static_cast<int64_t>(log.from + log.size);
    if (r.games_end[i] >= 0) {
      record.games_end = r.games_end[i];
      record.games_tail = tail_before(logs, i, record.games_end);
    } else if (log.from > 0) {
      // No game ended in what was read: the last one that did is where it was.
      record.games_end = r.before[i]->games_end;
      record.games_tail = r.before[i]->games_tail;
    } else {
      record.games_end = 0;
      record.games_tail = tail_before(logs, i, 0);
    }
    record.read_at = clock_.utc;
    store.put_log_record(record);
  }
  store.set_meta("last run", std::to_string(clock_.utc));
  if (store.failure()) return report();
  return true;
}

bool StoreRun::show(ReadGames& read) {
  HistoryStore& store = *store_;
  Shown& shown = shown_;
  const auto number_of = [&shown](const StoredGame& row) {
    return shown.all ? row.number_all : row.number.value_or(-1);
  };
  // Each stored game from the snapshot the store keeps of it, as read when it was last
  // shown; one without is read from its lines, and its snapshot kept. On the day's check
  // of the store, every one is read from its lines, which are checked against its identity.
  std::vector<StoredGame> missing;
  for (const StoredGame& row : shown.rows) {
    const std::optional<std::string> snapshot =
        store.checked() ? std::nullopt : store.snapshot(row.id);
    std::unique_ptr<Game> game = snapshot ? game_from_snapshot(*snapshot) : nullptr;
    if (!game) {
      missing.push_back(row);
      continue;
    }
    // A stored game's date is the one it was stored with (its own, when the log gave it).
    game->date = row.date;
    game->index = static_cast<int32_t>(number_of(row));
    shown.window[number_of(row)] = std::move(game);
  }
  read_stored(store, missing, shown.formula,
              [&](std::unique_ptr<Game> game, const StoredGame& row) {
                store.put_snapshot(row.id, game_snapshot(*game));
                if (!game->date) game->date = row.date;
                game->index = static_cast<int32_t>(number_of(row));
                shown.window[number_of(row)] = std::move(game);
              });
  // The stored games the logs gave keep theirs too; those no longer shown go.
  for (const auto& [number, id] : shown.stored_ids)
    store.put_snapshot(id, game_snapshot(*shown.window.at(number)));
  store.keep_snapshots(shown.all, shown.lowest);
  if (store.failure()) return report();
  for (auto& [number, game] : shown.window)
    read.games.push_back(std::move(game));
  shown.window.clear();

  // The careers of the players shown: the store's, and the game still running.
  for (const auto& game : read.games) {
    for (const auto& player : game->players) {
      if (!player->name || read.history_careers.count(*player->name)) continue;
      CareerFigures figures;
      if (const std::optional<CareerRow> row = store.career(*player->name))
        figures = career_figures(*row);
      read.history_careers[*player->name] = figures;
    }
  }
  careers_add(read.history_careers, shown.running);
  if (store.failure()) return report();
  return true;
}

std::optional<int64_t> StoreRun::shown_memory(const std::string& window) {
  const std::optional<std::string> value = store_->meta("shown memory");
  const std::string digest = sha256_hex(sha256(window)) + " ";
  if (!value || !value->starts_with(digest)) return std::nullopt;
  return std::atoll(value->c_str() + digest.size());
}

void StoreRun::set_shown_memory(const std::string& window, int64_t bytes) {
  store_->set_meta("shown memory", sha256_hex(sha256(window)) + " " + std::to_string(bytes));
}

bool StoreRun::checked() const {
  return store_->checked();
}

bool StoreRun::commit() {
  if (!store_->commit()) return report();
  store_.reset();
  if (building_.empty()) return true;
  // The store built anew takes the old one's place; the old one stays beside it.
  const std::string old = path_ + ".old";
  struct stat info;
  if (lstat(path_.c_str(), &info) == 0) {
    unlink(old.c_str());
    if (link(path_.c_str(), old.c_str()) != 0) {
      std::fputs(store_unwritable_message(old, std::strerror(errno)).c_str(), stderr);
      unlink(building_.c_str());
      return false;
    }
  }
  if (rename(building_.c_str(), path_.c_str()) != 0) {
    std::fputs(store_unwritable_message(path_, std::strerror(errno)).c_str(), stderr);
    unlink(building_.c_str());
    return false;
  }
  building_.clear();
  return true;
}

void StoreRun::abandon() {
  if (store_) store_->abandon();
  store_.reset();
  if (!building_.empty()) unlink(building_.c_str());
  building_.clear();
}
