#include "store/stored_lines.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "log/handler_support.h"
#include "log/info_string.h"
#include "log/int_scan.h"
#include "log/log_line.h"

namespace {

// The keywords of chat lines: the speaker (and whom a tell goes to) before the message.
bool is_chat(std::string_view keyword) {
  return keyword == "say" || keyword == "sayteam" || keyword == "tell" || keyword == "vsay" ||
         keyword == "vsay_team" || keyword == "vtell";
}

// Where the name that starts text at pos ends, followed by `after`: the longest of names
// that fits; npos when none does.
size_t after_name(std::string_view text, size_t pos, const std::vector<std::string>& names,
                  std::string_view after) {
  size_t best = std::string_view::npos;
  for (const std::string& name : names) {
    if (name.empty() || text.compare(pos, name.size(), name) != 0) continue;
    const size_t end = pos + name.size();
    if (text.compare(end, after.size(), after) != 0) continue;
    if (best == std::string_view::npos || end + after.size() > best) best = end + after.size();
  }
  return best;
}

// How much of a chat line's text is kept: what the counting reads of it (its first word
// after the first character, as handle_say finds the speaker), and further the speaker's
// whole field when it is the name of a player of the game with its colon ("Big Bob:"),
// or for a tell "Big Bob to Ann:" (a name may hold blanks and colons).
size_t chat_kept(std::string_view text, std::string_view keyword,
                 const std::vector<std::string>& names) {
  size_t begin = 1;
  while (begin < text.size() && is_scan_space(text[begin]))
    ++begin;
  size_t end = begin;
  while (end < text.size() && !is_scan_space(text[end]))
    ++end;
  size_t kept = std::min(end, text.size());
  const bool tell = keyword == "tell" || keyword == "vtell";
  const size_t speaker = after_name(text, begin, names, tell ? " to " : ":");
  if (speaker != std::string_view::npos) {
    const size_t field = tell ? after_name(text, speaker, names, ":") : speaker;
    if (field != std::string_view::npos) kept = std::max(kept, field);
  }
  return kept;
}

// How much of a ClientConnect line's text is kept: the client's number as handle_connect
// reads it; nothing when there is none.
size_t connect_kept(std::string_view text) {
  size_t pos = 0;
  int32_t client = 0;
  return scan_int(text, pos, client) ? pos : 0;
}

constexpr int kLevel = 1;  // the fastest: a game is some 85 KB of text, kept as 17 KB

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

// The thread's compressor at kLevel, made once; null when it cannot be had (zlib then
// packs). libdeflate makes the same kind of zlib stream as zlib (which reads them) in some
// 60 % of the time, a tenth smaller: packing is much of what a first import costs.
libdeflate_compressor* thread_compressor() {
  thread_local const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(kLevel));
  return compressor.get();
}

}  // namespace

std::string stored_lines(std::string_view lines) {
  std::string kept;
  kept.reserve(lines.size());
  std::vector<std::string> names;  // of the players so far, as their userinfo gives them
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    const std::string_view line = lines.substr(start, end - start);
    start = end + 1;
    LogLine parsed;
    size_t length = line.size();
    if (parse_log_line(line, parsed) && parsed.text) {
      const std::string_view text = *parsed.text;
      const size_t text_at = static_cast<size_t>(text.data() - line.data());
      if (parsed.keyword == "ClientConnect") {
        length = text_at + connect_kept(text);
      } else if (is_chat(parsed.keyword)) {
        length = text_at + chat_kept(text, parsed.keyword, names);
      } else if (parsed.keyword == "ClientUserinfoChanged" &&
                 text.find(" n\\") != std::string_view::npos) {
        const std::string name(info_view(text, "n\\").value_or(""));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
    kept.append(line.substr(0, length));
    kept.push_back('\n');
  }
  return kept;
}

PackedLines pack_lines(std::string_view lines) {
  return pack_lines(lines, [](const Sha256Digest&) { return true; });
}

PackedLines pack_lines(std::string_view lines,
                       const std::function<bool(const Sha256Digest&)>& pack) {
  PackedLines packed;
  const std::string kept = stored_lines(lines);
  packed.identity = sha256(kept);
  packed.size = static_cast<int64_t>(kept.size());
  packed.line_count = static_cast<int64_t>(std::count(kept.begin(), kept.end(), '\n'));
  if (!pack(packed.identity)) return packed;
  if (libdeflate_compressor* compressor = thread_compressor()) {
    const size_t bound = libdeflate_zlib_compress_bound(compressor, kept.size());
    packed.packed.resize(bound);
    // Never 0 with a buffer of the bound's size.
    packed.packed.resize(libdeflate_zlib_compress(compressor, kept.data(), kept.size(),
                                                  packed.packed.data(), bound));
    return packed;
  }
  uLongf bound = compressBound(static_cast<uLong>(kept.size()));
  packed.packed.resize(bound);
  if (compress2(reinterpret_cast<Bytef*>(packed.packed.data()), &bound,
                reinterpret_cast<const Bytef*>(kept.data()), static_cast<uLong>(kept.size()),
                kLevel) != Z_OK) {
    bound = 0;  // cannot happen with a buffer of compressBound's size
  }
  packed.packed.resize(bound);
  return packed;
}

Sha256Digest game_identity(std::string_view lines) {
  return sha256(stored_lines(lines));
}

std::optional<std::string> unpack_lines(std::string_view packed, int64_t size) {
  if (size < 0 || static_cast<uint64_t>(size) > UINT_MAX || packed.size() > UINT_MAX)
    return std::nullopt;
  std::string lines(static_cast<size_t>(size), '\0');
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(lines.data());
  stream.avail_out = static_cast<uInt>(lines.size());
  int result = inflate(&stream, Z_FINISH);
  // The stream must end exactly with the bytes given and the size told.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == 0;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return lines;
}
