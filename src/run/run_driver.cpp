#include "run/run_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "log/game_reader.h"
#include "log/log_files.h"
#include "log/log_games.h"
#include "log/map_names.h"
#include "output/output_folder.h"
#include "pages/page_generator.h"
#include "pages/site_record.h"
#include "pages/static_files.h"
#include "run/data_files.h"
#include "run/game_reading.h"
#include "run/history.h"
#include "runtime/console.h"
#include "runtime/settings.h"
#include "stats/all_games.h"
#include "stats/careers.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/memory_count.h"
#include "tools/sha256.h"

namespace {

// Reads the games of the logs without the history store and keeps the latest max_games of
// those the rules keep: a game that leaves the window is freed at once, so memory is
// bounded by max_games and not by the log. Each game the rules keep prints its number among
// them as it is read (so the numbers are the games of the log, and game_000 is the oldest
// game kept); a game without an Exit line is dropped at once without -a, and its number is
// not printed. The log is read on every core (log/log_games), with the games and the
// console as if read one after another; the figures of the players of the games kept are
// derived there. The careers of the history are those of every game kept by the rules.
ReadGames read_games(LogFiles& logs, int max_games, const zel_cstack* formula) {
  ReadGames read;
  std::deque<std::unique_ptr<Game>> window;
  std::fflush(stderr);
  const LogGamesReading how = reading_on_cores(formula);
  const LogSource source = [&logs](char* buffer, size_t size) { return logs.read(buffer, size); };
  read_log_games(source, how, [&](std::unique_ptr<Game> game) {
    if (kept_by_rules(*game)) {
      print_game_number(*game, read.retained);
      ++read.retained;
      careers_add_game(read.history_careers, *game);
      if (window.size() == static_cast<size_t>(max_games)) window.pop_front();
      window.push_back(std::move(game));
    } else {
      ++read.left_out;
    }
    // Standard error is buffered: what the games so far printed is shown before the next
    // one is read, so the console follows the progress game by game.
    std::fflush(stderr);
  });
  read.history = read.retained;
  read.added = read.retained;
  read.shown = static_cast<int64_t>(window.size());
  read.games.reserve(window.size());
  for (auto& game : window) {
    game->index = static_cast<int32_t>(read.games.size());
    read.games.push_back(std::move(game));
  }
  return read;
}

// The paths of the logs, each in quotes, separated by ", ".
std::string quoted_list(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    if (!list.empty()) list += ", ";
    list += "'" + path + "'";
  }
  return list;
}

// The lines after the "parsed" line: what was left out of the site, when anything was.
void print_left_out(const ReadGames& read) {
  if (read.read_twice > 0) {
    print_progress("  %i %s read more than once counted once\n", read.read_twice,
                   read.read_twice == 1 ? "game" : "games");
  }
  if (read.shown < read.history)
    print_progress("  kept the latest %lli of %lli games\n", static_cast<long long>(read.shown),
                   static_cast<long long>(read.history));
  if (read.left_out > 0) {
    print_progress("  %i %s without an Exit line left out (-a keeps them)\n", read.left_out,
                   read.left_out == 1 ? "game" : "games");
  }
}

// The one line of a run that keeps no game: which logs, why, and that nothing was written.
void print_nothing_written(const ReadGames& read, const std::vector<std::string>& logs) {
  const std::string list = quoted_list(logs);
  const std::string output_dir = settings().output_dir.value_or("");
  if (read.left_out > 0) {
    std::fprintf(stderr,
                 "no game with an Exit line in %s (%i without one; -a keeps them): "
                 "nothing written to '%s'\n",
                 list.c_str(), read.left_out, output_dir.c_str());
  } else {
    std::fprintf(stderr, "no game in %s: nothing written to '%s'\n", list.c_str(),
                 output_dir.c_str());
  }
}

// The whole of a file's bytes, or none when it cannot be read.
std::optional<std::string> file_bytes(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return std::nullopt;
  std::optional<std::string> bytes(std::in_place);
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes->append(buffer, n);
  if (std::ferror(file)) bytes.reset();
  std::fclose(file);
  return bytes;
}

// What every page of a run with the history store is made from besides its templates,
// palette and formula: this korvane (the program itself, so that a build that writes pages
// otherwise under the same version renders them again), the options that can change a page
// or what it prints, and the map names; none when the program cannot be read.
std::optional<std::string> run_inputs(const std::string& maps_path) {
  const std::optional<std::string> program = file_bytes("/proc/self/exe");
  if (!program) return std::nullopt;
  const Settings& s = settings();
  std::string inputs = "program ";
  inputs += sha256_hex(sha256(*program));
  inputs += '\n';
  const auto text = [&inputs](const char* name, const std::optional<std::string>& value) {
    inputs += name;
    if (!value) {
      inputs += " -\n";
      return;
    }
    inputs += ' ';
    inputs += std::to_string(value->size());
    inputs += ':';
    inputs += *value;
    inputs += '\n';
  };
  const auto flag = [&inputs](const char* name, int value) {
    inputs += name;
    inputs += ' ';
    inputs += std::to_string(value);
    inputs += '\n';
  };
  text("-t", s.template_dir);
  text("-o", s.output_dir);
  text("-c", s.formula_text);
  text("-s", s.store_path);
  text("data", s.data_dir);
  flag("-a", s.keep_all_games);
  flag("-f", s.fun_colors);
  flag("-r", s.replace_spaces);
  flag("-n", s.max_games);
  flag("-q", s.quiet);
  // The map names as read (a file that cannot be read gives the short names).
  text("maps.txt", file_bytes(maps_path.c_str()));
  return inputs;
}

}  // namespace

void print_memory_line(int64_t bytes) {
  print_progress("  using %li MB %06li bytes of memory\n", static_cast<long>(bytes / 1000000),
                 static_cast<long>(bytes % 1000000));
}

RunOutcome process_log(const std::vector<std::string>& paths) {
  const Settings& s = settings();
  // The folder of an earlier run is locked before the logs are read (which may take long),
  // so that a run that finds another one writing it ends at once.
  OpenedFolder output = lock_output_folder(s.output_dir.value_or("").c_str());
  if (output.how == FolderOpening::busy || output.how == FolderOpening::failed) {
    std::fflush(stderr);
    return output.how == FolderOpening::busy ? RunOutcome::output_busy : RunOutcome::failed;
  }

  LogFiles logs(paths);
  // The system's reason on a line of its own: an absent log (before the first rotation)
  // and one that the user of the run may not read call for different mends.
  for (const LogFiles::Failure& failure : logs.failures()) {
    std::fprintf(stderr, "failed to open '%s'\n", failure.path.c_str());
    std::fprintf(stderr, "  %s\n", std::strerror(failure.error));
  }
  if (!logs.stream()) return RunOutcome::failed;
  const bool open_failed = !logs.failures().empty();

  zel_cstack_ptr formula(formula_compile(settings().formula_text.value_or("").c_str()));
  if (!formula) {
    std::fprintf(stderr, "calculation for effectiveness was messed up\n");
    return RunOutcome::failed;
  }

  // Optional: without it the short names are shown, and the console says so (a file that
  // is there but cannot be read has said why already). The start folder's comes first,
  // then the one installed with korvane.
  const std::string maps = find_data_file("maps.txt", settings().data_dir);
  errno = 0;
  if (!map_names_load(maps.c_str()) && errno == ENOENT) {
    print_progress("  maps.txt not read: %s; long map names off\n",
                   std::strerror(errno != 0 ? errno : ENOENT));
  }

  const std::string output_dir = s.output_dir.value_or("");
  // With the history store, the output folder is locked before the logs are read also when
  // no earlier run made it: the store is changed under its lock, in one transaction
  // committed once the site is written.
  std::unique_ptr<StoreRun> store;
  std::optional<SiteRecord> site_before;
  // Leaves the store and the folder as they were: no folder made for nothing.
  const auto leave = [&] {
    if (store) store->abandon();
    if (output.folder) output.folder->remove_if_unused();
    output.folder.reset();
    std::fflush(stderr);
    map_names_free();
  };
  if (!s.no_store) {
    if (!output.folder) output = open_output_folder(output_dir.c_str());
    if (!output.folder) {
      leave();
      return output.how == FolderOpening::busy ? RunOutcome::output_busy : RunOutcome::failed;
    }
    // What the last run left of its whole site, read before the store (which lies in the
    // folder) or anything else changes the stamps of the folder.
    site_before = read_site_record(*output.folder);
    // A store built anew is a temporary file of the folder until it takes the old one's
    // place: what a killed run left goes before it is made, not with it.
    if (s.rebuild_store) output.folder->tidy();
    bool busy = false;
    store = StoreRun::open(output_dir, run_clock_now(), busy);
    if (!store) {
      leave();
      return busy ? RunOutcome::output_busy : RunOutcome::failed;
    }
  }

  ReadGames read;
  // With the store, the games shown are read once a page needs them when they are those the
  // last run showed (whose memory it recorded): a run from cron over logs that did not
  // change renders no page but those with the clock's text, and reads no game again. On the
  // day's check of the store they are read from their lines, which are checked.
  std::optional<int64_t> memory_then;
  // What every page is made from, when it can be told: a page that cannot have changed
  // since the last run is then not rendered again.
  std::optional<std::string> page_run;
  if (store) {
    page_run = run_inputs(maps);
    bool shown = store->read(logs, s.max_games, formula.get(), read);
    if (shown && page_run && !store->checked())
      memory_then = store->shown_memory(read.window_inputs);
    if (shown && !memory_then) shown = store->show(read);
    if (!shown) {
      const bool busy = store->busy();
      leave();
      return busy ? RunOutcome::output_busy : RunOutcome::failed;
    }
  } else {
    read = read_games(logs, s.max_games, formula.get());
  }
  print_progress("\n  parsed %i games, %i new\n", read.retained, read.added);
  print_left_out(read);
  // A log that cannot be read to its end is reported; the games read before go on as usual.
  bool read_failed = false;
  for (const LogFiles::Failure& failure : logs.failures()) {
    if (failure.opening) continue;
    std::fprintf(stderr, "failed to read '%s': %s\n", failure.path.c_str(), failure.reason());
    read_failed = true;
  }
  if (read.shown == 0) {
    // A run that keeps no game (an empty or rotated-away log, and no history) leaves the
    // site as it is.
    print_nothing_written(read, logs.opened());
    leave();
    return RunOutcome::failed;
  }
  std::fflush(stderr);
  GameList& games = read.games;

  std::unique_ptr<AllGames> totals = all_games_new();
  PlayerCareers careers;
  int64_t memory = 0;
  const auto count_shown = [&] {
    for (auto& game : games) {
      memory += game_mem(*game);
      (void)all_games_add_game(totals.get(), game.get());  // neither is null here
      careers_add_game(careers.shown, *game);
    }
    careers.history = std::move(read.history_careers);
    for (auto& player : totals->players)
      derive_player_figures(*player, formula.get());
    memory += all_games_mem(*totals);
  };
  if (memory_then) {
    memory = *memory_then;
  } else {
    count_shown();
    if (store) store->set_shown_memory(read.window_inputs, memory);
  }
  print_memory_line(memory);
  print_progress("  writing HTML-pages and png-images\n");
  // Standard error is buffered: the console shows everything so far before the pages,
  // which may take long, are written.
  std::fflush(stderr);
  if (!output.folder) {
    output = open_output_folder(output_dir.c_str());
    if (output.how == FolderOpening::busy) {
      leave();
      return RunOutcome::output_busy;
    }
  }
  // The store keeps what this run read once every page is written, and before the pages are
  // put in place: a store that cannot be written then (a full disk) leaves the old site, and
  // the site never shows a game under a number the store has not given it. A run that
  // fails before leaves the store as it was, and the next run reads the same games again.
  const auto commit_store = [&store] { return !store || store->commit(); };
  // With the store the games are known by their identities: a page that cannot have
  // changed since the last run is not rendered again.
  std::optional<PageInputs> inputs;
  if (store && page_run) {
    inputs.emplace();
    inputs->run = *page_run;
    inputs->window = read.window_inputs;
    inputs->game = [&read](int gameid) {
      const auto found = read.game_inputs.find(gameid);
      return found == read.game_inputs.end() ? std::string() : found->second;
    };
    if (memory_then) {
      inputs->load = [&] {
        if (!store->show(read)) return false;
        count_shown();
        return true;
      };
    }
  }
  // What the whole site is made from: when it is what the last run made it from, and the
  // folder is as that run left it, the site is kept without a walk over its pages.
  std::optional<Sha256Digest> site_made_of;
  if (inputs) {
    if (const std::optional<Sha256Digest> templates =
            template_folder_digest(s.template_dir.value_or("").c_str())) {
      site_made_of = site_key(*inputs, *templates);
    }
  }
  SiteKept kept = SiteKept::walk;
  bool written = false;
  if (site_made_of && memory_then && site_before && site_before->key == *site_made_of &&
      output.folder) {
    kept = keep_site(*output.folder, *site_before, commit_store);
    written = kept == SiteKept::kept;
  }
  std::optional<SiteRecord> site_after;
  if (kept == SiteKept::walk) {
    WrittenSite site;
    ConsoleRecord console;
    written = output.folder &&
              generate_pages(games, *totals, &careers, s.formula_text.value_or("").c_str(),
                             *output.folder, s.template_dir.value_or("").c_str(), 0, 0,
                             commit_store, inputs ? &*inputs : nullptr, &site);
    // The files of earlier runs that are no longer in the site go, once the site is whole.
    if (output.folder && !output.folder->finish(written)) written = false;
    if (written && site_made_of && site.known) {
      site_after.emplace();
      site_after->key = *site_made_of;
      site_after->console = console.text();
      site_after->clock_pages = std::move(site.clock_pages);
    }
  } else if (written) {
    site_after = std::move(site_before);
  }
  // Nothing once the store is committed.
  if (store) store->abandon();
  // The record of the site for the next run, once nothing else changes the folder; a run
  // that cannot leave one leaves none (the next run walks the pages).
  if (output.folder && (!site_after || !write_site_record(*output.folder, *site_after)))
    output.folder->remove_own_file(kSiteRecordName);

  print_progress("\ndone\n");
  std::fflush(stderr);
  map_names_free();
  return written && !open_failed && !read_failed ? RunOutcome::done : RunOutcome::failed;
}
