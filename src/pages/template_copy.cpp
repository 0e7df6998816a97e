#include "pages/template_copy.h"

#include <optional>
#include <string>
#include <string_view>

#include "pages/tag_dispatch.h"
#include "runtime/settings.h"
#include "tables/html_out.h"

namespace {

constexpr size_t kChunkLimit = 4096;            // characters of one text chunk or tag

// What a tag holds, found in one pass over its '<' characters: a closing body tag
// ("</body>" or "</BODY>"), a system tag ("<KRV_"), a condition ("<KRV_IF") and the end
// of a section ("<KRV_ENDIF"), each anywhere in the tag.
struct TagKinds {
  bool body_end = false;
  bool system = false;
  bool condition = false;
  bool section_end = false;
};

TagKinds kinds_of(std::string_view tag) {
  TagKinds kinds;
  for (size_t at = tag.find('<'); at != std::string_view::npos; at = tag.find('<', at + 1)) {
    const std::string_view rest = tag.substr(at + 1);
    if (rest.starts_with("/body>") || rest.starts_with("/BODY>")) kinds.body_end = true;
    if (!rest.starts_with("KRV_")) continue;
    kinds.system = true;
    if (rest.starts_with("KRV_IF")) kinds.condition = true;
    if (rest.starts_with("KRV_ENDIF")) kinds.section_end = true;
  }
  return kinds;
}

}  // namespace

std::optional<std::string> copy_template(TemplateReader& in, const PageContext& context,
                                         ConditionState& conditions) {
  std::FILE* out = context.out;
  char buffer[kChunkLimit + 1];
  bool credit_written = false;
  for (;;) {
    const size_t length = read_template_text(in, buffer, kChunkLimit);
    if (length > 0 && conditions.output_enabled) write_text(out, std::string_view(buffer, length));
    if (in.at_end()) break;
    if (length == kChunkLimit) continue;

    const TemplateTag read = read_template_tag(in, buffer, kChunkLimit);
    if (!read.closed) return "tag-error (not closed or to long)\n" + std::string(buffer) + "\n";
    const std::string_view tag(buffer, read.length);
    const TagKinds kinds = kinds_of(tag);
    if (kinds.body_end) {
      write_credit_line(out);
      credit_written = true;
    }
    if (conditions.output_enabled) {
      if (kinds.condition) {
        std::string condition(tag);
        conditions.output_enabled = evaluate_condition(condition, conditions, context);
      } else if (kinds.system) {
        dispatch_tag(tag, context);
      } else {
        write_text(out, tag);
      }
    } else if (kinds.section_end) {
      std::string condition(tag);
      conditions.output_enabled = evaluate_condition(condition, conditions, context);
    }
  }
  if (!credit_written) write_credit_line(out);
  return std::nullopt;
}

// The project's web address, the one address the credit line may name. Empty while the
// project has no home of its own: the line then names the product and its version alone,
// since a placeholder address on a published page reads as broken.
constexpr const char* kCreditAddress = "";

void write_credit_line(std::FILE* out) {
  std::fputs("\n\n\n<br><br><br>\n", out);
  std::fprintf(out, "<small><small><center>Korvane (%s)", kVersion);
  if (kCreditAddress[0] != '\0') std::fprintf(out, ", <a href=\"%s\">WWW</a>", kCreditAddress);
  std::fputs("</center></small></small><br>\n", out);
}
