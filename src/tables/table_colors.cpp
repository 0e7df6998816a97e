#include "tables/table_colors.h"

#include "site/tag_attributes.h"

TableColors table_colors(std::string_view text) {
  TableColors colors;
  // Every colour word holds a 'C': most tags have none, and need no search for each word.
  if (text.find('C') == std::string_view::npos) return colors;
  colors.head = tag_string(text, "HEADC");
  colors.red = tag_string(text, "REDC");
  colors.blue = tag_string(text, "BLUEC");
  colors.neutral = tag_string(text, "NEUTRALC");
  colors.suicide = tag_string(text, "SUICIDEC");
  colors.sort = tag_string(text, "SORTC");
  return colors;
}
