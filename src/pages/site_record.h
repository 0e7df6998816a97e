#pragma once
// Spares a run over the history store the walk over its pages when nothing they are made
// from has changed since the last run and the output folder is as that run left it: the
// hidden file ".korvane-site" of the folder keeps what that run made its whole site from
// (site_key), the stamps of the site's folders once it was written (output/file_stamp.h:
// a file made, removed or renamed in a folder changes its stamp), what it printed while it
// wrote the pages, and its pages that hold the clock's text. A run with the same key over
// folders with the same stamps prints that text again and writes only those pages anew,
// with this moment's clock: the site and the console are those a walk over the pages
// gives. A page written over in place (which changes no folder's stamp) is not looked at
// then; the page cache (pages/page_cache.h) finds it at the next run that walks the pages.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/file_stamp.h"
#include "output/output_folder.h"
#include "pages/page_cache.h"
#include "pages/page_context.h"
#include "tools/sha256.h"

inline constexpr char kSiteRecordName[] = ".korvane-site";

// A page that holds the clock's text, as the run that wrote it left it.
struct ClockPage {
  std::string name;  // its output name
  int order = 0;     // the order it is put in place in (page_place_order)
  FileStamp stamp;
  std::vector<PageReads::Clock> clock;  // where the clock's text stands in its bytes
};

struct SiteRecord {
  Sha256Digest key{};  // site_key
  std::vector<FolderStamp> folders;
  std::string console;  // what the run printed while it wrote the pages
  std::vector<ClockPage> clock_pages;
};

// The record in the text of a record file; none unless the text is a whole, well-formed
// record (one cut short by a run that died while writing it is not).
std::optional<SiteRecord> parse_site_record(std::string_view text);

// The text of a record file holding record.
std::string site_record_text(const SiteRecord& record);

// The digest of what a site is made from: what every page is made from and the games
// shown (inputs.run and inputs.window), and the template folder's digest
// (template_folder_digest).
Sha256Digest site_key(const PageInputs& inputs, const Sha256Digest& templates);

// The record the last run left in folder when the folder is as that run left it (its
// folders have the stamps it recorded); none otherwise. Read before anything in the folder
// changes in this run.
std::optional<SiteRecord> read_site_record(const OutputFolder& folder);

// Writes record into folder for the next run, with the stamps of the folder's folders as
// they are once it is written (those of record are replaced). Done once the run has
// written everything else into the folder. False when it cannot be written.
bool write_site_record(const OutputFolder& folder, SiteRecord record);

// Does what the run that left record did in a run made from the same inputs (the same
// site_key) over the folder as that run left it (read_site_record): prints what it printed
// while it wrote the pages, and writes the clock's text of this moment into its clock
// pages, which are put in place once before_pages_in_place (when given) returned true, as
// generate_pages puts pages in place. The record's clock pages become what this run wrote.
enum class SiteKept {
  kept,    // done
  walk,    // nothing done: a clock page does not hold what the record says
  failed,  // a page could not be written, or before_pages_in_place failed (after the message)
};
SiteKept keep_site(OutputFolder& folder, SiteRecord& record,
                   const std::function<bool()>& before_pages_in_place);
