#include "store/history_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "store/stored_lines.h"

namespace {

// "KRVS": what marks a SQLite file as a korvane history store.
constexpr int kApplicationId = 0x4B525653;

// A write of another program (another run's transaction, an admin's long query) is waited
// for this long before the store counts as busy.
constexpr int kBusyMilliseconds = 10000;

// The name of a table, and the CREATE text that must match the sql column of sqlite_master byte
// for byte.
struct TableSql {
  const char* name;
  const char* sql;
};

// The tables of format 1, as SQLite keeps their text: a store whose tables read otherwise
// is not one this korvane can trust.
constexpr TableSql kTables[] = {
    {"games",
     "CREATE TABLE games (id INTEGER PRIMARY KEY, identity BLOB NOT NULL UNIQUE, "
     "number INTEGER UNIQUE, number_all INTEGER NOT NULL UNIQUE, date INTEGER, "
     "stored INTEGER NOT NULL, line_count INTEGER NOT NULL, size INTEGER NOT NULL, "
     "lines BLOB NOT NULL)"},
    {"summaries",
     "CREATE TABLE summaries (game INTEGER PRIMARY KEY REFERENCES games(id), map TEXT, "
     "type INTEGER NOT NULL, has_exit INTEGER NOT NULL, duration INTEGER NOT NULL, "
     "players INTEGER NOT NULL, winner TEXT)"},
    {"players",
     "CREATE TABLE players (name TEXT PRIMARY KEY, games INTEGER NOT NULL, "
     "frags INTEGER NOT NULL, kills INTEGER NOT NULL, deaths INTEGER NOT NULL, "
     "seconds INTEGER NOT NULL, wins INTEGER NOT NULL)"},
    {"logs",
     "CREATE TABLE logs (device INTEGER NOT NULL, inode INTEGER NOT NULL, path TEXT NOT NULL, "
     "head_size INTEGER NOT NULL, head BLOB NOT NULL, size INTEGER NOT NULL, "
     "games_end INTEGER NOT NULL, games_tail BLOB NOT NULL, read_at INTEGER NOT NULL, "
     "PRIMARY KEY (device, inode))"},
    {"meta", "CREATE TABLE meta (key TEXT PRIMARY KEY, value)"},
};

// The tables of a cache that a store may lack (one made by korvane 2.1 before them): made
// when missing, and checked as the others when there.
constexpr TableSql kCacheTables[] = {
    {"snapshots",
     "CREATE TABLE snapshots (game INTEGER PRIMARY KEY REFERENCES games(id), "
     "data BLOB NOT NULL)"},
};

// The message for a store whose user_version is above kStoreFormat.
std::string newer_message(const std::string& path, int format) {
  return "history store '" + path + "' was written by a newer korvane (format " +
         std::to_string(format) + ", this one reads format " + std::to_string(kStoreFormat) +
         "): run that korvane, or build the store anew from the logs with -b\n";
}

std::string busy_message(const std::string& path) {
  return "history store '" + path + "' is in use by another program: try again later\n";
}

// The reason of SQLite's last failure on db: the system's, when a system call failed.
std::string reason_of(sqlite3* db) {
  // A failed system call gives its errno text, and otherwise SQLite's own message is used.
  const int error = sqlite3_system_errno(db);
  if (error != 0) return std::strerror(error);
  return sqlite3_errmsg(db);
}

// The reason on one line: SQLite's check reports over several ("*** in database main ***",
// then the page).
std::string one_line(std::string reason) {
  // For example "*** in database main ***\nPage 5: bad" becomes "Page 5: bad": the head is
  // dropped, the line breaks become spaces, and the leading spaces are cut.
  const std::string_view kHead = "*** in database main ***";
  if (reason.starts_with(kHead)) reason.erase(0, kHead.size());
  for (char& c : reason) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const size_t start = reason.find_first_not_of(' ');
  return start == std::string::npos ? reason : reason.substr(start);
}

}  // namespace

std::string store_damaged_message(const std::string& path, const std::string& reason) {
  return "history store '" + path + "' is damaged (" + one_line(reason) +
         "): restore it from a backup, or build it anew from the logs with -b\n";
}

std::string store_unwritable_message(const std::string& path, const std::string& reason) {
  return "history store '" + path + "' cannot be written (" + reason +
         "): let korvane write it and its folder, or run without it (-l)\n";
}

// Owns one prepared statement, which is finalized when the Statement is destroyed. sql keeps the
// text pointer that statement() matches on.
struct HistoryStore::Statement {
  const char* sql = nullptr;
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

HistoryStore::HistoryStore(std::string path, sqlite3* db, bool is_new, bool created)
    : path_(std::move(path)), db_(db), new_(is_new), created_(created) {}

// Uncommitted work is rolled back, and the statements are finalized before sqlite3_close, which
// does not close a connection that still has statements.
HistoryStore::~HistoryStore() {
  if (open_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  statements_.clear();
  sqlite3_close(db_);
}

// Gives the store open with its transaction begun, or null with message set. how stays refused
// unless the failure was a busy store, and it becomes opened only on success.
std::unique_ptr<HistoryStore> HistoryStore::open(const std::string& path,
                                                 const StoreOptions& options, StoreOpening& how,
                                                 std::string& message) {
  const bool no_links = options.no_links;
  const bool check = options.check;
  how = StoreOpening::refused;
  struct stat info;
  // lstat looks at the name itself, so a link is seen as a link and not as its target.
  const bool exists = lstat(path.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode) && no_links) {
    message = "history store '" + path +
              "' is a symbolic link: korvane writes nothing in the output folder through a "
              "link; put the store there itself, or give its place with -s\n";
    return nullptr;
  }
  // Any lstat failure other than a missing file is reported as an unwritable store.
  if (!exists && errno != ENOENT) {
    message = store_unwritable_message(path, std::strerror(errno));
    return nullptr;
  }
  if (exists && !S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode)) {
    message = store_damaged_message(path, "not a file");
    return nullptr;
  }
  // A missing file or one of zero bytes counts as a new store. stat follows a link here, so a link
  // to an empty file is empty too.
  const bool empty = !exists || (stat(path.c_str(), &info) == 0 && info.st_size == 0);
  bool checked_now = empty;  // a new store has nothing to check

  sqlite3* db = nullptr;
  // (SQLite's own refusal of links would refuse an output folder that is a link, which the
  // admin may choose: the store's own name was looked at above.)
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // The store is made at once so that the checks below can use its statements and its failure_. A
  // file that did not exist is marked as created, so abandon removes it again.
  std::unique_ptr<HistoryStore> store(new HistoryStore(path, db, empty, !exists));
  if (opened != SQLITE_OK || !db) {
    message = store_unwritable_message(path, db ? reason_of(db) : "out of memory");
    store->abandon();
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  // When the file is writable by access(), SQLite opened it read-only for another reason, and
  // EACCES stands for that. Otherwise access's own errno is the reason.
  if (sqlite3_db_readonly(db, "main") == 1) {
    const int error = access(path.c_str(), W_OK) == 0 ? EACCES : errno;
    message = store_unwritable_message(path, std::strerror(error));
    return nullptr;
  }

  if (!empty) {
    // Its header first: no database at all, another program's, or a newer format.
    const int application_id = store->pragma_number("PRAGMA application_id");
    const int format = store->pragma_number("PRAGMA user_version");
    if (store->failure_) {
      message = *store->failure_;
      how = store->busy_ ? StoreOpening::busy : StoreOpening::refused;
      return nullptr;
    }
    if (application_id != kApplicationId) {
      message = store_damaged_message(path, "not a korvane history store");
      return nullptr;
    }
    if (format > kStoreFormat) {
      message = newer_message(path, format);
      return nullptr;
    }
    if (format < 1) {
      message = store_damaged_message(path, "no format");
      return nullptr;
    }
    using Tables = std::span<const TableSql>;
    // The required tables come first and then the optional cache tables. Of those, only a missing
    // optional table is let pass, and it sets missing_caches_.
    for (const auto& [tables, optional] :
         {std::pair{Tables(kTables), false}, std::pair{Tables(kCacheTables), true}}) {
      for (const TableSql& table : tables) {
        Statement& find =
            store->statement("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        // After a failure statement() gives a statement with no stmt, so every remaining table is
        // skipped.
        if (!find.stmt) break;
        sqlite3_bind_text(find.stmt, 1, table.name, -1, SQLITE_STATIC);
        const int step = sqlite3_step(find.stmt);
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
          store->failed(step);
          break;
        }
        // SQLITE_DONE means sqlite_master has no table of that name.
        const auto* sql = step == SQLITE_ROW ? sqlite3_column_text(find.stmt, 0) : nullptr;
        if (!sql) {
          if (optional) {
            store->missing_caches_ = true;
            continue;
          }
          store->damaged(std::string("its table ") + table.name + " is missing");
          break;
        }
        // The text must be exactly the CREATE text, so a table with any other column or spacing
        // counts as someone else's.
        if (std::strcmp(reinterpret_cast<const char*>(sql), table.sql) != 0) {
          store->damaged(std::string("its table ") + table.name + " is not korvane's");
          break;
        }
      }
    }
    bool check_due = check;
    // With an interval, the check is due when none is recorded, when the last one is at least
    // check_interval old, or when the recorded time lies ahead of now. For example now 1000,
    // checked 400 and interval 500 give 600 >= 500, so the check is due.
    if (!store->failure_ && check && options.check_interval > 0) {
      const std::optional<std::string> checked = store->meta("checked");
      check_due = !checked ||
                  options.now - std::atoll(checked->c_str()) >= options.check_interval ||
                  options.now < std::atoll(checked->c_str());
    }
    if (!store->failure_ && check_due) {
      checked_now = true;
      // quick_check gives a single "ok" row for a sound file. Anything else, or no text, is
      // reported as damage with its first row.
      Statement& quick = store->statement("PRAGMA quick_check");
      if (quick.stmt) {
        const int step = sqlite3_step(quick.stmt);
        if (step != SQLITE_ROW) {
          store->failed(step);
        } else {
          const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(quick.stmt, 0));
          if (!result || std::strcmp(result, "ok") != 0)
            store->damaged(result ? result : "its check gives nothing");
        }
      }
    }
    if (store->failure_) {
      message = *store->failure_;
      how = store->busy_ ? StoreOpening::busy : StoreOpening::refused;
      return nullptr;
    }
  }

  // The statements of the checks are finalized before the transaction begins.
  store->statements_.clear();
  // A scratch store keeps its rollback journal in memory and writes no journal file.
  if (options.scratch) store->exec("PRAGMA journal_mode = MEMORY");
  // BEGIN IMMEDIATE takes the write lock now, so another writer shows up here as busy, after the
  // busy timeout, and not in the middle of the run.
  if (store->exec("BEGIN IMMEDIATE")) store->open_transaction_ = true;
  // Cache tables are made for a new store and for a store that lacks them.
  if (store->open_transaction_ && (empty || store->missing_caches_)) {
    // The store's tables (of a new store), and the cache tables it lacks.
    const std::string missing = "CREATE TABLE IF NOT EXISTS ";
    for (const TableSql& table : kCacheTables)
      store->exec((missing + (table.sql + std::strlen("CREATE TABLE "))).c_str());
  }
  if (store->open_transaction_ && empty) {
    for (const TableSql& table : kTables)
      store->exec(table.sql);
    store->exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    store->exec(("PRAGMA user_version = " + std::to_string(kStoreFormat)).c_str());
  }
  // A write at once: a store that cannot be written says so before any page is.
  store->set_meta("format", std::to_string(kStoreFormat));
  // The time of the check is kept so that check_interval can be measured from it on later runs.
  if (checked_now) store->set_meta("checked", std::to_string(options.now));
  store->checked_ = checked_now;
  // Any failure during setup rolls back, closes the file and removes it when this call made it.
  if (store->failure_) {
    message = *store->failure_;
    how = store->busy_ ? StoreOpening::busy : StoreOpening::refused;
    store->abandon();
    return nullptr;
  }
  how = StoreOpening::opened;
  return store;
}

// Gives the cached statement for sql, reset with its bindings cleared, or prepares and caches a
// new one. After a failure it gives an empty statement, so callers check stmt before they use it.
HistoryStore::Statement& HistoryStore::statement(const char* sql) {
  for (auto& known : statements_) {
    // The same literal usually comes back as the same pointer, and strcmp catches equal text at
    // another address.
    if (known->sql == sql || std::strcmp(known->sql, sql) == 0) {
      sqlite3_reset(known->stmt);
      sqlite3_clear_bindings(known->stmt);
      return *known;
    }
  }
  auto made = std::make_unique<Statement>();
  made->sql = sql;
  if (!failure_) {
    const int code = sqlite3_prepare_v2(db_, sql, -1, &made->stmt, nullptr);
    if (code != SQLITE_OK) {
      failed(code);
      made->stmt = nullptr;
    }
  }
  // A statement that could not be made is not kept: the failure stops every call.
  if (!made->stmt) {
    // One shared Statement with a null stmt serves every failed call. Its destructor finalizes
    // null, which does nothing.
    static Statement none;
    return none;
  }
  statements_.push_back(std::move(made));
  return *statements_.back();
}

// Keeps only the first failure, as a message chosen by the kind of code: busy, damaged, unwritable
// or other. It always gives false, so exec can give code == SQLITE_OK || failed(code).
bool HistoryStore::failed(int code) {
  if (failure_) return false;
  // open turns on extended result codes, and their low byte is the primary code that the cases
  // name.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      busy_ = true;
      failure_ = busy_message(path_);
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      failure_ = store_damaged_message(path_, sqlite3_errmsg(db_));
      break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_AUTH:
      failure_ = store_unwritable_message(path_, reason_of(db_));
      break;
    default:
      failure_ = "history store '" + path_ + "' failed: " + sqlite3_errmsg(db_) + "\n";
      break;
  }
  return false;
}

void HistoryStore::damaged(const std::string& reason) {
  if (!failure_) failure_ = store_damaged_message(path_, reason);
}

int HistoryStore::pragma_number(const char* sql) {
  Statement& s = statement(sql);
  if (!s.stmt) return 0;
  const int step = sqlite3_step(s.stmt);
  if (step != SQLITE_ROW) {
    failed(step);
    return 0;
  }
  return sqlite3_column_int(s.stmt, 0);
}

// Does nothing once the store has failed, and gives true only when the SQL ran.
bool HistoryStore::exec(const char* sql) {
  if (failure_) return false;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return code == SQLITE_OK || failed(code);
}

namespace {

// Steps a statement that returns no rows; its result code.
int run(sqlite3_stmt* stmt) {
  return sqlite3_step(stmt);
}

// A NULL column gives nullopt, and any other value is read as an int64.
std::optional<int64_t> column_optional(sqlite3_stmt* stmt, int column) {
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(stmt, column);
}

void bind_optional(sqlite3_stmt* stmt, int index, const std::optional<int64_t>& value) {
  if (value) {
    sqlite3_bind_int64(stmt, index, *value);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}

// SQLITE_STATIC binds without a copy, so the text must live until the step, which each caller
// takes before it returns.
void bind_optional_text(sqlite3_stmt* stmt, int index, const std::optional<std::string>& value) {
  if (value) {
    sqlite3_bind_text(stmt, index, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}

void bind_digest(sqlite3_stmt* stmt, int index, const Sha256Digest& digest) {
  sqlite3_bind_blob(stmt, index, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
}

// The digest in a column; false when the column holds anything else.
bool column_digest(sqlite3_stmt* stmt, int column, Sha256Digest& digest) {
  // Only a blob of exactly the digest's size is taken. A NULL or shorter column gives false.
  if (sqlite3_column_bytes(stmt, column) != static_cast<int>(digest.size())) return false;
  const void* bytes = sqlite3_column_blob(stmt, column);
  if (!bytes) return false;
  std::memcpy(digest.data(), bytes, digest.size());
  return true;
}

}  // namespace

// A key with no row, a NULL value or a failure all give nullopt; only a failure also sets
// failure_.
std::optional<std::string> HistoryStore::meta(const char* key) {
  Statement& s = statement("SELECT value FROM meta WHERE key = ?");
  if (!s.stmt) return std::nullopt;
  sqlite3_bind_text(s.stmt, 1, key, -1, SQLITE_STATIC);
  const int step = sqlite3_step(s.stmt);
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) {
    failed(step);
    return std::nullopt;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
  return text ? std::optional<std::string>(text) : std::nullopt;
}

void HistoryStore::set_meta(const char* key, const std::string& value) {
  Statement& s = statement("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
  if (!s.stmt) return;
  sqlite3_bind_text(s.stmt, 1, key, -1, SQLITE_STATIC);
  sqlite3_bind_text(s.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Finds the stored game with that identity; nullopt when there is none or the query failed.
std::optional<StoredGame> HistoryStore::find(const Sha256Digest& identity) {
  Statement& s =
      statement("SELECT id, number, number_all, date, identity FROM games WHERE identity = ?");
  if (!s.stmt) return std::nullopt;
  bind_digest(s.stmt, 1, identity);
  const int step = sqlite3_step(s.stmt);
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) {
    failed(step);
    return std::nullopt;
  }
  StoredGame game;
  game.id = sqlite3_column_int64(s.stmt, 0);
  game.number = column_optional(s.stmt, 1);
  game.number_all = sqlite3_column_int64(s.stmt, 2);
  game.date = column_optional(s.stmt, 3);
  game.identity = identity;
  return game;
}

namespace {

// Reads every row of stmt as a StoredGame; false when a row is no game's.
bool read_games(sqlite3_stmt* stmt, std::vector<StoredGame>& games, int& code) {
  // Sets code to the last step's result and gives true for it, whether that is SQLITE_DONE or an
  // error. It gives false only when a row's identity is no digest, and the caller tells the cases
  // apart.
  for (;;) {
    code = sqlite3_step(stmt);
    if (code == SQLITE_DONE) return true;
    if (code != SQLITE_ROW) return true;
    StoredGame game;
    game.id = sqlite3_column_int64(stmt, 0);
    game.number = column_optional(stmt, 1);
    game.number_all = sqlite3_column_int64(stmt, 2);
    game.date = column_optional(stmt, 3);
    if (!column_digest(stmt, 4, game.identity)) return false;
    games.push_back(game);
  }
}

}  // namespace

// Gives the games numbered in [from, to), ordered by number_all or by number. A range that does
// not give one game for each number counts as damage.
std::vector<StoredGame> HistoryStore::numbered(bool all, int64_t from, int64_t to) {
  std::vector<StoredGame> games;
  Statement& s = statement(all ? "SELECT id, number, number_all, date, identity FROM games "
                                 "WHERE number_all >= ? AND number_all < ? ORDER BY number_all"
                               : "SELECT id, number, number_all, date, identity FROM games "
                                 "WHERE number >= ? AND number < ? ORDER BY number");
  if (!s.stmt) return games;
  sqlite3_bind_int64(s.stmt, 1, from);
  sqlite3_bind_int64(s.stmt, 2, to);
  int code = SQLITE_DONE;
  if (!read_games(s.stmt, games, code)) {
    damaged("a game's identity is no digest");
  } else if (code != SQLITE_DONE) {
    failed(code);
  } else if (static_cast<int64_t>(games.size()) != to - from) {
    damaged("numbers " + std::to_string(from) + " to " + std::to_string(to - 1) +
            " are not all given");
  }
  // After any failure the games found so far are dropped, so the caller sees none.
  if (failure_) games.clear();
  return games;
}

std::vector<StoredGame> HistoryStore::every_game() {
  std::vector<StoredGame> games;
  Statement& s = statement("SELECT id, number, number_all, date, identity FROM games ORDER BY id");
  if (!s.stmt) return games;
  int code = SQLITE_DONE;
  if (!read_games(s.stmt, games, code)) {
    damaged("a game's identity is no digest");
  } else if (code != SQLITE_DONE) {
    failed(code);
  }
  if (failure_) games.clear();
  return games;
}

// Gives the identity of every stored game; an identity that is no digest stops the read as damage.
std::vector<Sha256Digest> HistoryStore::identities() {
  std::vector<Sha256Digest> found;
  Statement& s = statement("SELECT identity FROM games");
  if (!s.stmt) return found;
  int step;
  while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    Sha256Digest identity;
    if (!column_digest(s.stmt, 0, identity)) {
      damaged("a game's identity is no digest");
      break;
    }
    found.push_back(identity);
  }
  // A break for damage leaves step at SQLITE_ROW, which is no SQL failure.
  if (step != SQLITE_DONE && step != SQLITE_ROW) failed(step);
  if (failure_) found.clear();
  return found;
}

// Gives how many games hold a number, or number_all when all is set, and checks that the numbers
// have no gaps. Zero is given for an empty store and on any failure.
int64_t HistoryStore::count(bool all) {
  Statement& s =
      statement(all ? "SELECT COUNT(number_all), MIN(number_all), MAX(number_all) FROM games"
                    : "SELECT COUNT(number), MIN(number), MAX(number) FROM games");
  if (!s.stmt) return 0;
  const int step = sqlite3_step(s.stmt);
  if (step != SQLITE_ROW) {
    failed(step);
    return 0;
  }
  const int64_t count = sqlite3_column_int64(s.stmt, 0);
  if (count == 0) return 0;
  // Numbers are given one after another from 0 and never taken back.
  if (sqlite3_column_int64(s.stmt, 1) != 0 || sqlite3_column_int64(s.stmt, 2) != count - 1) {
    damaged(std::string("its ") + (all ? "numbers of every game" : "game numbers") + " have gaps");
    return 0;
  }
  return count;
}

// Gives the new game's rowid, or 0 when the insert failed (a duplicate identity or number, for
// example).
int64_t HistoryStore::insert(const NewGame& game) {
  Statement& s = statement(
      "INSERT INTO games (identity, number, number_all, date, stored, line_count, size, lines) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!s.stmt) return 0;
  bind_digest(s.stmt, 1, game.identity);
  bind_optional(s.stmt, 2, game.number);
  sqlite3_bind_int64(s.stmt, 3, game.number_all);
  bind_optional(s.stmt, 4, game.date);
  sqlite3_bind_int64(s.stmt, 5, game.stored);
  sqlite3_bind_int64(s.stmt, 6, game.line_count);
  sqlite3_bind_int64(s.stmt, 7, game.size);
  // The packed lines are bound without a copy, and the step below runs while game is still alive.
  sqlite3_bind_blob(s.stmt, 8, game.packed.data(), static_cast<int>(game.packed.size()),
                    SQLITE_STATIC);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) {
    failed(step);
    return 0;
  }
  return sqlite3_last_insert_rowid(db_);
}

// Sets the date of the game with that id; an id with no row changes nothing.
void HistoryStore::set_date(int64_t id, int64_t date) {
  Statement& s = statement("UPDATE games SET date = ? WHERE id = ?");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, date);
  sqlite3_bind_int64(s.stmt, 2, id);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

void HistoryStore::set_number(int64_t id, int64_t number) {
  Statement& s = statement("UPDATE games SET number = ? WHERE id = ?");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, number);
  sqlite3_bind_int64(s.stmt, 2, id);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// The rows that refer to the game go before the game itself, and the first failure stops the rest.
void HistoryStore::remove(int64_t id) {
  for (const char* sql :
       {"DELETE FROM summaries WHERE game = ?", "DELETE FROM snapshots WHERE game = ?",
        "DELETE FROM games WHERE id = ?"}) {
    Statement& s = statement(sql);
    if (!s.stmt) return;
    sqlite3_bind_int64(s.stmt, 1, id);
    const int step = run(s.stmt);
    if (step != SQLITE_DONE) {
      failed(step);
      return;
    }
  }
}

// Gives the game's lines unpacked, and only when they match the stored size, the stored line count
// and the game's identity digest.
std::optional<std::string> HistoryStore::lines(const StoredGame& game) {
  Statement& s = statement("SELECT size, line_count, lines FROM games WHERE id = ?");
  if (!s.stmt) return std::nullopt;
  sqlite3_bind_int64(s.stmt, 1, game.id);
  const int step = sqlite3_step(s.stmt);
  if (step != SQLITE_ROW) {
    if (step == SQLITE_DONE) {
      damaged("game " + std::to_string(game.id) + " is gone");
    } else {
      failed(step);
    }
    return std::nullopt;
  }
  const int64_t size = sqlite3_column_int64(s.stmt, 0);
  const int64_t line_count = sqlite3_column_int64(s.stmt, 1);
  const auto* packed = static_cast<const char*>(sqlite3_column_blob(s.stmt, 2));
  const int packed_size = sqlite3_column_bytes(s.stmt, 2);
  std::optional<std::string> lines;
  // A NULL blob leaves lines empty, which the check below counts as damage just like a failed
  // unpack.
  if (packed)
    lines = unpack_lines(std::string_view(packed, static_cast<size_t>(packed_size)), size);
  // The lines must be those the game's identity names: a row changed by hand is damage.
  if (!lines || std::count(lines->begin(), lines->end(), '\n') != line_count ||
      sha256(*lines) != game.identity) {
    damaged("the lines of the game stored as " + std::to_string(game.id) +
            " are not the game its identity names");
    return std::nullopt;
  }
  return lines;
}

// A game's summary replaces any summary it already has.
void HistoryStore::put_summary(int64_t id, const GameSummary& summary) {
  Statement& s = statement(
      "INSERT OR REPLACE INTO summaries (game, map, type, has_exit, duration, players, winner) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, id);
  bind_optional_text(s.stmt, 2, summary.map);
  sqlite3_bind_int64(s.stmt, 3, summary.type);
  sqlite3_bind_int64(s.stmt, 4, summary.has_exit ? 1 : 0);
  sqlite3_bind_int64(s.stmt, 5, summary.duration);
  sqlite3_bind_int64(s.stmt, 6, summary.players);
  bind_optional_text(s.stmt, 7, summary.winner);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Adds the row to the player's totals, or starts them: for example, games 3 plus a row with games
// 1 gives 4, and the same holds for each other column.
void HistoryStore::add_career(const std::string& name, const CareerRow& row) {
  Statement& s = statement(
      "INSERT INTO players (name, games, frags, kills, deaths, seconds, wins) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
      "games = games + excluded.games, frags = frags + excluded.frags, "
      "kills = kills + excluded.kills, deaths = deaths + excluded.deaths, "
      "seconds = seconds + excluded.seconds, wins = wins + excluded.wins");
  if (!s.stmt) return;
  sqlite3_bind_text(s.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  sqlite3_bind_int64(s.stmt, 2, row.games);
  sqlite3_bind_int64(s.stmt, 3, row.frags);
  sqlite3_bind_int64(s.stmt, 4, row.kills);
  sqlite3_bind_int64(s.stmt, 5, row.deaths);
  sqlite3_bind_int64(s.stmt, 6, row.seconds);
  sqlite3_bind_int64(s.stmt, 7, row.wins);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Gives the player's totals; nullopt when the name has no row or the query failed.
std::optional<CareerRow> HistoryStore::career(const std::string& name) {
  Statement& s =
      statement("SELECT games, frags, kills, deaths, seconds, wins FROM players WHERE name = ?");
  if (!s.stmt) return std::nullopt;
  sqlite3_bind_text(s.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  const int step = sqlite3_step(s.stmt);
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) {
    failed(step);
    return std::nullopt;
  }
  CareerRow row;
  row.games = sqlite3_column_int64(s.stmt, 0);
  row.frags = sqlite3_column_int64(s.stmt, 1);
  row.kills = sqlite3_column_int64(s.stmt, 2);
  row.deaths = sqlite3_column_int64(s.stmt, 3);
  row.seconds = sqlite3_column_int64(s.stmt, 4);
  row.wins = sqlite3_column_int64(s.stmt, 5);
  return row;
}

// Empties the summaries, players and snapshots tables. exec stops at the first failure, so the
// tables after it are left as they were.
void HistoryStore::clear_caches() {
  exec("DELETE FROM summaries");
  exec("DELETE FROM players");
  exec("DELETE FROM snapshots");
}

// Gives nullopt when the game has no snapshot. An empty blob reads back as an empty string, which
// game_from_snapshot refuses.
std::optional<std::string> HistoryStore::snapshot(int64_t id) {
  Statement& s = statement("SELECT data FROM snapshots WHERE game = ?");
  if (!s.stmt) return std::nullopt;
  sqlite3_bind_int64(s.stmt, 1, id);
  const int step = sqlite3_step(s.stmt);
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) {
    failed(step);
    return std::nullopt;
  }
  const auto* data = static_cast<const char*>(sqlite3_column_blob(s.stmt, 0));
  if (!data) return std::string();
  return std::string(data, static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
}

// A game's snapshot replaces any snapshot it already has.
void HistoryStore::put_snapshot(int64_t id, std::string_view data) {
  Statement& s = statement("INSERT OR REPLACE INTO snapshots (game, data) VALUES (?, ?)");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, id);
  sqlite3_bind_blob(s.stmt, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Drops the snapshots of games numbered below from. Counting by number also drops the snapshots of
// games that have no number: with from 10, games 0 to 9 and the unnumbered ones lose theirs.
void HistoryStore::keep_snapshots(bool all, int64_t from) {
  Statement& s = statement(
      all ? "DELETE FROM snapshots WHERE game IN (SELECT id FROM games WHERE number_all < ?)"
          : "DELETE FROM snapshots WHERE game IN "
            "(SELECT id FROM games WHERE number IS NULL OR number < ?)");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, from);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Gives the record kept for the log at that device and inode. A head or tail that is no digest
// counts as damage, and no record is given.
std::optional<LogRecord> HistoryStore::log_record(int64_t device, int64_t inode) {
  Statement& s = statement(
      "SELECT path, head_size, head, size, games_end, games_tail, read_at FROM logs "
      "WHERE device = ? AND inode = ?");
  if (!s.stmt) return std::nullopt;
  sqlite3_bind_int64(s.stmt, 1, device);
  sqlite3_bind_int64(s.stmt, 2, inode);
  const int step = sqlite3_step(s.stmt);
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) {
    failed(step);
    return std::nullopt;
  }
  LogRecord record;
  record.device = device;
  record.inode = inode;
  const auto* path = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
  // A NULL path reads as an empty one.
  record.path = path ? path : "";
  record.head_size = sqlite3_column_int64(s.stmt, 1);
  if (!column_digest(s.stmt, 2, record.head)) {
    damaged("the record of log '" + record.path + "' holds no digest");
    return std::nullopt;
  }
  record.size = sqlite3_column_int64(s.stmt, 3);
  record.games_end = sqlite3_column_int64(s.stmt, 4);
  if (!column_digest(s.stmt, 5, record.games_tail)) {
    damaged("the record of log '" + record.path + "' holds no digest");
    return std::nullopt;
  }
  record.read_at = sqlite3_column_int64(s.stmt, 6);
  return record;
}

// One record is kept for each device and inode, and a new one replaces the old.
void HistoryStore::put_log_record(const LogRecord& record) {
  Statement& s = statement(
      "INSERT OR REPLACE INTO logs (device, inode, path, head_size, head, size, games_end, "
      "games_tail, read_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!s.stmt) return;
  sqlite3_bind_int64(s.stmt, 1, record.device);
  sqlite3_bind_int64(s.stmt, 2, record.inode);
  sqlite3_bind_text(s.stmt, 3, record.path.data(), static_cast<int>(record.path.size()),
                    SQLITE_STATIC);
  sqlite3_bind_int64(s.stmt, 4, record.head_size);
  bind_digest(s.stmt, 5, record.head);
  sqlite3_bind_int64(s.stmt, 6, record.size);
  sqlite3_bind_int64(s.stmt, 7, record.games_end);
  bind_digest(s.stmt, 8, record.games_tail);
  sqlite3_bind_int64(s.stmt, 9, record.read_at);
  const int step = run(s.stmt);
  if (step != SQLITE_DONE) failed(step);
}

// Commits the run's transaction, and gives true only when it went through. Every statement is
// finalized first, so later calls prepare theirs anew.
bool HistoryStore::commit() {
  if (failure_ || !open_transaction_) return false;
  statements_.clear();
  if (!exec("COMMIT")) return false;
  open_transaction_ = false;
  return true;
}

// Rolls back, closes the file and, when this run made it, removes it. created_ is cleared so that
// the files are removed only once.
void HistoryStore::abandon() {
  statements_.clear();
  if (open_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  open_transaction_ = false;
  sqlite3_close(db_);
  db_ = nullptr;
  // A file this run made holds nothing once its transaction is gone.
  if (created_) {
    // The journal that SQLite keeps beside the store is removed with it.
    unlink(path_.c_str());
    unlink((path_ + "-journal").c_str());
  }
  created_ = false;
}
