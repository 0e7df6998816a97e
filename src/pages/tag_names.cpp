/*
 * Records up to four places where the prefix starts; on a fifth, holds() searches the whole text
 * instead.
 */
#include "pages/tag_names.h"

TagNames::TagNames(std::string_view text) : text_(text) {
  for (size_t at = text.find(kPrefix); at != std::string_view::npos;
       at = text.find(kPrefix, at + kPrefix.size())) {
    if (count_ == kMaxStarts) {
      overflow_ = true;
      return;
    }
    starts_[count_++] = at;
  }
}
