#pragma once
// The record of the files a run put into its output folder: the hidden file
// ".korvane-files" there, a first line and then one file name a line, relative to the
// folder ("index.html", "pix/1.png"). The next run removes the recorded files it does not
// write again, and never a file that is not recorded.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

inline constexpr char kRecordName[] = ".korvane-files";

// The journal of a run: the hidden file ".korvane-journal" in the output folder, a first
// line and then one file name a line, each name written before the file of that name is
// first put in place. A run that ends before it writes the record leaves it, and the next
// run takes its names as recorded.
inline constexpr char kJournalName[] = ".korvane-journal";

using FileNames = std::set<std::string, std::less<>>;

// Whether name names a file inside a folder: a relative name whose parts between slashes
// are none of empty, "." and "..".
bool is_inside_name(std::string_view name);

// Whether name can be recorded: a name inside the folder without a line end.
bool is_recordable(std::string_view name);

// Reads the text of a hidden record file: its first line must be header (a line end
// included), then read_line gets each further line, without its end, in order. False when
// the text does not start with header, its last line has no end (a cut file), or read_line
// returns false (a line it does not take).
bool read_record_lines(std::string_view text, std::string_view header,
                       const std::function<bool(std::string_view)>& read_line);

// The names in the text of a record; none unless the text is a whole, well-formed record
// (its first line, then one recordable name a line, each line ended).
std::optional<FileNames> parse_file_record(std::string_view text);

// The text of a record holding names (those recordable).
std::string file_record_text(const FileNames& names);

// The first line of a journal.
inline constexpr std::string_view kJournalHeader = "korvane journal 1\n";

// The names of a journal's text; none unless it begins with its first line. A last line
// without its end (a run killed while it wrote it, before the file was put in place) and a
// line that is no recordable name are left out.
std::optional<FileNames> parse_journal(std::string_view text);

// The lines of a journal that hold names (those recordable), without its first line.
std::string journal_lines(const FileNames& names);
