#pragma once
// The colours a tag gives the table it writes, owned by the tag's expansion and lent to
// the writer for one call.

#include <optional>
#include <string>
#include <string_view>

// Each colour is the text the template wrote after its attribute word, exactly as written
// (HEADC=#C0C0FF gives "#C0C0FF"), or none when the tag does not have the word; a writer
// leaves the bgcolor out where a colour is none.
struct TableColors {
  std::optional<std::string> head{};     // HEADC: the head row
  std::optional<std::string> red{};      // REDC: rows of the red team
  std::optional<std::string> blue{};     // BLUEC: rows of the blue team
  std::optional<std::string> neutral{};  // NEUTRALC: players of no team or of both
  std::optional<std::string> suicide{};  // SUICIDEC: the kill table's diagonal
  std::optional<std::string> sort{};     // SORTC: the column a table is sorted by
};

// The colours of a tag: HEADC, REDC, BLUEC, NEUTRALC, SUICIDEC and SORTC, each read
// with tag_string.
TableColors table_colors(std::string_view text);
