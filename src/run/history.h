#pragma once
// A run over the history store (store/history_store.h): the games of the logs are read,
// those the store does not hold yet are stored (a game is stored once it has ended: with
// its ShutdownGame line, or cut by the next InitGame line), and the site shows the latest
// games of the history, those read from the logs as read and the older ones read again from
// their stored lines.
//
// Numbers. A game gets its numbers when it is first stored, and keeps them: one among every
// game (the pages' number with -a), and, for a game with an Exit line, one among those (the
// pages' number without -a). Each counts from 0 in the order of storing, so a new store
// over a log of at most -n games numbers the games as the log's place did, and the site is
// the one a run without the store writes. A game still running at the end of the logs is
// not stored; with its number to come (the next of the history), it is shown as read.
//
// Dates. A game the logs give a date keeps it. Otherwise a game ended at the run's time, and
// its date (its start) is that time less its duration, when the run that first stores it
// finds it ended since the last run that read its log, and that run was less than an hour
// ago: its ending line lies past what that run read
// of the same file (the same device and inode, the same first bytes). A game first stored
// otherwise (a first run over a long log, an older log given again) has no date.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log/game.h"
#include "log/log_files.h"
#include "stats/all_games.h"
#include "stats/careers.h"
#include "store/history_store.h"
#include "tools/zel_cstack.h"

// The run's clock: seconds since 1970, and the same instant as the local wall-clock time
// read as if it were UTC (what Game::date holds).
struct RunClock {
  int64_t utc = 0;
  int64_t local = 0;
};

// The clock now.
RunClock run_clock_now();

// What reading the logs kept and left out, with the history store or without it.
struct ReadGames {
  GameList games;           // the games shown, in the order of their numbers
  int retained = 0;         // games read that the rules keep (complete ones, all with -a)
  int added = 0;            // of those, the games new to the history (all without the store)
  int left_out = 0;         // games read without an Exit line left out (without -a)
  int read_twice = 0;       // games read again in the same run (counted once)
  int64_t history = 0;      // games of the history that the rules keep
  int64_t shown = 0;        // of those, the games the site shows (the latest -n; with the
                            // store known before they are read into games)
  Careers history_careers;  // the careers over them (without the store: the games read)
  // With the store, what the pages are made from (pages/page_cache.h): each game shown by
  // its number (its identity, number and date), and the games shown as a whole (with the
  // counts of the history the careers come from). Empty without the store.
  std::map<int32_t, std::string> game_inputs;
  std::string window_inputs;
};

class StoreRun {
 public:
  // Opens the run's store: the file -s names, else kStoreName in the output folder; with
  // -b a new store made beside it. Null, after printing the line that says why, when it
  // cannot be used; busy then tells whether another program held it (try again later).
  static std::unique_ptr<StoreRun> open(const std::string& output_dir, const RunClock& clock,
                                        bool& busy);
  ~StoreRun();
  StoreRun(const StoreRun&) = delete;
  StoreRun& operator=(const StoreRun&) = delete;

  // Reads the games of the logs into read, storing the new ones, and finds the games of the
  // history that the site shows (read.game_inputs and read.window_inputs tell them); show()
  // then gives them. False, after printing why, when the store failed.
  bool read(LogFiles& logs, int max_games, const zel_cstack* formula, ReadGames& read);

  // After read(): the games the site shows into read.games, in the order of their numbers
  // (the stored ones from their snapshots, or their lines), with the careers of their
  // players. False, after printing why, when the store failed.
  bool show(ReadGames& read);

  // The memory the games shown counted in the run that last showed the games window
  // describes (ReadGames::window_inputs), or none; and that figure, for the next run.
  std::optional<int64_t> shown_memory(const std::string& window);
  void set_shown_memory(const std::string& window, int64_t bytes);

  // Whether the store was checked as it was opened (HistoryStore::checked).
  bool checked() const;

  // Makes the run's changes to the store last, after the site is written: a new store
  // built with -b takes the old one's place (which stays as "<store>.old"). False after
  // printing why.
  bool commit();

  // Leaves the store as it was (a run that writes nothing).
  void abandon();

  // Whether the last failure was another program holding the store.
  bool busy() const;

 private:
  struct Reading;
  StoreRun(std::unique_ptr<HistoryStore> store, std::string path, std::string building,
           const RunClock& clock);
  // Derives the caches anew when they were made by another korvane or other options.
  bool prepare_caches();
  // Prints the store's failure; false.
  bool report() const;

  // What read() found of the games shown, for show().
  struct Shown {
    bool all = false;
    const zel_cstack* formula = nullptr;
    int64_t lowest = 0;                               // the lowest number shown
    std::vector<StoredGame> rows;                     // the stored games the logs did not give
    std::map<int64_t, std::unique_ptr<Game>> window;  // the games the logs gave, by number
    std::map<int64_t, int64_t> stored_ids;            // of those, the stored ones' ids
    Careers running;                                  // the careers of the game still running
  };

  std::unique_ptr<HistoryStore> store_;
  Shown shown_;
  std::string path_;      // the store's place
  std::string building_;  // with -b: the new store's file until it takes that place
  RunClock clock_;
};
