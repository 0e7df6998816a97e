#include "store/history_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/stored_lines.h"
#include "testing/command.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The text of a small game on map.
std::string game_lines(const std::string& map) {
  return " 0:00 InitGame: \\mapname\\" + map +
         "\n 0:05 Exit: Timelimit hit.\n 0:06 ShutdownGame:\n";
}

// Runs sql on the store at path with the sqlite3 program, as an admin would.
bool run_sql(const testing_support::TempDir& dir, const std::string& path, const std::string& sql) {
  const std::string script = dir.write("script.sql", sql);
  return testing_support::run_command("sqlite3 '" + path + "' < '" + script + "'").status == 0;
}

NewGame new_game(const std::string& map, int64_t number_all, std::optional<int64_t> number) {
  const PackedLines packed = pack_lines(game_lines(map));
  NewGame game;
  game.identity = packed.identity;
  game.number = number;
  game.number_all = number_all;
  game.stored = 1000;
  game.line_count = packed.line_count;
  game.size = packed.size;
  game.packed = packed.packed;
  return game;
}

std::unique_ptr<HistoryStore> open_store(const std::string& path, std::string& message,
                                         StoreOpening& how, bool check = true) {
  StoreOptions options;
  options.no_links = true;
  options.check = check;
  return HistoryStore::open(path, options, how, message);
}

std::unique_ptr<HistoryStore> open_store(const std::string& path) {
  std::string message;
  StoreOpening how;
  auto store = open_store(path, message, how);
  EXPECT_EQ(how, StoreOpening::opened) << message;
  EXPECT_EQ(message, "");
  return store;
}

// A store of three games (two with an Exit line), their summaries, careers and a log.
std::string three_games(const testing_support::TempDir& dir) {
  const std::string path = (dir.path() / ".korvane-store").string();
  auto store = open_store(path);
  EXPECT_TRUE(store->is_new());
  const int64_t a = store->insert(new_game("a", 0, 0));
  store->insert(new_game("b", 1, std::nullopt));
  store->insert(new_game("c", 2, 1));
  store->put_summary(a, {std::string("a"), 0, true, 6, 2, std::string("Ann")});
  store->add_career("Ann", {1, 5, 6, 2, 300, 1});
  store->add_career("Ann", {2, 1, 1, 1, 60, 0});
  LogRecord log;
  log.device = 7;
  log.inode = 9;
  log.path = "games.log";
  log.head_size = 3;
  log.head = sha256("abc");
  log.size = 123;
  log.games_end = 120;
  log.games_tail = sha256("xyz");
  log.read_at = 5000;
  store->put_log_record(log);
  store->set_meta("last run", "5000");
  EXPECT_TRUE(store->commit());
  EXPECT_EQ(store->failure(), std::nullopt);
  return path;
}

TEST(HistoryStore, KeepsWhatARunCommits) {
  testing_support::TempDir dir;
  const std::string path = three_games(dir);
  auto store = open_store(path);
  EXPECT_FALSE(store->is_new());
  EXPECT_EQ(store->count(true), 3);
  EXPECT_EQ(store->count(false), 2);
  const std::optional<StoredGame> c = store->find(pack_lines(game_lines("c")).identity);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->number, 1);
  EXPECT_EQ(c->number_all, 2);
  EXPECT_EQ(c->date, std::nullopt);
  EXPECT_EQ(store->lines(*c), stored_lines(game_lines("c")));
  EXPECT_EQ(store->find(pack_lines(game_lines("d")).identity), std::nullopt);

  const std::vector<StoredGame> exit_games = store->numbered(false, 0, 2);
  ASSERT_EQ(exit_games.size(), 2u);
  EXPECT_EQ(exit_games[1].id, c->id);
  const std::vector<StoredGame> last_two = store->numbered(true, 1, 3);
  ASSERT_EQ(last_two.size(), 2u);
  EXPECT_EQ(last_two[0].number, std::nullopt);
  EXPECT_EQ(store->every_game().size(), 3u);

  const std::optional<CareerRow> ann = store->career("Ann");
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->games, 3);
  EXPECT_EQ(ann->frags, 6);
  EXPECT_EQ(ann->seconds, 360);
  EXPECT_EQ(ann->wins, 1);
  const std::optional<LogRecord> log = store->log_record(7, 9);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->head, sha256("abc"));
  EXPECT_EQ(log->games_end, 120);
  EXPECT_EQ(log->games_tail, sha256("xyz"));
  EXPECT_EQ(store->log_record(7, 10), std::nullopt);
  EXPECT_EQ(store->meta("last run"), "5000");

  // What a run does not commit is not kept: a run that fails, or is killed.
  store->set_date(c->id, 77);
  store->insert(new_game("d", 3, 2));
  store->clear_caches();
  store.reset();
  store = open_store(path);
  EXPECT_EQ(store->count(true), 3);
  EXPECT_EQ(store->find(c->identity)->date, std::nullopt);
  EXPECT_TRUE(store->career("Ann"));
  EXPECT_EQ(store->failure(), std::nullopt);
}

// A store that this run made and that keeps nothing goes again; an existing one stays.
TEST(HistoryStore, ANewStoreThatKeepsNothingGoes) {
  testing_support::TempDir dir;
  const std::string path = (dir.path() / "store").string();
  open_store(path)->abandon();
  EXPECT_FALSE(fs::exists(path));
  {
    auto store = open_store(path);
    store->insert(new_game("a", 0, 0));
    store->abandon();
  }
  EXPECT_FALSE(fs::exists(path));
  // An empty file (what a first run that was killed leaves) is a new store, and stays.
  dir.write("store", "");
  auto store = open_store(path);
  EXPECT_TRUE(store->is_new());
  store->abandon();
  EXPECT_TRUE(fs::exists(path));
}

// Every way a store can be unfit is one line that names the file and what to do, and the
// store is not used.
TEST(HistoryStore, ADamagedStoreIsNamedAndRefused) {
  const std::string kDamaged = "' is damaged (";
  const std::string kRebuild =
      "): restore it from a backup, or build it anew from the logs with -b\n";
  struct Case {
    const char* name;
    std::string sql;    // run on the store with sqlite3 first, when not empty
    std::string bytes;  // then the file's new bytes from this offset on, when not empty
    int64_t offset;
    int64_t truncate;     // or its new size, when not negative
    std::string message;  // after "history store '<path>"
    StoreOpening how = StoreOpening::refused;
  };
  const Case cases[] = {
      {"a dropped table", "DROP TABLE players;", "", 0, -1,
       kDamaged + "its table players is missing" + kRebuild},
      {"a changed table", "ALTER TABLE games ADD COLUMN extra INTEGER;", "", 0, -1,
       kDamaged + "its table games is not korvane's" + kRebuild},
      {"a newer format", "PRAGMA user_version = 2;", "", 0, -1,
       "' was written by a newer korvane (format 2, this one reads format 1): run that korvane, "
       "or build the store anew from the logs with -b\n"},
      {"another program's database", "PRAGMA application_id = 42;", "", 0, -1,
       kDamaged + "not a korvane history store" + kRebuild},
      {"random bytes for its header", "", std::string(100, '\x5a'), 0, -1,
       kDamaged + "file is not a database" + kRebuild},
      {"truncated", "", "", 0, 5000, kDamaged},
      {"random bytes in its pages", "", std::string(3000, '\x5a'), 4096, -1, kDamaged},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = three_games(dir);
    if (!c.sql.empty()) {
      ASSERT_TRUE(run_sql(dir, path, c.sql)) << c.name;
    }
    if (!c.bytes.empty()) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.offset);
      file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    if (c.truncate >= 0) fs::resize_file(path, static_cast<uintmax_t>(c.truncate));
    std::string message;
    StoreOpening how;
    auto store = open_store(path, message, how);
    EXPECT_EQ(store, nullptr) << c.name;
    EXPECT_EQ(how, c.how) << c.name;
    const std::string start = "history store '" + path + c.message;
    EXPECT_EQ(message.substr(0, start.size()), start) << c.name;
    EXPECT_TRUE(message.ends_with(kRebuild) || c.how != StoreOpening::refused ||
                c.message.find("newer") != std::string::npos)
        << c.name << ": " << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.name << ": " << message;
  }
}

// Every page is checked once in check_interval: the first open of a store, then again when
// the last check is that long ago (a damaged page met in between is found when read).
TEST(HistoryStore, EveryPageIsCheckedOnceADay) {
  testing_support::TempDir dir;
  const std::string path = three_games(dir);
  const auto open_at = [&](int64_t now, std::string& message) {
    StoreOptions options;
    options.now = now;
    options.check_interval = 86400;
    StoreOpening how;
    return HistoryStore::open(path, options, how, message);
  };
  std::string message;
  {
    auto store = open_at(1000000, message);
    ASSERT_TRUE(store) << message;
    EXPECT_TRUE(store->commit());
  }
  {
    // The index of identities, which opening the store does not read.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * 4096);
    const std::string bytes(4096, '\x5a');
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_TRUE(open_at(1000000 + 86399, message)) << "checked less than a day ago";
  EXPECT_FALSE(open_at(1000000 + 86400, message));
  EXPECT_EQ(message.substr(0, message.find('(')), "history store '" + path + "' is damaged ");
}

// A row changed by hand is found when it is read: lines that are not the game's, numbers
// with a gap.
TEST(HistoryStore, ARowChangedByHandIsDamage) {
  struct Case {
    const char* name;
    std::string sql;
    std::string message;
  };
  const Case cases[] = {
      {"other lines",
       "UPDATE games SET lines = (SELECT lines FROM games WHERE number_all = 0) "
       "WHERE number_all = 2;",
       "the lines of the game stored as 3 are not the game its identity names"},
      {"a size changed", "UPDATE games SET size = size + 1 WHERE number_all = 2;",
       "the lines of the game stored as 3 are not the game its identity names"},
      {"a line count changed", "UPDATE games SET line_count = 1 WHERE number_all = 2;",
       "the lines of the game stored as 3 are not the game its identity names"},
      {"lines that are no stream", "UPDATE games SET lines = x'00112233' WHERE number_all = 2;",
       "the lines of the game stored as 3 are not the game its identity names"},
      {"a number moved", "UPDATE games SET number = 5 WHERE number_all = 2;",
       "its game numbers have gaps"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = three_games(dir);
    ASSERT_TRUE(run_sql(dir, path, c.sql)) << c.name;
    auto store = open_store(path);
    ASSERT_TRUE(store) << c.name;
    if (store->count(false) == 2) {
      const std::vector<StoredGame> games = store->numbered(true, 0, 3);
      ASSERT_EQ(games.size(), 3u) << c.name;
      EXPECT_TRUE(store->lines(games[0])) << c.name;
      EXPECT_FALSE(store->lines(games[2])) << c.name;
    }
    ASSERT_TRUE(store->failure()) << c.name;
    EXPECT_EQ(*store->failure(), store_damaged_message(path, c.message)) << c.name;
    EXPECT_FALSE(store->commit()) << c.name;
    EXPECT_TRUE(store->numbered(true, 0, 1).empty()) << c.name << ": nothing more after a failure";
  }
}

// Inside the output folder nothing is written through a link.
TEST(HistoryStore, ALinkInPlaceOfTheStoreIsRefused) {
  testing_support::TempDir dir;
  const std::string real = three_games(dir);
  const std::string link = (dir.path() / "link").string();
  fs::create_symlink(real, link);
  std::string message;
  StoreOpening how;
  EXPECT_EQ(open_store(link, message, how), nullptr);
  EXPECT_EQ(message, "history store '" + link +
                         "' is a symbolic link: korvane writes nothing in the output folder "
                         "through a link; put the store there itself, or give its place with -s\n");
  // A store the admin placed elsewhere (-s) may be reached through one.
  EXPECT_NE(HistoryStore::open(link, StoreOptions(), how, message), nullptr) << message;
}

}  // namespace
