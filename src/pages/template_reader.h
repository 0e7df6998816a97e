#pragma once
// Reads a template as a sequence of text chunks and tags. A chunk ends before the next '<'
// (or after `limit` characters, or at the end of the file); a tag runs from its '<' to its
// '>'. A file is read in large blocks; a template already in memory is read from there.

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

class TemplateReader {
 public:
  // Reads from file, which stays open and owned by the caller.
  explicit TemplateReader(std::FILE* file);
  // Reads the text, which stays owned by the caller and must outlive the reader.
  explicit TemplateReader(std::string_view text);
  TemplateReader(const TemplateReader&) = delete;
  TemplateReader& operator=(const TemplateReader&) = delete;

  // True once a read has met the end of the file.
  bool at_end() const { return at_end_; }

  // The next byte without taking it; -1 at the end of the file.
  int peek();
  // Takes n bytes (at most those available after peek) into out.
  void take(char* out, size_t n);
  // The bytes available in the block from the current position (after a peek).
  const char* data() const { return block_ + pos_; }
  size_t available() const { return end_ - pos_; }

 private:
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  const char* block_ = nullptr;  // the bytes being read: the buffer's, or the text's
  size_t pos_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
};

// Reads text into buffer up to the next '<' (left for the tag reader), at most limit
// characters, or to the end of the file. Terminates it with a zero; returns its length.
size_t read_template_text(TemplateReader& in, char* buffer, size_t limit);

// A tag read by read_template_tag: its length, and whether it ended with its '>'.
struct TemplateTag {
  size_t length = 0;
  bool closed = false;
};

// Reads a tag into buffer up to and including its '>', at most limit characters, and
// terminates it with a zero. A tag that is not closed within limit characters or before
// the end of the file comes back with what was read and closed false (a broken template:
// the caller reports it).
TemplateTag read_template_tag(TemplateReader& in, char* buffer, size_t limit);
