#pragma once
// The record of the files a run put into its output folder: the hidden file
// ".korvane-files" there, a first line and then one file name a line, relative to the
// folder ("index.html", "pix/1.png"). The next run removes the recorded files it does not
// write again, and never a file that is not recorded.

#include <optional>
#include <set>
#include <string>
#include <string_view>

inline constexpr char kRecordName[] = ".korvane-files";

using FileNames = std::set<std::string, std::less<>>;

// Whether name names a file inside a folder: a relative name whose parts between slashes
// are none of empty, "." and "..".
bool is_inside_name(std::string_view name);

// Whether name can be recorded: a name inside the folder without a line end.
bool is_recordable(std::string_view name);

// The names in the text of a record; none unless the text is a whole, well-formed record
// (its first line, then one recordable name a line, each line ended).
std::optional<FileNames> parse_file_record(std::string_view text);

// The text of a record holding names (those recordable).
std::string file_record_text(const FileNames& names);
