/*
 * Reads and writes the page cache file and derives each page's key. The file is kFirstLine, the
 * window digest, a record count, then records that each carry their size first. split_records
 * finds the records without parsing them, read_record parses one, and put_record writes one.
 * PageCache reads the earlier file in its constructor and removes it from the folder, keeps views
 * of its records in earlier_text_, and has StampsAhead stamp their files. unchanged compares a
 * recomputed key and that stamp with a record, and record, record_again and keep gather this run's
 * records for save.
 */
#include "pages/page_cache.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "runtime/fatal_error.h"
#include "tables/date_images.h"
#include "tools/record_fields.h"

namespace {

// The first line of a cache file; a file of another format is an empty cache.
constexpr std::string_view kFirstLine = "korvane page cache 1\n";

// Packs the four flags into bits 1, 2, 4 and 8: a page that read its game and the clock gives 1 |
// 4 = 5. The clock spans are not in these bits; put_record writes them on their own.
uint64_t reads_bits(const PageReads& reads) {
  return (reads.game ? 1u : 0u) | (reads.window ? 2u : 0u) | (reads.time ? 4u : 0u) |
         (reads.queue_window ? 8u : 0u);
}

// The inverse of reads_bits; bits above 8 are ignored, and the clock spans stay empty here.
PageReads reads_of(uint64_t bits) {
  return {.game = (bits & 1) != 0,
          .window = (bits & 2) != 0,
          .time = (bits & 4) != 0,
          .queue_window = (bits & 8) != 0};
}

// Writes the parameters as a flag and a text, so absent parameters (0, "") stay apart from an
// empty parameter string (1, ""). read_page reads the fields in this order, so both must change
// together.
void put_page(std::string& out, const QueuedPage& page) {
  put_field_text(out, page.template_name);
  put_field_text(out, page.output_name);
  put_field_number(out, page.params ? 1 : 0);
  put_field_text(out, page.params.value_or(""));
  put_field_number(out, page.once ? 1 : 0);
  put_field_number(out, static_cast<uint64_t>(page.kind));
}

bool read_page(RecordFields& in, QueuedPage& page) {
  bool has_params = false;
  std::string params;
  uint64_t kind = 0;
  // A kind numbered above PageKind::named is refused before the cast below, as is any field that
  // cannot be read.
  if (!in.text(page.template_name) || !in.text(page.output_name) || !in.flag(has_params) ||
      !in.text(params) || !in.flag(page.once) || !in.number(kind) ||
      kind > static_cast<uint64_t>(PageKind::named)) {
    return false;
  }
  // The parameter text is always read, but it is kept only when its flag was set.
  if (has_params) page.params = std::move(params);
  page.kind = static_cast<PageKind>(kind);
  return true;
}

// What the digest of a page is made of that is its own: its template, its name, its
// parameters and its start.
void put_page_inputs(std::string& out, const QueuedPage& page, const Sha256Digest& shared,
                     const Sha256Digest& template_digest, const ConditionState& start) {
  // The start state is part of the key: the same page started in another condition state gets
  // another digest and is rendered.
  put_field_digest(out, shared);
  put_field_digest(out, template_digest);
  put_page(out, page);
  put_field_number(out, start.output_enabled ? 1 : 0);
  put_field_text(out, start.condition_word);
}

// One record: its page's output name, then what the page did. Each record is written
// with its size before it, so that the records can be found without reading them.
bool read_record(std::string_view bytes, std::string& name, CachedPage& page) {
  RecordFields in(bytes);
  uint64_t bits = 0;
  // Fields are read in the order put_record writes them; any field that fails makes the whole
  // record unusable.
  if (!in.text(name) || !in.digest(page.key) || !in.number(bits)) return false;
  page.reads = reads_of(bits);
  uint64_t clocks = 0;
  if (!in.count(clocks, 3)) return false;
  for (uint64_t c = 0; c < clocks; ++c) {
    PageReads::Clock clock;
    if (!in.number(clock.offset) || !in.number(clock.length) || !in.flag(clock.time)) return false;
    page.reads.clock.push_back(clock);
  }
  uint64_t charts = 0;
  if (!in.signed_number(page.stamp.size) || !in.signed_number(page.stamp.seconds) ||
      !in.signed_number(page.stamp.nanoseconds) || !in.flag(page.end.output_enabled) ||
      !in.text(page.end.condition_word) || !in.text(page.console) || !in.count(charts, 2)) {
    return false;
  }
  for (uint64_t c = 0; c < charts; ++c) {
    std::pair<std::string, uint64_t> chart;
    if (!in.text(chart.first) || !in.number(chart.second)) return false;
    page.charts.push_back(std::move(chart));
  }
  uint64_t queued = 0;
  if (!in.count(queued, 6)) return false;
  for (uint64_t q = 0; q < queued; ++q) {
    QueuedPage entry;
    if (!read_page(in, entry)) return false;
    page.queued.push_back(std::move(entry));
  }
  // Bytes left over after the queued pages make the record invalid.
  return in.at_end();
}

// The record is built in its own string so that put_field_text can write it into out with its size
// first. split_records reads that size as a number and then the bytes, and save writes kept
// records the same way.
void put_record(std::string& out, std::string_view name, const CachedPage& page) {
  std::string record;
  put_field_text(record, name);
  put_field_digest(record, page.key);
  put_field_number(record, reads_bits(page.reads));
  put_field_number(record, page.reads.clock.size());
  for (const PageReads::Clock& clock : page.reads.clock) {
    put_field_number(record, clock.offset);
    put_field_number(record, clock.length);
    put_field_number(record, clock.time ? 1 : 0);
  }
  put_field_number(record, static_cast<uint64_t>(page.stamp.size));
  put_field_number(record, static_cast<uint64_t>(page.stamp.seconds));
  put_field_number(record, static_cast<uint64_t>(page.stamp.nanoseconds));
  put_field_number(record, page.end.output_enabled ? 1 : 0);
  put_field_text(record, page.end.condition_word);
  put_field_text(record, page.console);
  put_field_number(record, page.charts.size());
  for (const auto& [chart, hash] : page.charts) {
    put_field_text(record, chart);
    put_field_number(record, hash);
  }
  put_field_number(record, page.queued.size());
  for (const QueuedPage& entry : page.queued)
    put_page(record, entry);
  put_field_text(out, record);
}

// The records of the text of a cache file, each as it stands, with the window's digest;
// none unless the text is a whole cache (the records themselves are read when wanted).
std::optional<std::vector<std::string_view>> split_records(std::string_view text,
                                                           Sha256Digest& window) {
  // A file with a different first line is treated as an empty cache.
  if (!text.starts_with(kFirstLine)) return std::nullopt;
  RecordFields in(text.substr(kFirstLine.size()));
  uint64_t count = 0;
  if (!in.digest(window) || !in.count(count, 1)) return std::nullopt;
  std::vector<std::string_view> records;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t size = 0;
    std::string_view record;
    // Each record is a view into text, so text must outlive the returned vector.
    if (!in.number(size) || !in.bytes(size, record)) return std::nullopt;
    records.push_back(record);
  }
  // Trailing bytes reject the file; the test checks this with text + "x".
  if (!in.at_end()) return std::nullopt;
  return records;
}

// The output name a record begins with.
std::optional<std::string> record_name(std::string_view record) {
  // Only the first field is read here; the rest of the record is checked when read_record parses
  // it.
  RecordFields in(record);
  std::string name;
  if (!in.text(name)) return std::nullopt;
  return name;
}

}  // namespace

// One bad record rejects the whole file. When two records share a name, insert_or_assign keeps the
// later one.
std::optional<PageCacheFile> parse_page_cache(std::string_view text) {
  PageCacheFile cache;
  const std::optional<std::vector<std::string_view>> records = split_records(text, cache.window);
  if (!records) return std::nullopt;
  for (const std::string_view record : *records) {
    std::string name;
    CachedPage page;
    if (!read_record(record, name, page)) return std::nullopt;
    cache.pages.insert_or_assign(std::move(name), std::move(page));
  }
  return cache;
}

// The map is ordered by name, so the same pages always give the same text, which lets the test
// compare texts after a round trip.
std::string page_cache_text(const PageCacheFile& cache) {
  std::string text(kFirstLine);
  put_field_digest(text, cache.window);
  put_field_number(text, cache.pages.size());
  for (const auto& [name, page] : cache.pages)
    put_record(text, name, page);
  return text;
}

// The reads bits enter the digest, and the game's text and the window digest enter only when they
// were read. A page that read neither is therefore unaffected by other games changing. Without
// params, page_ids gets null, and without inputs.game, the game text is empty.
Sha256Digest page_cache_key(const QueuedPage& page, const Sha256Digest& shared,
                            const Sha256Digest& template_digest, const ConditionState& start,
                            const PageReads& reads, const PageInputs& inputs,
                            const Sha256Digest& window) {
  std::string made_of;
  put_page_inputs(made_of, page, shared, template_digest, start);
  put_field_number(made_of, reads_bits(reads));
  if (reads.game) {
    const std::string game =
        inputs.game ? inputs.game(page_ids(page.params ? page.params->c_str() : nullptr).gameid)
                    : std::string();
    put_field_text(made_of, game);
  }
  if (reads.window) put_field_digest(made_of, window);
  return sha256(made_of);
}

// window_ hashes inputs_.window after the move; this works because inputs_ is declared before
// window_ and is therefore initialized first.
PageCache::PageCache(OutputFolder& folder, PageInputs inputs, const Sha256Digest& shared)
    : folder_(folder),
      inputs_(std::move(inputs)),
      shared_(shared),
      window_(sha256(inputs_.window)) {
  std::optional<std::string> text = folder.read_own_file(kPageCacheName);
  // It would outlive a failed run, and describe pages that run may have replaced.
  if (!folder.remove_own_file(kPageCacheName) || !text) return;
  // earlier_text_ owns the bytes that records_before_ and kept_ point into, and it must not change
  // afterwards.
  earlier_text_ = std::move(*text);
  Sha256Digest window{};
  const std::optional<std::vector<std::string_view>> records = split_records(earlier_text_, window);
  if (!records) return;
  same_window_ = window == window_;
  std::vector<std::string> names;
  for (const std::string_view record : *records) {
    std::optional<std::string> name = record_name(record);
    // A record without a readable name is skipped. records_before_ and names stay parallel, so an
    // index from stamps_before_ is an index into records_before_.
    if (!name) continue;
    records_before_.push_back(record);
    names.push_back(std::move(*name));
  }
  // The pages are written at their turn, after their stamps are asked for (and put in
  // place once all are written).
  stamps_before_.emplace(folder, std::move(names));
}

std::optional<size_t> PageCache::earlier(const std::string& name) const {
  // None when the earlier file could not be split.
  return stamps_before_ ? stamps_before_->find(name) : std::nullopt;
}

std::optional<CachedPage> PageCache::unchanged(const QueuedPage& page,
                                               const Sha256Digest& template_digest,
                                               const ConditionState& start) const {
  // Three checks, in order: the record parses, the key recomputed with the reads the record kept
  // matches its digest, and the file's stamp at the start of the run equals the recorded one.
  const std::optional<size_t> found = earlier(page.output_name);
  if (!found) return std::nullopt;
  std::string name;
  CachedPage before;
  if (!read_record(records_before_[*found], name, before)) return std::nullopt;
  if (page_cache_key(page, shared_, template_digest, start, before.reads, inputs_, window_) !=
      before.key) {
    return std::nullopt;
  }
  const std::optional<FileStamp> stamp = stamps_before_->stamp(*found);
  if (!stamp || *stamp != before.stamp) return std::nullopt;
  return before;
}

void PageCache::record(const QueuedPage& page, const Sha256Digest& template_digest,
                       const ConditionState& start, CachedPage done) {
  // The key uses what this render read (done.reads), so the next run recomputes it from the same
  // reads.
  done.key = page_cache_key(page, shared_, template_digest, start, done.reads, inputs_, window_);
  record_again(page, std::move(done));
}

void PageCache::record_again(const QueuedPage& page, CachedPage done) {
  // done.key is kept as given; this record is appended to written_ with its size, like every new
  // record.
  put_record(written_, page.output_name, done);
  ++records_;
}

void PageCache::keep(const QueuedPage& page) {
  if (const std::optional<size_t> found = earlier(page.output_name))
    kept_.push_back(records_before_[*found]);
}

bool PageCache::save() const {
  std::string head(kFirstLine);
  put_field_digest(head, window_);
  // The count must equal the records written below, or split_records refuses the file in the next
  // run.
  put_field_number(head, records_ + kept_.size());
  OutputFile file = folder_.begin(kPageCacheName);
  if (file) {
    // The records kept as they stand are written from the earlier file's text, each with
    // its size before it, not copied into one text first.
    std::fwrite(head.data(), 1, head.size(), file.stream());
    // written_ already holds each record with its size first, so it is copied as it stands.
    std::fwrite(written_.data(), 1, written_.size(), file.stream());
    std::string size;
    for (const std::string_view record : kept_) {
      size.clear();
      put_field_number(size, record.size());
      std::fwrite(size.data(), 1, size.size(), file.stream());
      std::fwrite(record.data(), 1, record.size(), file.stream());
    }
  }
  if (file && file.commit()) return true;
  // Reached when the file could not be begun or committed.
  std::fputs(file.failure(), stderr);
  return false;
}

std::optional<std::string> page_with_clock_now(const OutputFolder& folder, const std::string& name,
                                               int64_t size,
                                               const std::vector<PageReads::Clock>& spans,
                                               std::vector<PageReads::Clock>& now) {
  const std::optional<std::string> file = folder.read_own_file(name.c_str());
  // A file whose size differs from the recorded stamp size is not the recorded page.
  if (!file || static_cast<int64_t>(file->size()) != size) return std::nullopt;
  const std::string_view old = *file;
  // One reading of the clock serves every span, so the dates and times in a page agree.
  const std::tm when = local_now();
  std::string bytes;
  uint64_t at = 0;
  for (const PageReads::Clock& span : spans) {
    // Spans must be in ascending order, must not overlap, and must lie inside the file; the length
    // is compared with size - offset so the sum cannot overflow.
    if (span.offset < at || span.offset > old.size() || span.length > old.size() - span.offset)
      return std::nullopt;
    bytes.append(old, at, span.offset - at);
    char* text = nullptr;
    size_t length = 0;
    // open_memstream is POSIX: fclose makes text and length final, and the buffer is freed after
    // it is appended.
    std::FILE* out = open_memstream(&text, &length);
    if (!out) fatal_error("Malloc failed\n");
    if (span.time) {
      write_time(out, when);
    } else {
      write_date(out, when);
    }
    if (std::fclose(out) != 0) fatal_error("Malloc failed\n");
    // Offsets in now are positions in the new bytes. For a 50-byte file with spans {10,10} and
    // {30,8}, a 12-byte date lands at 10, and the time lands at 10 + 12 + 10 = 32.
    now.push_back({bytes.size(), length, span.time});
    bytes.append(text, length);
    std::free(text);
    at = span.offset + span.length;
  }
  bytes.append(old, at);
  return bytes;
}
