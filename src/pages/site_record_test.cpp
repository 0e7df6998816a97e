#include "pages/site_record.h"

#include <gtest/gtest.h>

#include <string>

// The record file gives back what was put in it; a file cut anywhere (a run that died
// while writing it), with bytes after its end, with a byte changed, or naming a file or
// folder outside the output folder is no record (the run walks the pages).
TEST(SiteRecordFile, RoundTripsAndRefusesACutOrChangedFile) {
  SiteRecord record;
  record.key = sha256("made of");
  record.folders = {{"", 2049, 131, 1700000000, 5, 1700000000, 4},
                    {"pix", 2049, 1u << 30, 1700000001, 999999999, -1, 0}};
  record.console = std::string(".p00 t00\n\0\xff", 12);
  record.clock_pages = {
      {"index.html", 3, {289550, 1700000002, 7}, {{10, 10, false}, {30, 8, true}}},
      {"sub/about.html", 0, {0, 0, 0}, {}}};
  const std::string text = site_record_text(record);
  const std::optional<SiteRecord> back = parse_site_record(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key, record.key);
  EXPECT_EQ(back->folders, record.folders);
  EXPECT_EQ(back->console, record.console);
  ASSERT_EQ(back->clock_pages.size(), 2u);
  EXPECT_EQ(back->clock_pages[0].order, 3);
  EXPECT_EQ(back->clock_pages[0].stamp, record.clock_pages[0].stamp);
  EXPECT_EQ(back->clock_pages[0].clock.at(1).offset, 30u);
  EXPECT_TRUE(back->clock_pages[0].clock.at(1).time);
  EXPECT_EQ(site_record_text(*back), text);
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_FALSE(parse_site_record(text.substr(0, cut))) << cut;
  EXPECT_FALSE(parse_site_record(text + "x"));
  // A name that leads out of the folder.
  for (const char* name : {"../index.html", "/etc/passwd", "pix/../../x"}) {
    SiteRecord outside = record;
    outside.clock_pages[1].name = name;
    EXPECT_FALSE(parse_site_record(site_record_text(outside))) << name;
    outside = record;
    outside.folders[1].name = name;
    EXPECT_FALSE(parse_site_record(site_record_text(outside))) << name;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    EXPECT_FALSE(parse_site_record(changed)) << at;
  }
}
