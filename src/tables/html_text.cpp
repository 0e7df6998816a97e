#include "tables/html_text.h"

#include <cstdint>

#include "log/player_name.h"

namespace {

constexpr size_t kMaxEncodedName = 200;  // longer encodings are cut and hashed
constexpr size_t kCutEncodedName = 184;  // what is kept of them before the hash

bool is_page_name_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

uint64_t fnv1a_64(std::string_view text) {
  uint64_t hash = 14695981039346656037u;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

}  // namespace

void write_html_escaped(std::FILE* out, const char* text) {
  if (!text) return;
  const char* run = text;  // start of the bytes not yet written
  for (const char* c = text; *c; ++c) {
    const char* entity = *c == '&' ? "&amp;" : *c == '<' ? "&lt;" : *c == '>' ? "&gt;" : nullptr;
    if (!entity) continue;
    std::fwrite(run, 1, static_cast<size_t>(c - run), out);
    std::fputs(entity, out);
    run = c + 1;
  }
  std::fputs(run, out);
}

void write_rendered_name(std::FILE* out, const char* name) {
  // The rendered text lives in a shared buffer: it is written out before any other call.
  std::fputs(render_name(name), out);
}

std::string player_page_name(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(name.size());
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (is_page_name_byte(c)) {
      encoded += ch;
    } else {
      encoded += '~';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  if (encoded.size() > kMaxEncodedName) {
    // Hex digits are never '~', so a '~' in the last two kept places starts a triple
    // that the cut would split: cut before it instead.
    size_t cut = kCutEncodedName;
    if (encoded[cut - 1] == '~') {
      cut -= 1;
    } else if (encoded[cut - 2] == '~') {
      cut -= 2;
    }
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a_64(name)));
    encoded.resize(cut);
    encoded += hash;
  }
  return "all_" + encoded + ".html";
}
