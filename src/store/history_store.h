#pragma once
// The history store: one SQLite database that keeps every game korvane has read, once,
// with the number its pages are named by, its date when known, its own lines (packed,
// store/stored_lines.h), and what is derived from them that a run should not derive again
// (a summary row per game, career figures per player), as a cache. It also remembers the
// logs it read: which file (device, inode, its first bytes) and how far.
//
// A run changes the store in one transaction, begun when it is opened and committed once
// every page is written, before the pages are put in place: a run that fails or is killed
// before leaves it as it was (SQLite rolls an interrupted transaction back). The store is
// checked when opened: a file that is no korvane store, one of a newer format, one whose
// tables are not the ones below, or one that SQLite finds damaged is refused with one line
// that names the file and what to do.
// Every failure afterwards (a damaged page met while reading, a row whose text is not what
// its identity says, a disk that is full) is kept as the store's failure: further calls
// do nothing and return nothing, and the run asks failure() at its steps.
//
// The tables (format 1), as admins may query them:
//   games      one row per game: id (order of storing), identity (SHA-256 of its kept
//              lines), number (its pages' number among the games with an Exit line, NULL
//              for a game without one), number_all (its number among every game, for -a),
//              date (when it began, local wall-clock time as seconds since 1970, NULL
//              when unknown), stored (when it was stored, seconds since 1970),
//              line_count, size (bytes of its kept lines) and lines (the kept lines,
//              zlib-compressed)
//   summaries  per game (a cache): map, type (g_gametype), has_exit, duration (seconds),
//              players (ranked), winner (a player's name, "Red Team", "Blue Team", "Draw")
//   players    per player name (a cache): games, frags, kills, deaths, seconds (played) and
//              wins over every stored game the run's rules keep
//   logs       per log file read: device, inode, path, head_size and head (SHA-256 of its
//              first head_size bytes), size (bytes read), games_end (just past the last
//              game that ended in it: where the next run goes on reading it), games_tail
//              (SHA-256 of the kLogTailSize bytes before games_end, or of all before it
//              when fewer), read_at (seconds since 1970)
//   meta       key and value: "cache" (the version and options the caches were made
//              with), "last run", "checked" (the last full check)

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/sha256.h"

inline constexpr char kStoreName[] = ".korvane-store";  // in the output folder by default
inline constexpr int kStoreFormat = 1;
// The bytes of a log before the end of its last game that are kept as a digest: a log
// changed there is read from its start.
inline constexpr int64_t kLogTailSize = 1024;

// How opening a store went.
enum class StoreOpening {
  opened,   // open, its transaction begun
  refused,  // damaged, newer, no store, cannot be written: message() says which
  busy,     // another program holds it (a write of another run, a long query): try later
};

// How a store is opened.
struct StoreOptions {
  // A symbolic link at the store's path is refused (inside the output folder nothing is
  // written through a link).
  bool no_links = false;
  // Every page of the file is checked (PRAGMA quick_check), not only its format and tables,
  // unless the last such check (meta "checked", in seconds since 1970) is less than
  // check_interval seconds before now. (A damaged page met otherwise is found when it is
  // read: SQLite reports it, and every game's lines are checked against its identity.)
  bool check = true;
  int64_t now = 0;
  int64_t check_interval = 0;
  // A file that becomes the store only once complete (a store built anew beside the old
  // one): no journal beside it, since a run that ends early throws it away.
  bool scratch = false;
};

// A game as the store knows it.
struct StoredGame {
  int64_t id = 0;
  std::optional<int64_t> number;  // among the games with an Exit line
  int64_t number_all = 0;         // among every game
  std::optional<int64_t> date;
  Sha256Digest identity{};
};

// A game to store.
struct NewGame {
  Sha256Digest identity{};
  std::optional<int64_t> number;
  int64_t number_all = 0;
  std::optional<int64_t> date;
  int64_t stored = 0;
  int64_t line_count = 0;
  int64_t size = 0;
  std::string packed;
};

// A game's summary row.
struct GameSummary {
  std::optional<std::string> map;
  int64_t type = 0;
  bool has_exit = false;
  int64_t duration = 0;
  int64_t players = 0;
  std::optional<std::string> winner;
};

// A player's career row.
struct CareerRow {
  int64_t games = 0;
  int64_t frags = 0;
  int64_t kills = 0;
  int64_t deaths = 0;
  int64_t seconds = 0;
  int64_t wins = 0;
};

// What the store remembers of a log file.
struct LogRecord {
  int64_t device = 0;
  int64_t inode = 0;
  std::string path;
  int64_t head_size = 0;
  Sha256Digest head{};
  int64_t size = 0;
  int64_t games_end = 0;
  Sha256Digest games_tail{};
  int64_t read_at = 0;
};

class HistoryStore {
 public:
  // Opens the store at path and begins the run's transaction. A missing file, or an empty
  // one (a first run that was killed leaves that), is a new store; it is made as the
  // transaction goes and removed again by abandon() when nothing was stored. The file is
  // checked (its format, its tables, with options.check every page). Null when the store
  // cannot be used, with how and the line that says why in message.
  static std::unique_ptr<HistoryStore> open(const std::string& path, const StoreOptions& options,
                                            StoreOpening& how, std::string& message);
  ~HistoryStore();  // rolls back what was not committed
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  const std::string& path() const { return path_; }
  bool is_new() const { return new_; }
  // Whether the store's pages were checked as it was opened (once a day): the run then
  // reads the games it shows from their lines, which are checked too, and not from their
  // snapshots.
  bool checked() const { return checked_; }

  // The first failure since opening: the line that says so (naming the file and what to
  // do), or none. After a failure every call does nothing.
  const std::optional<std::string>& failure() const { return failure_; }
  // Whether the failure is that another program held the store (try again later).
  bool busy() const { return busy_; }

  // A value of the meta table, or none.
  std::optional<std::string> meta(const char* key);
  void set_meta(const char* key, const std::string& value);

  std::optional<StoredGame> find(const Sha256Digest& identity);
  // The games numbered from..to-1 in the numbering of every game (all) or of the games
  // with an Exit line, in number order.
  std::vector<StoredGame> numbered(bool all, int64_t from, int64_t to);
  // Every game, in the order of storing.
  std::vector<StoredGame> every_game();
  // The identities of every game.
  std::vector<Sha256Digest> identities();
  // How many numbers each numbering has given (one past the highest).
  int64_t count(bool all);

  // Stores the game; its id.
  int64_t insert(const NewGame& game);
  void set_date(int64_t id, int64_t date);
  void set_number(int64_t id, int64_t number);
  void remove(int64_t id);
  // The game's kept lines, unpacked and checked against its identity's size and line
  // count; none (with the failure kept) when the row is damaged.
  std::optional<std::string> lines(const StoredGame& game);

  void put_summary(int64_t id, const GameSummary& summary);
  void add_career(const std::string& name, const CareerRow& row);
  std::optional<CareerRow> career(const std::string& name);
  // Empties the summaries, the careers and the snapshots (to derive them anew).
  void clear_caches();

  // The snapshot of a stored game as read (store/game_snapshot.h), kept for the games the
  // site shows so that a run need not read their lines; none when it has none.
  std::optional<std::string> snapshot(int64_t id);
  void put_snapshot(int64_t id, std::string_view data);
  // Drops the snapshots of the games numbered below from in the numbering of every game
  // (all) or of the games with an Exit line (and of those without a number there).
  void keep_snapshots(bool all, int64_t from);

  std::optional<LogRecord> log_record(int64_t device, int64_t inode);
  void put_log_record(const LogRecord& record);

  // Makes the run's changes last; false (with the failure kept) when they could not be.
  bool commit();
  // Drops the run's changes; a store that this run made and that stores nothing goes.
  void abandon();

  // A failure found by the caller in what the store holds (a text whose identity is
  // another, numbers with a gap): kept as the store's damage.
  void damaged(const std::string& reason);

 private:
  HistoryStore(std::string path, sqlite3* db, bool is_new, bool created);
  struct Statement;
  Statement& statement(const char* sql);
  // Records a failure of SQLite (the result code of a call); false.
  bool failed(int code);
  bool exec(const char* sql);
  // The number a PRAGMA statement gives; 0 after a failure.
  int pragma_number(const char* sql);

  std::string path_;
  sqlite3* db_ = nullptr;
  bool new_ = false;      // the file held no store
  bool created_ = false;  // this run made the file
  bool open_transaction_ = false;
  bool missing_caches_ = false;
  bool checked_ = false;  // a cache table is missing (made once the transaction opens)
  std::optional<std::string> failure_;
  bool busy_ = false;
  std::vector<std::unique_ptr<Statement>> statements_;
};

// The one line for a store that cannot be used, by what is wrong: "damaged" (with the
// reason), "newer" (its format), "unwritable" (with the system's reason), "busy".
std::string store_damaged_message(const std::string& path, const std::string& reason);
std::string store_unwritable_message(const std::string& path, const std::string& reason);
