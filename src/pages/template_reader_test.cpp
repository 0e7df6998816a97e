/*
 * Checks the template reader by cutting texts into labelled pieces with the same loop the page
 * copy uses. Each text is read once through a file opened with fmemopen and once from memory, and
 * both readers must give equal pieces: split points, reads across blocks, unclosed and overlong
 * tags, and a tag exactly at the limit.
 */
#include "pages/template_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The pieces of a template as the copy loop sees them: "T:" text chunks and "G:" tags.
std::vector<std::string> pieces_from(TemplateReader& in, size_t limit) {
  std::vector<char> buffer(limit + 1);
  std::vector<std::string> pieces;
  for (;;) {
    size_t n = read_template_text(in, buffer.data(), limit);
    if (n > 0) pieces.push_back("T:" + std::string(buffer.data(), n));
    if (in.at_end()) break;
    // A full chunk may stop before any '<', so the next piece is read as text again, not as a tag.
    if (n == limit) continue;
    const TemplateTag tag = read_template_tag(in, buffer.data(), limit);
    // The zero that ends the tag must sit right after its length.
    EXPECT_EQ(tag.length, std::string(buffer.data()).size());
    pieces.push_back((tag.closed ? "G:" : "broken:") + std::string(buffer.data(), tag.length));
  }
  return pieces;
}

// The pieces read from a file; read from memory, the text gives the same pieces.
std::vector<std::string> pieces_of(std::string text, size_t limit) {
  std::FILE* file = fmemopen(text.data(), text.size(), "rb");
  TemplateReader from_file(file);
  const std::vector<std::string> pieces = pieces_from(from_file, limit);
  std::fclose(file);
  TemplateReader from_memory{std::string_view(text)};
  EXPECT_EQ(pieces_from(from_memory, limit), pieces) << "read from memory";
  return pieces;
}

TEST(TemplateReader, SplitsTextAndTags) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pieces_of("a<b>c", 4096), (V{"T:a", "G:<b>", "T:c"}));
  EXPECT_EQ(pieces_of("<b><KRV_DATE>", 4096), (V{"G:<b>", "G:<KRV_DATE>"}));
  EXPECT_EQ(pieces_of("", 4096), V{});
  EXPECT_EQ(pieces_of("<!-- <KRV_DATE>x", 4096), (V{"G:<!-- <KRV_DATE>", "T:x"}));
  // With limit 3, "abcdefg" fills two chunks, then "g" stops at the '<'.
  EXPECT_EQ(pieces_of("abcdefg<x>", 3), (V{"T:abc", "T:def", "T:g", "G:<x>"}));
}

TEST(TemplateReader, LongTextRunsAcrossBlocks) {
  // 200000 bytes span several 64 KiB blocks, so reads must carry on past a refill.
  const std::string text(200000, 'x');
  const auto pieces = pieces_of(text + "<p>" + text, 4096);
  std::string joined;
  for (const auto& p : pieces)
    joined += p.substr(2);
  EXPECT_EQ(joined, text + "<p>" + text);
  EXPECT_EQ(pieces[0].size(), 2u + 4096u);
}

TEST(TemplateReader, AnUnclosedOrOverlongTagComesBackBroken) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pieces_of("text <KRV_DATE", 4096), (V{"T:text ", "broken:<KRV_DATE"}));
  const std::vector<std::string> overlong = pieces_of("<" + std::string(5000, 'a') + ">", 4096);
  ASSERT_FALSE(overlong.empty());
  // 4096 characters are read: the '<' and 4095 of the 5000 'a', with no '>'.
  EXPECT_EQ(overlong[0], "broken:<" + std::string(4095, 'a'));
}

TEST(TemplateReader, ATagOfExactlyTheLimitIsRead) {
  // 1 + 4094 + 1 = 4096 characters, so the '>' is the last one the limit allows.
  const std::string tag = "<" + std::string(4094, 'a') + ">";
  const auto pieces = pieces_of(tag, 4096);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], "G:" + tag);
}

}  // namespace
