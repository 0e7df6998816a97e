#include "charts/chart_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "charts/png_writer.h"
#include "output/file_record.h"
#include "tools/file_handle.h"
#include "tools/zel_iarray.h"
#include "tools/zel_parray.h"

namespace {

// The first line of a cache file; a file of another version is an empty cache.
constexpr std::string_view kHeader = "korvane chart cache 2\n";

constexpr uint64_t kMul1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kMul3 = 0x165667B19E3779F9ull;
constexpr uint64_t kMul4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kMul5 = 0x27D4EB2F165667C5ull;

uint64_t word_at(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

uint64_t mix_in(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kMul2, 31) * kMul1;
}

uint64_t fold_in(uint64_t h, uint64_t lane) {
  return (h ^ mix_in(0, lane)) * kMul1 + kMul4;
}

// A 64-bit hash of size bytes, chained from seed. Four independent lanes take 8 bytes
// each per step, so the pixels of a large chart are hashed in some microseconds, next to
// the milliseconds of compressing them.
uint64_t hash_bytes(const uint8_t* p, size_t size, uint64_t seed) {
  const uint8_t* const end = p + size;
  uint64_t h = seed + kMul5;
  if (size >= 32) {
    uint64_t v1 = seed + kMul1 + kMul2, v2 = seed + kMul2, v3 = seed, v4 = seed - kMul1;
    for (; end - p >= 32; p += 32) {
      v1 = mix_in(v1, word_at(p));
      v2 = mix_in(v2, word_at(p + 8));
      v3 = mix_in(v3, word_at(p + 16));
      v4 = mix_in(v4, word_at(p + 24));
    }
    h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    h = fold_in(fold_in(fold_in(fold_in(h, v1), v2), v3), v4);
  }
  h += size;
  for (; end - p >= 8; p += 8)
    h = std::rotl(h ^ mix_in(0, word_at(p)), 27) * kMul1 + kMul4;
  for (; p < end; ++p)
    h = std::rotl(h ^ (*p * kMul5), 11) * kMul1;
  h ^= h >> 33;
  h *= kMul2;
  h ^= h >> 29;
  h *= kMul3;
  h ^= h >> 32;
  return h;
}

// The number that is the whole of text: digits, after a '-' where negative allows one.
template <typename Number>
bool whole_number(std::string_view text, int base, Number& number) {
  if (text.empty() || text[0] == '+') return false;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number, base);
  return error == std::errc() && stop == end;
}

// The next field of line up to a tab (or the end), taken off the line.
std::string_view next_field(std::string_view& line) {
  const size_t tab = line.find('\t');
  const std::string_view field = line.substr(0, tab);
  line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  return field;
}

bool fits_on_a_line(std::string_view name) {
  return !name.empty() && name.find_first_of("\t\n") == std::string_view::npos;
}

// Chains the numbers into h, each as 4 bytes, lowest first.
uint64_t hash_numbers(std::initializer_list<int64_t> numbers, uint64_t h) {
  uint8_t bytes[64];
  size_t size = 0;
  for (int64_t number : numbers) {
    for (int i = 0; i < 4; ++i)
      bytes[size++] = static_cast<uint8_t>(static_cast<uint64_t>(number) >> (8 * i));
  }
  return hash_bytes(bytes, size, h);
}

// Chains a list of arrays into h: how many, then each array's length and numbers (a
// missing list or array counts as -1).
uint64_t hash_arrays(const zel_parray* list, uint64_t h) {
  if (!list) return hash_numbers({-1}, h);
  h = hash_numbers({list->count}, h);
  for (int32_t k = 0; k < list->count; ++k) {
    const auto* array = static_cast<const zel_iarray*>(list->elems[k]);
    if (!array) {
      h = hash_numbers({-1}, h);
      continue;
    }
    h = hash_numbers({array->count}, h);
    h = hash_bytes(reinterpret_cast<const uint8_t*>(array->elems),
                   static_cast<size_t>(array->count) * sizeof(int32_t), h);
  }
  return h;
}

}  // namespace

uint64_t chart_hash(const ChartSeries& series, const std::array<Rgb, kPaletteSize>& colors) {
  const char* signature = png_writer_signature();
  uint64_t h = hash_bytes(reinterpret_cast<const uint8_t*>(signature), std::strlen(signature), 0);
  const ChartArgs& args = series.args;
  h = hash_numbers({kChartDrawingVersion, args.width, args.height, args.offset_x, args.offset_y,
                    args.margin_right, args.margin_top},
                   h);
  uint8_t table[kPaletteSize * 3];
  for (size_t i = 0; i < colors.size(); ++i) {
    for (size_t c = 0; c < 3; ++c)
      table[i * 3 + c] = colors[i][c];
  }
  h = hash_bytes(table, sizeof table, h);
  return hash_arrays(series.ys, hash_arrays(series.xs, h));
}

std::optional<ChartRecords> parse_chart_cache(std::string_view text) {
  ChartRecords records;
  const bool whole = read_record_lines(text, kHeader, [&records](std::string_view line) {
    const std::string_view name = next_field(line);
    const std::string_view hash = next_field(line);
    ChartRecord record;
    FileStamp stamp;
    if (!fits_on_a_line(name) || hash.size() != 16 ||
        hash.find_first_not_of("0123456789abcdef") != std::string_view::npos ||
        !whole_number(hash, 16, record.hash) || !whole_number(next_field(line), 10, stamp.size) ||
        stamp.size < 0 || !whole_number(next_field(line), 10, stamp.seconds) ||
        !whole_number(line, 10, stamp.nanoseconds) || stamp.nanoseconds < 0 ||
        stamp.nanoseconds > 999999999) {
      return false;
    }
    record.stamp = stamp;
    return records.emplace(name, record).second;  // a name twice is no record
  });
  if (!whole) return std::nullopt;
  return records;
}

std::string chart_cache_text(const ChartRecords& records) {
  std::string text(kHeader);
  for (const auto& [name, record] : records) {
    if (!record.stamp) continue;
    char fields[128];
    std::snprintf(fields, sizeof fields,
                  "\t%016" PRIx64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\n", record.hash,
                  record.stamp->size, record.stamp->seconds, record.stamp->nanoseconds);
    text += name;
    text += fields;
  }
  return text;
}

ChartCache::ChartCache(OutputFolder& folder) : folder_(&folder) {
  std::optional<std::string> text = folder.read_own_file(kChartCacheName);
  // It would outlive a failed run.
  if (!folder.remove_own_file(kChartCacheName)) {
    folder_ = nullptr;
    return;
  }
  if (!text) return;
  if (std::optional<ChartRecords> records = parse_chart_cache(*text))
    earlier_ = std::move(*records);
}

bool ChartCache::can_record(std::string_view name) const {
  return folder_ && fits_on_a_line(name);
}

void ChartCache::read_stamps_ahead() {
  if (!folder_ || stamps_) return;
  std::vector<std::string> names;
  names.reserve(earlier_.size());
  for (const auto& [name, record] : earlier_)
    names.push_back(name);
  stamps_.emplace(*folder_, std::move(names));
}

bool ChartCache::keeps(std::string_view name, uint64_t hash) {
  if (auto now = run_.find(name); now != run_.end()) return now->second.hash == hash;
  const auto before = earlier_.find(name);
  if (before == earlier_.end() || before->second.hash != hash) return false;
  // This run writes a chart only once it is recorded in run_: a stamp read ahead is the
  // one the earlier run left.
  const std::optional<size_t> ahead = stamps_ ? stamps_->find(name) : std::nullopt;
  const std::optional<FileStamp> stamp = ahead ? stamps_->stamp(*ahead) : folder_->stamp(name);
  if (!stamp || stamp != before->second.stamp) return false;
  run_.emplace(name, before->second);
  return true;
}

std::optional<FileStamp>* ChartCache::writes(std::string_view name, uint64_t hash) {
  auto record = run_.find(name);
  if (record == run_.end()) record = run_.emplace(name, ChartRecord{}).first;
  record->second = ChartRecord{hash, std::nullopt};
  return &record->second.stamp;
}

void ChartCache::forget(std::string_view name) {
  if (auto record = run_.find(name); record != run_.end()) run_.erase(record);
}

bool ChartCache::save() const {
  if (!folder_) return true;
  const std::string text = chart_cache_text(run_);
  OutputFile file = folder_->begin(kChartCacheName);
  if (file) std::fwrite(text.data(), 1, text.size(), file.stream());
  if (file && file.commit()) return true;
  std::fputs(file.failure(), stderr);
  return false;
}
