#pragma once
// The copying of one template into its page: text as it stands, system tags expanded,
// conditional sections kept or left out, and the credit line.

#include <cstdio>
#include <optional>
#include <string>

#include "pages/conditions.h"
#include "pages/page_context.h"
#include "pages/template_reader.h"

// Copies one template to its page (context.out): the text as it is, each system tag
// expanded for the context's page, the conditional sections left out or kept (the state
// carries over from page to page), the credit line before each closing body tag, or at
// the end when there is none. None when the page is whole; a tag not closed within 4096
// characters or before the template's end stops the copy there and comes back as the
// message the run ends with ("tag-error (not closed or to long)" and the tag's text).
[[nodiscard]] std::optional<std::string> copy_template(TemplateReader& in,
                                                       const PageContext& context,
                                                       ConditionState& conditions);

// The credit line that ends every page: "Korvane (2.1)", centred in small type.
void write_credit_line(std::FILE* out);
