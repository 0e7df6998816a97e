#pragma once
// Test helper: a whole site written as a run writes it, into the output folder at a path
// opened and locked for the write (open_output_folder), then released.

#include <string>

#include "log/game.h"
#include "output/output_folder.h"
#include "pages/page_generator.h"
#include "stats/all_games.h"

namespace testing_support {

// generate_pages into the folder at output; false, after the folder's message, when the
// folder cannot be opened.
inline bool write_site(const GameList& games, const AllGames& totals, const char* formula_text,
                       const std::string& output, const std::string& templates,
                       int chart_threads = 0, int page_threads = 0,
                       const PlayerCareers* careers = nullptr) {
  OpenedFolder folder = open_output_folder(output.c_str());
  return folder.folder && generate_pages(games, totals, careers, formula_text, *folder.folder,
                                         templates.c_str(), chart_threads, page_threads);
}

}  // namespace testing_support
