// Fuzz target: arbitrary bytes as the index template, written as a whole site over two
// small fixed games (a capture-the-flag game and a deathmatch) into a temporary folder,
// with the test templates for the game and player pages.
//
// Inputs the generator rejects by ending the run on purpose (a tag not closed within 4096
// characters) are skipped, as are inputs with "..": a template names its own pages, and
// the fuzzer must not write outside its folder.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "pages/page_generator.h"
#include "testing/site_fixture.h"
#include "testing/write_site.h"

namespace {

constexpr const char* kLog =
    " 0:00 InitGame: \\sv_hostname\\<b>Host\\g_gametype\\4\\mapname\\q3ctf1\n"
    " 0:01 ClientConnect: 0\n"
    " 0:01 ClientUserinfoChanged: 0 n\\^1A\"my\\t\\1\n"
    " 0:02 ClientConnect: 1\n"
    " 0:02 ClientUserinfoChanged: 1 n\\<script>\\t\\2\\skill\\3\n"
    " 0:10 Kill: 0 1 6: x killed y by MOD_ROCKET\n"
    " 0:20 Kill: 1 1 7: y killed y by MOD_ROCKET_SPLASH\n"
    " 0:30 Item: 0 team_CTF_blueflag\n"
    " 0:40 Item: 0 team_CTF_redflag\n"
    " 0:41 Item: 1 item_quad\n"
    " 1:00 Exit: Timelimit hit.\n"
    " 1:00 red:1  blue:0\n"
    " 1:01 ShutdownGame:\n"
    " 2:00 InitGame: \\g_gametype\\1\\mapname\\q3tourney2\n"
    " 2:01 ClientConnect: 0\n"
    " 2:01 ClientUserinfoChanged: 0 n\\Dan\n"
    " 2:02 ClientConnect: 1\n"
    " 2:02 ClientUserinfoChanged: 1 n\\Waiter\n"
    " 2:10 Kill: 1022 0 19: w killed Dan by MOD_FALLING\n"
    " 3:00 Exit: Fraglimit hit.\n"
    " 3:01 ShutdownGame:\n";

// The fixed games (read, totalled and derived as a run does) and a folder with the
// templates of the game and player pages.
struct Site : testing_support::SiteFixture {
  std::filesystem::path root;

  Site() : SiteFixture(kLog) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-template-XXXXXX");
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "templates");
    const std::filesystem::path fixtures =
        std::filesystem::path(KORVANE_SOURCE_DIR) / "testdata" / "templates" / "minimal";
    for (const char* page : {"sg_game.html", "sp_player.html", "ap_player.html"}) {
      std::filesystem::copy_file(fixtures / page, root / "templates" / page,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
};

// True when every '<' has its '>' within 4096 characters.
bool tags_closed(std::string_view text) {
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const size_t end = text.find('>', pos);
    if (end == std::string_view::npos || end - pos + 1 > 4096) return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Site site;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!tags_closed(text) || text.find("..") != std::string_view::npos) return 0;

  const std::string templates = (site.root / "templates").string();
  const std::string output = (site.root / "out").string();
  std::FILE* index = std::fopen((templates + "/index.html").c_str(), "wb");
  if (!index) return 0;
  std::fwrite(data, 1, size, index);
  std::fclose(index);
  // A template the run cannot use fails with its message; what counts here is that it
  // fails cleanly.
  (void)testing_support::write_site(site.games, *site.totals, "F-((D/2)+(S))", output, templates);
  return 0;
}
