#include "pages/tag_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pages/tag_dispatch.h"

namespace {

// Every tag text ('<' to the next '>') of the files under the folders, and of the fuzz
// dictionary's lines, which hold tag words in quotes.
std::vector<std::string> tag_texts() {
  const std::string source = KORVANE_SOURCE_DIR;
  std::vector<std::string> texts;
  for (const char* folder :
       {"/Templates", "/testdata/templates", "/testdata/fuzz/template", "/testdata/e2e"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source + folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1))
        texts.push_back(text.substr(open, text.find('>', open) - open + 1));
    }
  }
  std::ifstream dict(source + "/testdata/fuzz/template.dict");
  for (std::string line; std::getline(dict, line);)
    texts.push_back(line);
  return texts;
}

// Texts that put the names where a shortcut could go wrong.
const char* const kEdgeTexts[] = {
    "",
    "KRV_",
    "<KRV_SP_WEAPONS>",  // a name followed by more name characters
    "<KRV_SP_WEAPO>",    // a name cut short
    "<KKRV_SG_STATS>",   // the prefix after a letter of its own
    "<xKRV_SG_RANKS KRV_SG_KILLTABLE>",
    "<KRV_ KRV_ KRV_ KRV_ KRV_SG_STATS>",  // the name after more places than are kept
    "<KRV_A KRV_B KRV_C KRV_D KRV_E KRV_AG_ITEMS KRV_SP_ITEMS>",
    "<a href=\"<KRV_SP_GAMEHREF>\">",
    "<krv_sg_stats KRV_sg_STATS>",  // case matters
    "<KRV_IF SG_CTF><KRV_ENDIF>",
    "KRV_TIMELINEKRV_CTFTIMELINE",
};

TEST(TagNames, EveryNameOfTheTablesStartsWithThePrefix) {
  for (std::string_view name : dispatch_tag_names())
    EXPECT_TRUE(name.starts_with(TagNames::kPrefix)) << name;
}

// The dispatcher's choice of rows rests on holds() answering as a search of the whole text:
// checked for every name over every tag of the shipped and test templates, the fuzz seeds
// and dictionary, and the edge texts.
TEST(TagNames, HoldsAnswersAsASearchOfTheWholeText) {
  std::vector<std::string> texts = tag_texts();
  ASSERT_GT(texts.size(), 100u);
  texts.insert(texts.end(), std::begin(kEdgeTexts), std::end(kEdgeTexts));
  const std::vector<std::string_view> names = dispatch_tag_names();
  for (const std::string& text : texts) {
    const TagNames held(text);
    for (std::string_view name : names)
      EXPECT_EQ(held.holds(name), text.find(name) != std::string::npos)
          << "name " << name << " in " << text;
  }
}

}  // namespace
