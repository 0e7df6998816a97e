// Fuzz target: a small site written from the fuzzer's bytes by the page thread alone must be
// the site written with two page workers rendering pages ahead of their turn: the same
// result, the same console text, the same files with the same bytes. On a difference both
// are printed and the target aborts.
//
// The input is a log and the templates of the pages, separated by NUL bytes:
//   log \0 index.html \0 sg_game.html \0 sp_player.html \0 ap_player.html \0 a.html \0 b.html ...
// (up to h.html, for the pages a template names). A template of the four the input does
// not reach is the one of testdata/templates/minimal. The games
// are those of the log (the first eight), with their totals and figures as a run has them.
//
// Inputs the generator rejects by ending the run on purpose (a tag not closed within 4096
// characters) are skipped, as are inputs with "..": a template names its own pages, and the
// fuzzer must not write outside its folder.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_cache.h"
#include "log/game.h"
#include "runtime/console.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "testing/folder_files.h"
#include "testing/log_text.h"
#include "testing/write_site.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFormula = "F-((D/2)+(S))";

// Standard error as it was when the target started: a difference is reported there, since
// the fuzzer may close the target's own (-close_fd_mask, as scripts/fuzz runs it).
const int kReport = dup(2);
constexpr size_t kMaxGames = 8;
constexpr const char* kTemplates[] = {"index.html", "sg_game.html", "sp_player.html",
                                      "ap_player.html"};
constexpr size_t kMaxTemplates = std::size(kTemplates) + 8;  // up to h.html

// The folders of the target, made once: the templates, and the two sites.
struct Folders {
  fs::path root;
  std::map<std::string, std::string> minimal;  // the fixture's templates, by name

  Folders() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-page-threads-XXXXXX");
    root = mkdtemp(pattern.data());
    const fs::path fixtures = fs::path(KORVANE_SOURCE_DIR) / "testdata" / "templates" / "minimal";
    for (const char* name : kTemplates)
      minimal[name] = testing_support::read_file(fixtures / name);
  }
};

// True when every '<' has its '>' within 4096 characters.
bool tags_closed(std::string_view text) {
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const size_t end = text.find('>', pos);
    if (end == std::string_view::npos || end - pos + 1 > 4096) return false;
    pos = end + 1;
  }
  return true;
}

// The games of the log as a run has them: numbered, totalled, their figures derived.
struct Site {
  GameList games;
  std::unique_ptr<AllGames> totals = all_games_new();

  explicit Site(const std::string& log) {
    {
      const ConsoleCapture quiet;  // the log's warnings are not what is compared here
      games = testing_support::read_games_from(log);
    }
    if (games.size() > kMaxGames) games.resize(kMaxGames);
    zel_cstack_ptr formula = formula_compile(kFormula);
    for (size_t i = 0; i < games.size(); ++i) {
      games[i]->index = static_cast<int32_t>(i);
      if (!all_games_add_game(totals.get(), games[i].get())) std::abort();  // never null here
      for (auto& player : games[i]->players)
        derive_player_figures(*player, formula.get());
    }
    for (auto& player : totals->players)
      derive_player_figures(*player, formula.get());
  }
};

// What writing the site left: its result, its console and every file of the folder (the
// chart cache as each chart's hash and size, since it holds the files' times; a chart as
// its size and hash). The console is standard error: the stream is swapped for one in
// memory while the site is written, before any thread of the writing starts and after the
// last has ended (the C library's stderr is a variable for this purpose), so the text is
// whole and in its order. A sanitizer's report goes to the file descriptor and is not
// caught.
std::string written(const Site& site, const fs::path& templates, const fs::path& out,
                    int page_threads) {
  fs::remove_all(out);
  char* console = nullptr;
  size_t console_size = 0;
  std::FILE* memory = open_memstream(&console, &console_size);
  if (!memory) std::abort();
  std::fflush(stderr);
  std::FILE* const console_before = stderr;
  stderr = memory;
  const bool done = testing_support::write_site(site.games, *site.totals, kFormula, out.string(),
                                                templates.string(), 1, page_threads);
  stderr = console_before;
  std::fclose(memory);
  std::string text(console, console_size);
  std::free(console);
  // The two folders differ by name alone.
  for (size_t at; (at = text.find(out.string())) != std::string::npos;)
    text.replace(at, out.string().size(), "<out>");
  text = (done ? "<written>\n" : "<failed>\n") + text;
  if (!fs::exists(out)) return text;
  for (auto& [name, bytes] : testing_support::files_of(out)) {
    if (name == kChartCacheName) {
      std::string charts;
      for (const auto& [chart, record] : parse_chart_cache(bytes).value_or(ChartRecords{}))
        charts += chart + ' ' + std::to_string(record.hash) + ' ' +
                  std::to_string(record.stamp ? record.stamp->size : -1) + '\n';
      bytes = charts;
    }
    // A chart as its size and hash: its bytes would end the report at their first NUL.
    if (name.ends_with(".png")) {
      text += "<file " + name + " " + std::to_string(bytes.size()) + " bytes, hash " +
              std::to_string(std::hash<std::string>{}(bytes)) + ">\n";
      continue;
    }
    text += "<file " + name + ">\n" + bytes + "\n</file>\n";
  }
  return text;
}

// The local date and time to the second, as the date and time tags write them.
std::string now_text() {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &when);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folders folders;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> sections;
  for (size_t from = 0;;) {
    const size_t end = input.find('\0', from);
    sections.push_back(input.substr(from, end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  if (input.find("..") != std::string_view::npos) return 0;
  for (size_t i = 1; i < sections.size(); ++i) {
    if (!tags_closed(sections[i])) return 0;
  }

  const fs::path templates = folders.root / "templates";
  fs::remove_all(templates);
  fs::create_directories(templates);
  const size_t files = std::clamp(sections.size() - 1, std::size(kTemplates), kMaxTemplates);
  for (size_t i = 0; i < files; ++i) {
    const std::string name =
        i < std::size(kTemplates)
            ? kTemplates[i]
            : std::string(1, static_cast<char>('a' + i - std::size(kTemplates))) + ".html";
    std::FILE* file = std::fopen((templates / name).c_str(), "wb");
    if (!file) std::abort();
    const std::string_view text =
        i + 1 < sections.size() ? sections[i + 1] : folders.minimal.at(name);
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::fclose(file);
  }
  const Site site{std::string(sections[0])};

  // A date or time tag writes the clock: the two sites are compared when both were written
  // within the same second.
  std::string alone, workers;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 3) return 0;
    const std::string before = now_text();
    alone = written(site, templates, folders.root / "alone", -1);
    workers = written(site, templates, folders.root / "twice", 2);
    if (now_text() == before) break;
  }
  if (workers != alone) {
    dprintf(kReport >= 0 ? kReport : 2,
            "the site written with 2 page workers differs from the site of the page thread "
            "alone\n--- page thread alone:\n%s--- 2 page workers:\n%s---\n",
            alone.c_str(), workers.c_str());
    std::abort();
  }
  return 0;
}
