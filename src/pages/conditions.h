#pragma once
// Conditional sections of a template: "<KRV_IF word>" ... "<KRV_ENDIF word>". A section
// whose condition does not hold is left out up to the KRV_ENDIF with the same word; the
// state carries over from page to page.

#include <string>

#include "pages/page_context.h"

inline constexpr size_t kConditionWordLimit = 127;

struct ConditionState {
  bool output_enabled = true;
  std::string condition_word;  // the word of the KRV_IF that suppressed output, or empty

  bool operator==(const ConditionState&) const = default;
};

// Decides on a KRV_IF tag (while output is enabled) or a KRV_ENDIF tag (while output is
// suppressed) and returns the new output_enabled. tag is cut right after its word. A word
// that names no condition this page can decide prints "Unknown tag : ..." and holds.
bool evaluate_condition(std::string& tag, ConditionState& state, const PageContext& page);
