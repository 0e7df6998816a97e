// Runs the built korvane over output folders the way a server meets them: a disk that
// fills up, a web server reading pages while a run writes them, two cron jobs at once,
// links inside the output folder, and an output folder given as the template folder.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "charts/chart_cache.h"
#include "output/output_folder.h"
#include "store/history_store.h"
#include "testing/command.h"
#include "testing/file_limit.h"
#include "testing/folder_files.h"
#include "testing/sample_logs.h"
#include "testing/site_links.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::generated_log;

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::stamps_of;

const std::string kTemplates = KORVANE_SOURCE_DIR "/testdata/templates/minimal";

// The korvane command writing the site of log into out with templates, its console to
// the file console (or thrown away). These runs go without the history store (-l), so
// that each site is the site of its log alone: how the store meets a full disk, a second
// run and links is tested with the store (src/run/history_test.cpp).
std::string korvane_command(const fs::path& out, const fs::path& log,
                            const std::string& console = "/dev/null",
                            const std::string& templates = kTemplates) {
  return std::string(KORVANE_BINARY) + " -l -t '" + templates + "' -o '" + out.string() + "' '" +
         log.string() + "' 2>'" + console + "' >/dev/null";
}

// The written site without the chart cache, which holds the times its charts were written.
std::map<std::string, std::string> site_of(const fs::path& folder) {
  auto files = testing_support::files_of(folder);
  files.erase(kChartCacheName);
  files.erase(kStoreName);  // holds the times of its runs
  return files;
}

// Two logs of the same server, the second grown by six games: every page of the first
// site is written again, most of them longer.
struct TwoLogs {
  testing_support::TempDir dir;
  fs::path small = dir.write("small.log", generated_log("--seed 3 --games 6 --players 4-8"));
  fs::path grown = dir.write("grown.log", generated_log("--seed 3 --games 12 --players 4-8"));

  // The site of log written into a fresh folder of its own.
  std::map<std::string, std::string> fresh_site(const fs::path& log, const std::string& name) {
    const fs::path out = dir.path() / name;
    EXPECT_EQ(run_command(korvane_command(out, log)).status, 0) << name;
    return site_of(out);
  }
};

// Whether each file of site is the file of before or of after, whole, and the site holds
// no file of neither (a temporary file left behind, a page cut short).
testing::AssertionResult old_or_new(const std::map<std::string, std::string>& site,
                                    const std::map<std::string, std::string>& before,
                                    const std::map<std::string, std::string>& after) {
  for (const auto& [name, bytes] : site) {
    if (name == kLockName) continue;
    const auto old_file = before.find(name);
    const auto new_file = after.find(name);
    const bool is_old = old_file != before.end() && old_file->second == bytes;
    const bool is_new = new_file != after.end() && new_file->second == bytes;
    if (!is_old && !is_new) {
      return testing::AssertionFailure()
             << name << " is neither the old file nor the new one (" << bytes.size() << " bytes)";
    }
  }
  for (const auto& [name, bytes] : before) {
    if (!site.count(name)) return testing::AssertionFailure() << name << " was lost";
  }
  return testing::AssertionSuccess();
}

// A file system of its own, small enough to fill: a tmpfs mounted for the test (root
// only; absent otherwise).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at, const std::string& size = "2m") : at_(at) {
    fs::create_directories(at);
    mounted_ =
        geteuid() == 0 && mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

  // Fills what room is left with one file; it goes with free().
  void fill() {
    std::FILE* f = std::fopen((at_ / "filler").c_str(), "wb");
    const std::string block(4096, 'f');
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
           std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
  }
  // Fills it, then leaves room bytes free.
  void fill_leaving(uintmax_t room) {
    fill();
    const fs::path filler = at_ / "filler";
    fs::resize_file(filler, fs::file_size(filler) > room ? fs::file_size(filler) - room : 0);
  }
  void free() { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// A disk that is full (a file-size limit, or a small file system filled up): the run
// stops with the system's reason and status 1 (255 when the chart library met it first),
// every file of the site is the old one or the new one, whole, and the next run with room
// writes the site a fresh run writes.
TEST(SafeWrites, AFullDiskKeepsTheOldSiteAndTheNextRunMendsIt) {
  TwoLogs logs;
  const auto small_site = logs.fresh_site(logs.small, "small-fresh");
  const auto grown_site = logs.fresh_site(logs.grown, "grown-fresh");
  ASSERT_NE(small_site.at("index.html"), grown_site.at("index.html"));

  struct Case {
    const char* what;
    const char* reason;
  };
  const Case cases[] = {
      {"file-size limit", "File too large"},
      {"full file system", "No space left on device"},
  };
  for (const Case& c : cases) {
    const fs::path disk = logs.dir.path() / (std::string("disk-") + c.what);
    const bool limited = c.reason == std::string("File too large");
    std::optional<SmallDisk> small_disk;
    if (!limited) small_disk.emplace(disk);
    if (!limited && !small_disk->mounted()) {
      std::printf("skipped: %s (no tmpfs can be mounted here)\n", c.what);
      continue;
    }
    fs::create_directories(disk);
    const fs::path out = disk / "site";
    const std::string console = (logs.dir.path() / "console.txt").string();
    ASSERT_EQ(run_command(korvane_command(out, logs.small)).status, 0) << c.what;
    ASSERT_TRUE(site_of(out) == small_site) << c.what;

    int status;
    if (limited) {
      status =
          testing_support::run_with_file_limit(korvane_command(out, logs.grown, console), 20000);
    } else {
      small_disk->fill();
      status = run_command(korvane_command(out, logs.grown, console)).status;
      small_disk->free();
    }
    const std::string text = read_file(console);
    EXPECT_TRUE(status == 1 || status == 255) << c.what << ": status " << status << "\n" << text;
    const size_t failed = text.find("failed to write '" + out.string() + "/");
    ASSERT_NE(failed, std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find(std::string("': ") + c.reason + "\n", failed), std::string::npos)
        << c.what << "\n"
        << text;
    EXPECT_TRUE(old_or_new(site_of(out), small_site, grown_site)) << c.what;
    EXPECT_FALSE(site_of(out) == grown_site) << c.what << ": the run did not get through";

    // The files the failed run left that the small site has no place for go with the next
    // run that gets through, though the failed run could not record them.
    EXPECT_EQ(run_command(korvane_command(out, logs.small)).status, 0) << c.what;
    EXPECT_TRUE(site_of(out) == small_site) << c.what << ": files of the failed run stayed";
    EXPECT_EQ(run_command(korvane_command(out, logs.grown)).status, 0) << c.what;
    EXPECT_TRUE(site_of(out) == grown_site) << c.what << ": the run with room mends the site";
  }
}

// After a run that a full disk stopped, every link of every page leads to a file: what is
// linked (charts, player pages) is put in place before what links to it (game pages, the
// pages of players over all games, the index last), and a run that stops while it writes
// leaves the old pages. The default templates, whose pages link every way, on a disk with
// the old site and a little room, less each time.
TEST(SafeWrites, AFullDiskLeavesEveryLinkLeadingToAPage) {
  testing_support::TempDir dir;
  const std::string templates = KORVANE_SOURCE_DIR "/Templates/framed";
  const fs::path before_log = dir.write("b.log", generated_log("--seed 3 --games 6 --players 4-8"));
  const fs::path after_log = dir.write("a.log", generated_log("--seed 4 --games 14 --players 4-8"));
  const fs::path fresh = dir.path() / "fresh";
  ASSERT_EQ(run_command(korvane_command(fresh, after_log, "/dev/null", templates)).status, 0);
  ASSERT_TRUE(testing_support::broken_links(fresh).empty());

  for (const uintmax_t room : {768u << 10, 256u << 10, 64u << 10}) {
    const std::string what = std::to_string(room >> 10) + " KiB free";
    SmallDisk disk(dir.path() / "disk", "8m");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const fs::path out = dir.path() / "disk" / "site";
    ASSERT_EQ(run_command(korvane_command(out, before_log, "/dev/null", templates)).status, 0);
    disk.fill_leaving(room);
    const std::string console = (dir.path() / "console.txt").string();
    const int status = run_command(korvane_command(out, after_log, console, templates)).status;
    disk.free();
    EXPECT_EQ(status, 1) << what << "\n" << read_file(console);
    const std::vector<std::string> broken = testing_support::broken_links(out);
    EXPECT_TRUE(broken.empty()) << what << ": " << broken.size() << " links lead nowhere, e.g. "
                                << (broken.empty() ? "" : broken[0]);
  }
}

// Standard error closed under a run (korvane ... 2>&1 | head) does not end it: its
// messages go nowhere, and the site is written.
TEST(SafeWrites, AClosedConsoleDoesNotEndTheRun) {
  TwoLogs logs;
  const auto grown_site = logs.fresh_site(logs.grown, "grown-fresh");
  const fs::path out = logs.dir.path() / "site";
  // The reader is gone before the run prints its first line.
  const CommandResult result =
      run_command("bash -c \"" + std::string(KORVANE_BINARY) + " -l -t '" + kTemplates + "' -o '" +
                  out.string() + "' '" + logs.grown.string() +
                  "' 2>&1 >/dev/null | true; echo \\${PIPESTATUS[0]}\"");
  EXPECT_EQ(result.output, "0\n");
  EXPECT_TRUE(site_of(out) == grown_site);
}

// What a run writes is recorded before it is put in place, so the files of a run that was
// killed while it wrote (by the admin, a reboot, the OOM killer) go with the next run that
// gets through, as those of a run that failed do.
TEST(SafeWrites, TheFilesOfAKilledRunGoWithTheNextRun) {
  TwoLogs logs;
  const auto small_site = logs.fresh_site(logs.small, "small-fresh");
  const fs::path out = logs.dir.path() / "site";
  ASSERT_EQ(run_command(korvane_command(out, logs.small)).status, 0);

  // The grown log's run is killed as soon as a file of its own is in place.
  const std::string command = korvane_command(out, logs.grown);
  const pid_t run = fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool killed = false;
  int raw = 0;
  while (!killed && waitpid(run, &raw, WNOHANG) == 0) {
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      if (name[0] != '.' && !small_site.count(name)) {
        killed = kill(run, SIGKILL) == 0;
        break;
      }
    }
  }
  if (killed) waitpid(run, &raw, 0);
  ASSERT_TRUE(killed && WIFSIGNALED(raw)) << "the run ended before it could be killed";
  ASSERT_FALSE(site_of(out) == small_site);

  const std::string console = (logs.dir.path() / "console.txt").string();
  EXPECT_EQ(run_command(korvane_command(out, logs.small, console)).status, 0);
  EXPECT_TRUE(site_of(out) == small_site) << read_file(console);
  EXPECT_NE(read_file(console).find(" files no longer in the site\n"), std::string::npos)
      << read_file(console);
}

// A file-size limit set by the shell (`ulimit -f` in a crontab) fails the write that
// passes it: the run says so and ends with status 1 (255 when the chart library met it
// first), instead of being killed by the limit's signal.
TEST(SafeWrites, AFileSizeLimitIsReportedNotFatal) {
  TwoLogs logs;
  const fs::path out = logs.dir.path() / "site";
  const std::string console = (logs.dir.path() / "console.txt").string();
  // The shell sets the limit on itself (in 512-byte blocks) and runs korvane under it.
  const CommandResult result =
      run_command("ulimit -f 8 && " + korvane_command(out, logs.grown, console));
  const std::string text = read_file(console);
  EXPECT_TRUE(result.status == 1 || result.status == 255) << result.status << "\n" << text;
  EXPECT_NE(text.find("failed to write '" + out.string() + "/"), std::string::npos) << text;
  EXPECT_NE(text.find("': File too large\n"), std::string::npos) << text;
}

// A run over the site of the same log finds every file holding its bytes already and
// touches none of them: no file written, renamed or given a new time. (The chart cache,
// the run's own record, is taken off the disk while a run goes on and written anew.)
TEST(SafeWrites, ARunOverAnUnchangedSiteTouchesNothing) {
  TwoLogs logs;
  const fs::path out = logs.dir.path() / "site";
  ASSERT_EQ(run_command(korvane_command(out, logs.grown)).status, 0);
  auto before = stamps_of(out);
  ASSERT_EQ(run_command(korvane_command(out, logs.grown)).status, 0);
  auto after = stamps_of(out);
  EXPECT_EQ(before.erase(kChartCacheName), 1u);
  EXPECT_EQ(after.erase(kChartCacheName), 1u);
  EXPECT_TRUE(after == before);
}

// What no longer belongs is removed: after a run over a smaller log, the folder holds the
// site of that log alone, and the files korvane never wrote (the admin's) stay. A run that
// does not get through removes nothing; the next one that does cleans up.
TEST(SafeWrites, TheFilesOfAnEarlierSiteThatNoLongerBelongAreRemoved) {
  TwoLogs logs;
  auto small_site = logs.fresh_site(logs.small, "small-fresh");
  const fs::path out = logs.dir.path() / "site";
  ASSERT_EQ(run_command(korvane_command(out, logs.grown)).status, 0);
  const auto grown = site_of(out);
  logs.dir.write("site/robots.txt", "User-agent: *\n");
  logs.dir.write("site/.htaccess", "RedirectMatch 404 /\\.\n");

  // Stopped by a full disk: nothing is removed.
  EXPECT_EQ(testing_support::run_with_file_limit(korvane_command(out, logs.small), 4000), 1);
  for (const auto& [name, bytes] : grown)
    EXPECT_TRUE(fs::exists(out / name)) << name << " was removed by a run that failed";

  const std::string console = (logs.dir.path() / "console.txt").string();
  EXPECT_EQ(run_command(korvane_command(out, logs.small, console)).status, 0);
  small_site["robots.txt"] = "User-agent: *\n";
  small_site[".htaccess"] = "RedirectMatch 404 /\\.\n";
  EXPECT_TRUE(site_of(out) == small_site);
  size_t removed = 0;
  for (const auto& [name, bytes] : grown)
    removed += !small_site.count(name);
  const std::string text = read_file(console);
  EXPECT_NE(text.find("  removed " + std::to_string(removed) + " files no longer in the site\n"),
            std::string::npos)
      << text;
}

// A reader of the folder during runs (a web server) gets the old page or the new one,
// whole, never a mix, whether the page grows or shrinks.
TEST(SafeWrites, AReaderGetsTheOldPageOrTheNewOneNeverAMix) {
  TwoLogs logs;
  const auto small_site = logs.fresh_site(logs.small, "small-fresh");
  const auto grown_site = logs.fresh_site(logs.grown, "grown-fresh");
  const std::vector<std::string> pages = {"index.html", "game_001.html", "game_005.html"};
  const fs::path out = logs.dir.path() / "site";
  ASSERT_EQ(run_command(korvane_command(out, logs.small)).status, 0);

  std::atomic<bool> writing{true};
  std::atomic<long> reads{0};
  std::vector<std::string> mixed;
  std::thread reader([&] {
    while (writing) {
      for (const std::string& page : pages) {
        const std::string bytes = read_file(out / page);
        ++reads;
        if (bytes != small_site.at(page) && bytes != grown_site.at(page) && mixed.size() < 5)
          mixed.push_back(page + ": " + std::to_string(bytes.size()) + " bytes");
      }
    }
  });
  for (int round = 0; round < 6; ++round) {
    EXPECT_EQ(run_command(korvane_command(out, round % 2 == 0 ? logs.grown : logs.small)).status,
              0);
  }
  writing = false;
  reader.join();
  EXPECT_TRUE(mixed.empty()) << mixed.size() << " torn reads of " << reads << ", e.g. "
                             << (mixed.empty() ? "" : mixed[0]);
  EXPECT_GT(reads, 0);
  const auto site = site_of(out);
  for (const auto& [name, bytes] : small_site)
    EXPECT_TRUE(site.count(name) && site.at(name) == bytes) << name << " after the last run";
}

// One run per output folder: while a run holds it, another ends at once with status 75
// (cron's "try again later") and touches nothing; at once means before it reads its log,
// which may take a while (nothing but the one line is printed).
TEST(SafeWrites, ASecondRunOnTheSameFolderEndsAtOnceTouchingNothing) {
  TwoLogs logs;
  const fs::path out = logs.dir.path() / "site";
  ASSERT_EQ(run_command(korvane_command(out, logs.small)).status, 0);
  const auto before = stamps_of(out);
  OpenedFolder held = open_output_folder(out.c_str());  // a run in progress
  ASSERT_EQ(held.how, FolderOpening::opened);
  const std::string console = (logs.dir.path() / "console.txt").string();
  EXPECT_EQ(run_command(korvane_command(out, logs.grown, console)).status, 75);
  const std::string text = read_file(console);
  const std::string busy = "another korvane run is writing '" + out.string() + "'\n";
  EXPECT_EQ(text, busy);
  EXPECT_EQ(stamps_of(out), before);
  held.folder.reset();  // the run ends
  EXPECT_EQ(run_command(korvane_command(out, logs.grown)).status, 0);
}

// Links inside the output folder are never written through: a page in place of a link
// replaces the link, and a subfolder that is a link is reported and skipped, which leaves
// the site incomplete (status 1). The output folder itself may be a link.
TEST(SafeWrites, LinksInsideTheFolderAreNeverWrittenThrough) {
  testing_support::TempDir dir;
  const fs::path templates = dir.path() / "templates";
  fs::copy(kTemplates, templates);
  fs::create_directories(templates / "pix");
  dir.write("templates/pix/1.svg", "<svg/>");
  const fs::path log = dir.write("games.log", generated_log("--seed 3 --games 2"));
  const fs::path real = dir.path() / "real", outside = dir.path() / "outside";
  fs::create_directories(real);
  fs::create_directories(outside);
  const std::string victim = dir.write("victim", "not to be written");
  fs::create_symlink(victim, real / "index.html");
  fs::create_symlink(outside, real / "pix");
  fs::create_symlink(real, dir.path() / "site");
  const fs::path out = dir.path() / "site";
  const std::string console = (dir.path() / "console.txt").string();

  EXPECT_EQ(run_command(korvane_command(out, log, console, templates.string())).status, 1);
  const std::string text = read_file(console);
  EXPECT_NE(text.find("skipped '" + out.string() + "/pix': a symbolic link in place of a folder\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(read_file(victim), "not to be written");
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::is_symlink(real / "index.html"));
  EXPECT_NE(read_file(real / "index.html").find("<h1>All games</h1>"), std::string::npos);
}

// The output folder may not be the template folder or lie inside it: a command-line error
// (status 2) before anything is written, the templates untouched.
TEST(SafeWrites, TheTemplatesAreNeverTheOutput) {
  testing_support::TempDir dir;
  const fs::path templates = dir.path() / "templates";
  fs::copy(kTemplates, templates);
  const fs::path log = dir.write("games.log", generated_log("--seed 3 --games 2"));
  const auto before = stamps_of(templates);
  struct Case {
    fs::path out;
    std::string console;
  };
  const Case cases[] = {
      {templates, "output folder '" + templates.string() + "' is the template folder\n"},
      {templates / "site", "output folder '" + (templates / "site").string() +
                               "' lies inside the template folder '" + templates.string() + "'\n"},
  };
  for (const Case& c : cases) {
    const std::string console = (dir.path() / "console.txt").string();
    EXPECT_EQ(run_command(korvane_command(c.out, log, console, templates.string())).status, 2)
        << c.out;
    EXPECT_EQ(read_file(console), c.console);
    EXPECT_EQ(stamps_of(templates), before) << c.out;
  }
}

// A file or folder of the template folder that cannot be read (a style sheet or a pix
// folder the admin's editor left unreadable) is named, the copies the last run made of it
// stay in the site, not removed as no longer belonging, and the run ends with a failure;
// once it can be read again, the next run copies it.
TEST(SafeWrites, AStaticFileOrFolderThatCannotBeReadKeepsItsOldCopies) {
  struct Case {
    const char* what;
    const char* unreadable;  // relative to the templates
  };
  const Case cases[] = {{"a file", "style.css"}, {"a folder", "pix"}};
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const fs::path templates = dir.path() / "templates";
    fs::copy(kTemplates, templates, fs::copy_options::recursive);
    fs::create_directories(templates / "pix");
    dir.write("templates/style.css", "body { color: black }\n");
    dir.write("templates/pix/1.svg", "<svg>1</svg>");
    dir.write("templates/pix/2.svg", "<svg>2</svg>");
    const fs::path log = dir.write("games.log", generated_log("--seed 5 --games 2 --players 2-4"));
    const fs::path out = dir.path() / "site";
    const std::string console = (dir.path() / "console.txt").string();
    const auto run = [&](const char* user) {
      return run_command(user + korvane_command(out, log, console, templates.string())).status;
    };
    ASSERT_EQ(run(""), 0) << c.what;
    const auto site = site_of(out);

    dir.write("templates/style.css", "body { color: navy }\n");
    dir.write("templates/pix/2.svg", "<svg>two</svg>");
    const std::string unreadable = (templates / c.unreadable).string();
    chmod(unreadable.c_str(), 0);
    // Root reads any file: the run is then an ordinary user's, who may write the folders.
    const char* user = "";
    if (geteuid() == 0) {
      user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
      ASSERT_EQ(run_command("chmod -R a+rwX '" + out.string() + "' && chmod a+rwx '" +
                            dir.path().string() + "'")
                    .status,
                0);
    }
    EXPECT_EQ(run(user), 1) << c.what;
    const std::string text = read_file(console);
    EXPECT_NE(text.find("failed to copy '" + unreadable + "': Permission denied\n"),
              std::string::npos)
        << c.what << "\n"
        << text;
    EXPECT_EQ(text.find("removed"), std::string::npos) << c.what << "\n" << text;
    // The unreadable one keeps its old copies; the other is copied anew.
    const bool folder = std::string(c.unreadable) == "pix";
    EXPECT_EQ(read_file(out / "style.css"),
              folder ? "body { color: navy }\n" : site.at("style.css"))
        << c.what;
    EXPECT_EQ(read_file(out / "pix" / "1.svg"), site.at("pix/1.svg")) << c.what;
    EXPECT_EQ(read_file(out / "pix" / "2.svg"), folder ? site.at("pix/2.svg") : "<svg>two</svg>")
        << c.what;
    EXPECT_EQ(site_of(out).at(kRecordName), site.at(kRecordName)) << c.what;

    chmod(unreadable.c_str(), 0755);
    EXPECT_EQ(run(""), 0) << c.what;
    EXPECT_EQ(read_file(out / "style.css"), "body { color: navy }\n") << c.what;
    EXPECT_EQ(read_file(out / "pix" / "2.svg"), "<svg>two</svg>") << c.what;
  }
}

// A subfolder of the templates may be a link (a pix folder shared by several sites): it
// is read through the link, so a fresh site has its files, and a site that had them keeps
// them.
TEST(SafeWrites, ALinkedTemplateSubfolderIsCopied) {
  testing_support::TempDir dir;
  const fs::path templates = dir.path() / "templates";
  fs::copy(kTemplates, templates, fs::copy_options::recursive);
  fs::create_directories(dir.path() / "shared-pix");
  dir.write("shared-pix/1.svg", "<svg>1</svg>");
  const fs::path log = dir.write("games.log", generated_log("--seed 5 --games 2 --players 2-4"));
  const fs::path out = dir.path() / "site";
  fs::create_directories(templates / "pix");
  dir.write("templates/pix/1.svg", "<svg>1</svg>");
  ASSERT_EQ(run_command(korvane_command(out, log, "/dev/null", templates.string())).status, 0);

  fs::remove_all(templates / "pix");
  fs::create_symlink(dir.path() / "shared-pix", templates / "pix");
  const std::string console = (dir.path() / "console.txt").string();
  EXPECT_EQ(run_command(korvane_command(out, log, console, templates.string())).status, 0);
  EXPECT_EQ(read_file(console).find("removed"), std::string::npos) << read_file(console);
  EXPECT_EQ(read_file(out / "pix" / "1.svg"), "<svg>1</svg>");

  const fs::path fresh = dir.path() / "fresh";
  EXPECT_EQ(run_command(korvane_command(fresh, log, "/dev/null", templates.string())).status, 0);
  EXPECT_EQ(read_file(fresh / "pix" / "1.svg"), "<svg>1</svg>");
  EXPECT_FALSE(fs::is_symlink(fresh / "pix"));
}

}  // namespace
