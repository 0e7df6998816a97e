// korvane --help, the manual page korvane.1 and the README's options say the same: every
// option of the help is in the other two, with the same defaults and the same folders
// where maps.txt and the default templates are looked for, and the manual page reads
// without warnings.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "run/options.h"
#include "testing/command.h"
#include "testing/mem_output.h"
#include "testing/temp_dir.h"

namespace {

const std::string kSourceFolder = KORVANE_SOURCE_DIR;

std::string help_text() {
  testing_support::MemOutput out;
  print_usage("korvane", out.file());
  return out.text();
}

TEST(HelpAndDocs, EveryOptionOfTheHelpIsInTheReadmeAndTheManualPage) {
  const std::string help = help_text();
  const std::string readme = testing_support::read_file(kSourceFolder + "/README.md");
  const std::string manual = testing_support::read_file(kSourceFolder + "/korvane.1");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());

  // Option lines of the help: "  -c FORMULA     ..." or "  -h, --help     ...".
  const std::regex option_line("^  (-[a-z])(, (--[a-z]+))?( ([A-Z]+))? ");
  std::istringstream lines(help);
  std::string line;
  int options = 0;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, option_line)) continue;
    ++options;
    const std::string letter = m[1], long_name = m[3], value = m[5];
    std::string row = "| `" + letter + (value.empty() ? "" : " " + value) + "`";
    if (!long_name.empty()) row += ", `" + long_name + "`";
    EXPECT_NE(readme.find(row + " |"), std::string::npos) << "README lacks the row " << row;
    // The manual page's item of the option, a minus written as "\-": ".B \-a",
    // ".BI \-c " FORMULA"", ".BR \-h ", " \-\-help".
    const std::string minus = "\\-" + letter.substr(1);
    std::string item = ".B " + minus;
    if (!value.empty()) item = ".BI " + minus + " \" " + value + "\"";
    if (!long_name.empty()) item = ".BR " + minus + " \", \" \\-\\-" + long_name.substr(2);
    EXPECT_NE(manual.find("\n" + item + "\n"), std::string::npos) << "korvane.1 lacks " << item;
  }
  EXPECT_EQ(options, 13);

  for (const char* text :
       {"default 1024", "Html_log", "Templates/framed", "F-((D/2)+(S))", "games.log.1 games.log",
        "255", "/usr/share/korvane", "PREFIX/share/korvane", "history store", "STORE.old"}) {
    EXPECT_NE(help.find(text), std::string::npos) << "help: " << text;
    EXPECT_NE(readme.find(text), std::string::npos) << "README: " << text;
    EXPECT_NE(manual.find(text), std::string::npos) << "korvane.1: " << text;
  }
}

TEST(HelpAndDocs, TheManualPageReadsWithoutWarnings) {
  if (testing_support::run_command("command -v groff").status != 0) GTEST_SKIP() << "no groff here";
  const testing_support::CommandResult r =
      testing_support::run_command("groff -man -Tutf8 -ww -z " + kSourceFolder + "/korvane.1 2>&1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

}  // namespace
