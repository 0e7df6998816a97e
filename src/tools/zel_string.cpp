/*
 * Holds an owned text with its exact length and no spare room. Each append goes through grow_by,
 * which allocates a zeroed block of length + added + 1 bytes, copies both pieces, and frees the
 * old text only after that. A null text stands for the empty string; text_or_empty turns it into
 * "" for comparing and printing. Functions report null arguments and allocation failures through
 * zel_report and return 0 or null rather than ending the program.
 */
#include "tools/zel_string.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/zel_report.h"

namespace {

const char kStringPath[] = "tools/zel_string";

const char* text_or_empty(const zel_string* s) {
  return s->text ? s->text : "";
}

// Replaces s's text by old text + added (added_len bytes); false when memory runs out.
bool grow_by(zel_string* s, const char* added, int32_t added_len) {
  // Example: length 3 plus 2 added gives 6 bytes, and calloc's zeros put the terminator at index
  // 5.
  auto size = static_cast<size_t>(s->length) + static_cast<size_t>(added_len) + 1;
  char* block = static_cast<char*>(std::calloc(size, 1));
  // On failure s keeps its old text and length.
  if (!block) return false;
  if (s->length > 0) std::memcpy(block, s->text, static_cast<size_t>(s->length));
  if (added_len > 0) std::memcpy(block + s->length, added, static_cast<size_t>(added_len));
  std::free(s->text);
  s->text = block;
  s->length += added_len;
  return true;
}

int append_bytes(zel_string* s, const char* added, int32_t added_len, const char* op) {
  if (!s) {
    zel_report("  %s : %s : NULL-Ptr\n", kStringPath, op);
    return 0;
  }
  if (!grow_by(s, added, added_len)) {
    zel_report("  %s : %s : REALLOC FAILURE\n", kStringPath, op);
    return 0;
  }
  return 1;
}

}  // namespace

zel_string* zel_string_new() {
  auto* s = static_cast<zel_string*>(std::calloc(1, sizeof(zel_string)));
  if (!s) zel_report("  %s : new : MALLOC FAILURE\n", kStringPath);
  return s;
}

zel_string* zel_string_new_copy(const char* text) {
  zel_string* s = zel_string_new();
  // A null text leaves the new string empty with a null text pointer; a failed copy frees the
  // record and returns null.
  if (s && text && !grow_by(s, text, static_cast<int32_t>(std::strlen(text)))) {
    zel_report("  %s : new : MALLOC FAILURE\n", kStringPath);
    return zel_string_del(s);
  }
  return s;
}

zel_string* zel_string_new_take(char* text) {
  zel_string* s = zel_string_new();
  if (!s) {
    // The block is freed even on failure, so ownership passes to this call in every case.
    std::free(text);
    return nullptr;
  }
  if (text) {
    s->text = text;
    // length comes from strlen, so text must be NUL-terminated.
    s->length = static_cast<int32_t>(std::strlen(text));
  }
  return s;
}

zel_string* zel_string_copy(const zel_string* s) {
  return zel_string_new_copy(s ? s->text : nullptr);
}

zel_string* zel_string_del(zel_string* s) {
  if (!s) {
    zel_report("  %s : del : NULL-Ptr\n", kStringPath);
    return nullptr;
  }
  std::free(s->text);
  std::free(s);
  return nullptr;
}

int zel_string_char(const zel_string* s, int32_t index) {
  if (!s) {
    zel_report("  %s : char : NULL-Ptr\n", kStringPath);
    return 0;
  }
  if (index < 0 || index >= s->length) {
    zel_report("  %s : char : out of bounds\n", kStringPath);
    return 0;
  }
  // The cast makes bytes above 127 come back negative.
  return static_cast<signed char>(s->text[index]);
}

const char* zel_string_get(const zel_string* s) {
  return s ? s->text : nullptr;
}

int zel_string_compare_charptr(const zel_string* s, const char* other, int ignore_case) {
  if (!s) {
    zel_report("  %s : compare_charptr : NULL-Ptr\n", kStringPath);
    return 0;
  }
  // A null other compares like the empty text, as does a string with no text yet.
  if (!other) other = "";
  return ignore_case ? strcasecmp(text_or_empty(s), other) : std::strcmp(text_or_empty(s), other);
}

int32_t zel_string_length(const zel_string* s) {
  return s ? s->length : -1;
}

int32_t zel_string_mem(const zel_string* s) {
  // Counts the characters but not the terminating NUL.
  return s ? static_cast<int32_t>(sizeof(zel_string)) + s->length : 0;
}

int zel_string_show(const zel_string* s) {
  if (!s) {
    zel_report("  %s : show = NULL-Ptr\n", kStringPath);
    return 0;
  }
  std::printf(" zel_string: %i bytes used, %i length\n content   : ->%s<-\n", zel_string_mem(s),
              s->length, text_or_empty(s));
  return 1;
}

int zel_string_append(zel_string* s, const zel_string* other) {
  const char* added = other ? text_or_empty(other) : "";
  return append_bytes(s, added, other ? other->length : 0, "append");
}

int zel_string_append_char(zel_string* s, const char* other) {
  const char* added = other ? other : "";
  return append_bytes(s, added, static_cast<int32_t>(std::strlen(added)), "append_char");
}

int zel_string_append_single_char(zel_string* s, char c) {
  // grow_by copies by length, so the lone char needs no terminator.
  return append_bytes(s, &c, 1, "append_single_char");
}

zel_string* zel_string_between(const zel_string* s, char delim) {
  if (!s || !s->text) {
    zel_report("  %s : shiftLeft : NULL-Ptr\n", kStringPath);
    return nullptr;
  }
  const char* end = s->text + s->length;
  // Example: "a|bc|d" with '|' finds delimiters at 1 and 4, a field of 2 characters, "bc"; "a|b|"
  // gives a one-character field and null.
  const char* first = static_cast<const char*>(std::memchr(s->text, delim, s->length));
  if (!first) return nullptr;
  // The second search covers only the bytes after the first delimiter.
  const char* second = static_cast<const char*>(std::memchr(first + 1, delim, end - first - 1));
  if (!second || second - first - 1 < 2) return nullptr;
  zel_string* field = zel_string_new();
  if (field && !grow_by(field, first + 1, static_cast<int32_t>(second - first - 1))) {
    zel_report("  %s : new : MALLOC FAILURE\n", kStringPath);
    return zel_string_del(field);
  }
  return field;
}

int zel_string_shiftLeft(zel_string* s, int32_t n) {
  if (!s || !s->text) {
    zel_report("  %s : shiftLeft : NULL-Ptr\n", kStringPath);
    return 0;
  }
  // A negative n removes nothing but still rebuilds the text in a new block.
  if (n < 0) n = 0;
  if (n >= s->length) {
    // The text is freed and set to null, so the string becomes empty, and 0 is returned with no
    // message.
    std::free(s->text);
    s->text = nullptr;
    s->length = 0;
    return 0;
  }
  auto rest = static_cast<size_t>(s->length - n);
  char* block = static_cast<char*>(std::calloc(rest + 1, 1));
  if (!block) {
    zel_report("  %s : shiftLeft : MALLOC-FAILURE\n", kStringPath);
    return 0;
  }
  // Example: "abcde" shifted by 2 leaves rest 3, "cde".
  std::memcpy(block, s->text + n, rest);
  std::free(s->text);
  s->text = block;
  s->length = static_cast<int32_t>(rest);
  return 1;
}
