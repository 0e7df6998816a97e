#pragma once
// The binary records korvane keeps for itself in an output folder (the page cache, the
// site's record): fields one after another, numbers as base-128 digits (tools/varint.h),
// texts with their length before them, digests as their 32 bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/sha256.h"
#include "tools/varint.h"

inline void put_field_number(std::string& out, uint64_t number) {
  put_varint(out, number);
}

inline void put_field_text(std::string& out, std::string_view text) {
  put_varint(out, text.size());
  out.append(text);
}

inline void put_field_digest(std::string& out, const Sha256Digest& digest) {
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Reads a record's fields in order; once anything is missing, every read fails.
class RecordFields {
 public:
  explicit RecordFields(std::string_view text) : text_(text) {}

  bool number(uint64_t& value) {
    const std::optional<uint64_t> taken = take_varint(text_);
    if (!taken) return fail();
    value = *taken;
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
  // The next size bytes, as they stand.
  bool bytes(uint64_t size, std::string_view& value) {
    if (size > text_.size()) return fail();
    value = text_.substr(0, static_cast<size_t>(size));
    text_.remove_prefix(static_cast<size_t>(size));
    return true;
  }
  bool at_end() const { return text_.empty(); }

 private:
  bool fail() {
    text_ = std::string_view();
    return false;
  }
  std::string_view text_;
};
