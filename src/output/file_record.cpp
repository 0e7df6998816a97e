#include "output/file_record.h"

namespace {

// The first line of a record; a file of another version records nothing.
constexpr std::string_view kHeader = "korvane files 1\n";

}  // namespace

bool is_recordable(std::string_view name) {
  return is_inside_name(name) && name.find('\n') == std::string_view::npos;
}

bool is_inside_name(std::string_view name) {
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<FileNames> parse_file_record(std::string_view text) {
  if (!text.starts_with(kHeader)) return std::nullopt;
  text.remove_prefix(kHeader.size());
  FileNames names;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;  // a cut last line
    const std::string_view name = text.substr(0, newline);
    if (!is_recordable(name)) return std::nullopt;
    names.emplace(name);
    text.remove_prefix(newline + 1);
  }
  return names;
}

std::string file_record_text(const FileNames& names) {
  std::string text(kHeader);
  for (const std::string& name : names) {
    if (!is_recordable(name)) continue;
    text += name;
    text += '\n';
  }
  return text;
}
