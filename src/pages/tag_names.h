#pragma once
// Which names a tag's text holds, for the dispatcher's tables. The rule is that of every tag
// word: a name is held when it occurs anywhere in the text (a case-sensitive search). Every
// name of the tables starts with "KRV_", so a name occurs exactly when it starts at one of
// the places where "KRV_" does: the text is searched once for them, and each name is then
// compared with the few bytes there instead of searched for in the whole text.

#include <cstddef>
#include <string_view>

class TagNames {
 public:
  static constexpr std::string_view kPrefix = "KRV_";

  explicit TagNames(std::string_view text);

  // True when name, which starts with kPrefix, occurs anywhere in the text: the answer of
  // text.find(name) != npos.
  bool holds(std::string_view name) const {
    if (overflow_ || name.size() <= kPrefix.size())
      return text_.find(name) != std::string_view::npos;
    // The prefix is known to be there: compare the name's last byte, then what follows the
    // prefix, byte by byte (most names differ from the text in one of the first bytes).
    for (size_t i = 0; i < count_; ++i) {
      const size_t at = starts_[i];
      if (text_.size() - at < name.size()) continue;
      const char* there = text_.data() + at;
      if (there[name.size() - 1] != name.back()) continue;
      size_t k = kPrefix.size();
      while (k < name.size() && there[k] == name[k])
        ++k;
      if (k == name.size()) return true;
    }
    return false;
  }

 private:
  // The places kept; a text with more searches the whole text for each name.
  static constexpr size_t kMaxStarts = 4;
  std::string_view text_;
  size_t starts_[kMaxStarts] = {};
  size_t count_ = 0;
  bool overflow_ = false;
};
