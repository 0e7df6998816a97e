#include "pages/page_cache.h"

#include <cstdio>
#include <cstring>

namespace {

// The first line of a cache file; a file of another format is an empty cache.
constexpr std::string_view kFirstLine = "korvane page cache 1\n";

// The records are binary: numbers of 8 bytes, texts with their length before them.
void put_number(std::string& out, uint64_t number) {
  char bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<char>((number >> (8 * i)) & 0xff);
  out.append(bytes, 8);
}

void put_text(std::string& out, std::string_view text) {
  put_number(out, text.size());
  out.append(text);
}

// Reads the records' fields in order; once anything is missing, every read fails.
class Fields {
 public:
  explicit Fields(std::string_view text) : text_(text) {}

  bool number(uint64_t& value) {
    if (text_.size() < 8) return fail();
    value = 0;
    for (int i = 0; i < 8; ++i)
      value |= static_cast<uint64_t>(static_cast<unsigned char>(text_[static_cast<size_t>(i)]))
               << (8 * i);
    text_.remove_prefix(8);
    return true;
  }
  bool signed_number(int64_t& value) {
    uint64_t raw = 0;
    if (!number(raw)) return false;
    value = static_cast<int64_t>(raw);
    return true;
  }
  bool flag(bool& value) {
    uint64_t raw = 0;
    if (!number(raw) || raw > 1) return fail();
    value = raw == 1;
    return true;
  }
  bool text(std::string& value) {
    uint64_t size = 0;
    if (!number(size) || size > text_.size()) return fail();
    value.assign(text_.substr(0, static_cast<size_t>(size)));
    text_.remove_prefix(static_cast<size_t>(size));
    return true;
  }
  bool digest(Sha256Digest& value) {
    if (text_.size() < value.size()) return fail();
    std::memcpy(value.data(), text_.data(), value.size());
    text_.remove_prefix(value.size());
    return true;
  }
  // A count of entries that each take at least min_size bytes.
  bool count(uint64_t& value, size_t min_size) {
    return number(value) && (value <= text_.size() / min_size || fail());
  }
  bool at_end() const { return text_.empty(); }

 private:
  bool fail() {
    text_ = std::string_view();
    failed_ = true;
    return false;
  }
  std::string_view text_;
  bool failed_ = false;
};

uint64_t reads_bits(const PageReads& reads) {
  return (reads.game ? 1u : 0u) | (reads.window ? 2u : 0u) | (reads.time ? 4u : 0u) |
         (reads.queue_window ? 8u : 0u);
}

PageReads reads_of(uint64_t bits) {
  return {.game = (bits & 1) != 0,
          .window = (bits & 2) != 0,
          .time = (bits & 4) != 0,
          .queue_window = (bits & 8) != 0};
}

void put_page(std::string& out, const QueuedPage& page) {
  put_text(out, page.template_name);
  put_text(out, page.output_name);
  put_number(out, page.params ? 1 : 0);
  put_text(out, page.params.value_or(""));
  put_number(out, page.once ? 1 : 0);
  put_number(out, static_cast<uint64_t>(page.kind));
}

bool read_page(Fields& in, QueuedPage& page) {
  bool has_params = false;
  std::string params;
  uint64_t kind = 0;
  if (!in.text(page.template_name) || !in.text(page.output_name) || !in.flag(has_params) ||
      !in.text(params) || !in.flag(page.once) || !in.number(kind) ||
      kind > static_cast<uint64_t>(PageKind::named)) {
    return false;
  }
  if (has_params) page.params = std::move(params);
  page.kind = static_cast<PageKind>(kind);
  return true;
}

// What the digest of a page is made of that is its own: its template, its name, its
// parameters and its start.
void put_page_inputs(std::string& out, const QueuedPage& page, const Sha256Digest& shared,
                     const Sha256Digest& template_digest, const ConditionState& start) {
  out.append(reinterpret_cast<const char*>(shared.data()), shared.size());
  out.append(reinterpret_cast<const char*>(template_digest.data()), template_digest.size());
  put_page(out, page);
  put_number(out, start.output_enabled ? 1 : 0);
  put_text(out, start.condition_word);
}

}  // namespace

std::optional<PageCacheFile> parse_page_cache(std::string_view text) {
  if (!text.starts_with(kFirstLine)) return std::nullopt;
  Fields in(text.substr(kFirstLine.size()));
  PageCacheFile cache;
  CachedPages& pages = cache.pages;
  uint64_t count = 0;
  if (!in.digest(cache.window) || !in.count(count, 8)) return std::nullopt;
  for (uint64_t i = 0; i < count; ++i) {
    std::string name;
    CachedPage page;
    uint64_t bits = 0;
    uint64_t charts = 0;
    uint64_t queued = 0;
    if (!in.text(name) || !in.digest(page.key) || !in.number(bits)) return std::nullopt;
    page.reads = reads_of(bits);
    uint64_t clocks = 0;
    if (!in.count(clocks, 24)) return std::nullopt;
    for (uint64_t c = 0; c < clocks; ++c) {
      PageReads::Clock clock;
      if (!in.number(clock.offset) || !in.number(clock.length) || !in.flag(clock.time))
        return std::nullopt;
      page.reads.clock.push_back(clock);
    }
    if (!in.signed_number(page.stamp.size) || !in.signed_number(page.stamp.seconds) ||
        !in.signed_number(page.stamp.nanoseconds) || !in.flag(page.end.output_enabled) ||
        !in.text(page.end.condition_word) || !in.text(page.console) || !in.count(charts, 16)) {
      return std::nullopt;
    }
    for (uint64_t c = 0; c < charts; ++c) {
      std::pair<std::string, uint64_t> chart;
      if (!in.text(chart.first) || !in.number(chart.second)) return std::nullopt;
      page.charts.push_back(std::move(chart));
    }
    if (!in.count(queued, 48)) return std::nullopt;
    for (uint64_t q = 0; q < queued; ++q) {
      QueuedPage entry;
      if (!read_page(in, entry)) return std::nullopt;
      page.queued.push_back(std::move(entry));
    }
    pages.insert_or_assign(std::move(name), std::move(page));
  }
  if (!in.at_end()) return std::nullopt;
  return cache;
}

std::string page_cache_text(const PageCacheFile& cache) {
  const CachedPages& pages = cache.pages;
  std::string text(kFirstLine);
  text.append(reinterpret_cast<const char*>(cache.window.data()), cache.window.size());
  put_number(text, pages.size());
  for (const auto& [name, page] : pages) {
    put_text(text, name);
    text.append(reinterpret_cast<const char*>(page.key.data()), page.key.size());
    put_number(text, reads_bits(page.reads));
    put_number(text, page.reads.clock.size());
    for (const PageReads::Clock& clock : page.reads.clock) {
      put_number(text, clock.offset);
      put_number(text, clock.length);
      put_number(text, clock.time ? 1 : 0);
    }
    put_number(text, static_cast<uint64_t>(page.stamp.size));
    put_number(text, static_cast<uint64_t>(page.stamp.seconds));
    put_number(text, static_cast<uint64_t>(page.stamp.nanoseconds));
    put_number(text, page.end.output_enabled ? 1 : 0);
    put_text(text, page.end.condition_word);
    put_text(text, page.console);
    put_number(text, page.charts.size());
    for (const auto& [chart, hash] : page.charts) {
      put_text(text, chart);
      put_number(text, hash);
    }
    put_number(text, page.queued.size());
    for (const QueuedPage& entry : page.queued)
      put_page(text, entry);
  }
  return text;
}

Sha256Digest page_cache_key(const QueuedPage& page, const Sha256Digest& shared,
                            const Sha256Digest& template_digest, const ConditionState& start,
                            const PageReads& reads, const PageInputs& inputs) {
  std::string made_of;
  put_page_inputs(made_of, page, shared, template_digest, start);
  put_number(made_of, reads_bits(reads));
  if (reads.game) {
    const std::string game =
        inputs.game ? inputs.game(page_ids(page.params ? page.params->c_str() : nullptr).gameid)
                    : std::string();
    put_text(made_of, game);
  }
  if (reads.window) put_text(made_of, inputs.window);
  return sha256(made_of);
}

PageCache::PageCache(OutputFolder& folder, PageInputs inputs, const Sha256Digest& shared)
    : folder_(folder), inputs_(std::move(inputs)), shared_(shared) {
  std::optional<std::string> text = folder.read_own_file(kPageCacheName);
  // It would outlive a failed run, and describe pages that run may have replaced.
  if (!folder.remove_own_file(kPageCacheName) || !text) return;
  if (std::optional<PageCacheFile> cache = parse_page_cache(*text)) {
    earlier_ = std::move(cache->pages);
    same_window_ = cache->window == sha256(inputs_.window);
  }
}

const CachedPage* PageCache::unchanged(const QueuedPage& page, const Sha256Digest& template_digest,
                                       const ConditionState& start) const {
  const auto found = earlier_.find(page.output_name);
  if (found == earlier_.end()) return nullptr;
  const CachedPage& before = found->second;
  if (page_cache_key(page, shared_, template_digest, start, before.reads, inputs_) != before.key)
    return nullptr;
  const std::optional<FileStamp> stamp = folder_.stamp(page.output_name);
  if (!stamp || *stamp != before.stamp) return nullptr;
  return &before;
}

void PageCache::record(const QueuedPage& page, const Sha256Digest& template_digest,
                       const ConditionState& start, CachedPage done) {
  done.key = page_cache_key(page, shared_, template_digest, start, done.reads, inputs_);
  run_.insert_or_assign(page.output_name, std::move(done));
}

bool PageCache::save() const {
  PageCacheFile cache;
  cache.window = sha256(inputs_.window);
  cache.pages = run_;
  const std::string text = page_cache_text(cache);
  OutputFile file = folder_.begin(kPageCacheName);
  if (file) std::fwrite(text.data(), 1, text.size(), file.stream());
  if (file && file.commit()) return true;
  std::fputs(file.failure(), stderr);
  return false;
}
