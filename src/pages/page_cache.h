#pragma once
// Spares a run the pages whose bytes cannot have changed since the last run over the same
// output folder. A page's bytes, console text, charts and queued pages follow from its
// template, its parameter string, the condition state it starts in, what every page of the
// run shares, and what its tags read (pages/page_context.h, PageReads): its game, the games
// shown as a whole, the clock. The hidden file ".korvane-pages" of the folder keeps, for
// each page of the last run that came to its end, a digest of all of these as that run
// saw them (with what the page read), and everything else the page did: the stamp of its
// file, its console text, its charts, the pages it queued and the condition state it ended
// in. A page with the same digest now, whose file still has its stamp and whose charts the
// chart cache keeps, is not rendered again: what it did is done again from the record, and
// a page that wrote the clock's text (KRV_DATE, KRV_TIME) gets it written anew in place.
//
// The run's caller says what the pages are made from beyond their templates (PageInputs):
// a run that cannot tell (no history store, so no game identities) gives none, and every
// page is rendered as before.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/file_stamp.h"
#include "output/output_folder.h"
#include "output/stamps_ahead.h"
#include "pages/conditions.h"
#include "pages/page_context.h"
#include "site/page_queue.h"
#include "tools/sha256.h"

inline constexpr char kPageCacheName[] = ".korvane-pages";

// What the pages of a run are made from besides their templates, the palette and the
// formula, as digests the caller makes of them.
struct PageInputs {
  std::string run;     // run-wide: korvane's version, the options, the map names
  std::string window;  // the games shown, with their numbers, dates and identities, and
                       // what else the all-games figures and careers come from
  // The game numbered gameid, with its number and date; empty when it is not shown.
  std::function<std::string(int gameid)> game;
  // When given, the games, totals and careers the pages read are there only once it has
  // been called: it is called before the first page is rendered (or its queued pages
  // numbered anew). False (after its message) stops the run.
  std::function<bool()> load;
};

// What a page did, as the cache keeps it.
struct CachedPage {
  Sha256Digest key{};  // of everything it was made from (page_cache_key)
  PageReads reads;
  FileStamp stamp;
  ConditionState end;
  std::string console;
  std::vector<std::pair<std::string, uint64_t>> charts;  // file name, chart hash
  std::vector<QueuedPage> queued;
};
using CachedPages = std::map<std::string, CachedPage, std::less<>>;  // by output name

// What a cache file holds: the records, and the digest of the games the run that wrote
// them showed (PageInputs::window).
struct PageCacheFile {
  Sha256Digest window{};
  CachedPages pages;
};

// The records in the text of a cache file; none unless the text is a whole, well-formed
// cache.
std::optional<PageCacheFile> parse_page_cache(std::string_view text);

// The text of a cache file holding the records.
std::string page_cache_text(const PageCacheFile& cache);

// The bytes of the page file name of folder as a run wrote them (size bytes), with the
// clock's text of this moment written anew at the spans where that run wrote it (as the
// page's record keeps them); now gets where it stands in the result. None when the file
// does not hold what was recorded: not of that size, or a span not inside it.
std::optional<std::string> page_with_clock_now(const OutputFolder& folder, const std::string& name,
                                               int64_t size,
                                               const std::vector<PageReads::Clock>& spans,
                                               std::vector<PageReads::Clock>& now);

// The digest of a page that read reads, made from template (the digest of its text) and
// started in start, in a run with inputs, shared (the digest of what the run's pages
// share) and window (the digest of inputs.window). The pages a page queued are not part of
// it: those of players over all games are numbered among the totals' players, and are
// numbered again when the page is not rendered (queue_window).
Sha256Digest page_cache_key(const QueuedPage& page, const Sha256Digest& shared,
                            const Sha256Digest& template_digest, const ConditionState& start,
                            const PageReads& reads, const PageInputs& inputs,
                            const Sha256Digest& window);

// The pages of one run in one output folder: what the last run recorded, and what this run
// keeps and writes. Used by the page thread only.
class PageCache {
 public:
  // The cache of the pages in folder (which must outlive it) for a run with inputs; shared
  // is the digest of what every page of the run shares. Its file is read once and taken
  // off the disk at once, so a run that ends before save() leaves no cache behind. A
  // missing, unreadable or malformed file is an empty cache, silently.
  PageCache(OutputFolder& folder, PageInputs inputs, const Sha256Digest& shared);

  // The earlier run's record of page when the page, started in start from a template with
  // template_digest, would be made from the same inputs now, and its file still has the
  // recorded stamp; none otherwise (it is rendered). Any thread.
  std::optional<CachedPage> unchanged(const QueuedPage& page, const Sha256Digest& template_digest,
                                      const ConditionState& start) const;

  // Records what page did in this run, made from a template with template_digest and
  // started in start, for the next run.
  void record(const QueuedPage& page, const Sha256Digest& template_digest,
              const ConditionState& start, CachedPage done);

  // Records what page, not rendered again, did in this run where its earlier record
  // (unchanged) no longer says it: the clock's text written anew, its pages numbered anew.
  // It was made from what the earlier record's digest says.
  void record_again(const QueuedPage& page, CachedPage done);

  // Keeps the earlier run's record of page as it stands, for the next run: the page did in
  // this run what the record says.
  void keep(const QueuedPage& page);

  // Writes this run's records into the folder's cache file, whole. False after printing
  // the failure.
  [[nodiscard]] bool save() const;

  // Whether the earlier run showed the games this run shows: the pages of players over all
  // games its records queued are numbered as this run numbers them.
  bool same_window() const { return same_window_; }

 private:
  OutputFolder& folder_;
  PageInputs inputs_;
  Sha256Digest shared_;
  Sha256Digest window_;  // of inputs_.window
  // The place of the earlier run's record of the page name; none when it has none.
  std::optional<size_t> earlier(const std::string& name) const;

  // The earlier run's cache file, its records as they stand (each is read when its page
  // comes), and the stamps of their files as this run began, by output name.
  std::string earlier_text_;
  std::vector<std::string_view> records_before_;
  std::optional<StampsAhead> stamps_before_;
  bool same_window_ = false;
  // This run's records (a page is written once in a run): those written anew, one after
  // another as in the file, and those of the earlier run kept as they stand.
  std::string written_;
  uint64_t records_ = 0;
  std::vector<std::string_view> kept_;
};
