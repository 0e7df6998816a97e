/*
 * Reads and writes the two hidden lists of output file names. A record is all or nothing:
 * read_record_lines splits it into lines, and any flaw makes parse_file_record give none. A
 * journal keeps its whole lines and drops the rest. Both rely on is_inside_name to reject names
 * that could leave the folder, and on is_recordable to also reject a line end that would split one
 * name across two lines.
 */
#include "output/file_record.h"

#include <functional>

namespace {

// The first line of a record; a file of another version records nothing.
constexpr std::string_view kHeader = "korvane files 1\n";

}  // namespace

bool is_recordable(std::string_view name) {
  return is_inside_name(name) && name.find('\n') == std::string_view::npos;
}

bool is_inside_name(std::string_view name) {
  // Walks the parts between slashes; with no slash left, find gives npos and substr takes the
  // rest. "pix/1.png" gives "pix", then "1.png" and true; "pix/" ends in an empty part, "/x"
  // starts with one.
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool read_record_lines(std::string_view text, std::string_view header,
                       const std::function<bool(std::string_view)>& read_line) {
  // The header holds its line end, so "korvane files 10\n" fails here.
  if (!text.starts_with(header)) return false;
  text.remove_prefix(header.size());
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return false;  // a cut last line
    if (!read_line(text.substr(0, newline))) return false;
    text.remove_prefix(newline + 1);
  }
  return true;
}

std::optional<FileNames> parse_file_record(std::string_view text) {
  FileNames names;
  const bool whole = read_record_lines(text, kHeader, [&names](std::string_view name) {
    // One name that cannot be recorded rejects the whole record.
    if (!is_recordable(name)) return false;
    names.emplace(name);
    return true;
  });
  if (!whole) return std::nullopt;
  return names;
}

std::string file_record_text(const FileNames& names) {
  std::string text(kHeader);
  for (const std::string& name : names) {
    // Skipping such names keeps the text readable again by parse_file_record.
    if (!is_recordable(name)) continue;
    text += name;
    text += '\n';
  }
  return text;
}

std::optional<FileNames> parse_journal(std::string_view text) {
  if (!text.starts_with(kJournalHeader)) return std::nullopt;
  text.remove_prefix(kJournalHeader.size());
  FileNames names;
  // The loop ends at the last line end, so a final line without one is dropped rather than failing
  // the journal.
  for (size_t newline; (newline = text.find('\n')) != std::string_view::npos;
       text.remove_prefix(newline + 1)) {
    const std::string_view name = text.substr(0, newline);
    if (is_recordable(name)) names.emplace(name);
  }
  return names;
}

std::string journal_lines(const FileNames& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!is_recordable(name)) continue;
    text += name;
    text += '\n';
  }
  return text;
}
