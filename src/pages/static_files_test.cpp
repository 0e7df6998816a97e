#include "pages/static_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output/output_folder.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// Every file and folder under folder (links not followed), relative, sorted.
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A template folder and an output folder beside it.
struct Folders {
  testing_support::TempDir dir;
  fs::path templates = dir.path() / "templates";
  fs::path out = dir.path() / "site";

  Folders() { fs::create_directories(templates); }
  std::string put(const std::string& name, const std::string& text) const {
    fs::create_directories((templates / name).parent_path());
    return dir.write("templates/" + name, text);
  }

  // Copies the static files into the output folder, as a run does, and ends the run with
  // finish(true); the console of both, and whether each succeeded.
  struct Copied {
    bool copied = false;
    bool finished = false;
    std::string console;
  };
  Copied copy() const {
    CaptureStderr();
    OpenedFolder opened = open_output_folder(out.c_str());
    Copied c;
    if (opened.folder) {
      c.copied = copy_static_files(templates.c_str(), *opened.folder);
      c.finished = opened.folder->finish(true);
    }
    c.console = GetCapturedStderr();
    return c;
  }
};

// The hidden files korvane keeps in an output folder, and its temporary files, are never
// copied from a template folder (one that was once used as an output folder): copied over
// the lock of the output, they would let a second run write at once. Other hidden files
// (the admin's .htaccess) are copied as any file.
TEST(StaticFiles, KorvanesOwnFilesInTheTemplatesAreNeverCopied) {
  Folders f;
  f.put("index.html", "<p>a page template</p>");
  f.put("colors.txt", "");
  f.put("style.css", "body {}");
  f.put(".htaccess", "RedirectMatch 404 /\\.\n");
  f.put("pix/1.svg", "<svg/>");
  for (const char* own : {".korvane-lock", ".korvane-files", ".korvane-charts",
                          ".korvane-journal", ".style.css.korvane-tmp-AbC123",
                          "pix/.korvane-lock", "pix/.1.svg.korvane-tmp-x1Y2z3"})
    f.put(own, "from the templates");
  ASSERT_TRUE(f.copy().copied);  // the first run makes the lock
  struct stat lock_before;
  ASSERT_EQ(stat((f.out / kLockName).c_str(), &lock_before), 0);

  const Folders::Copied c = f.copy();
  EXPECT_TRUE(c.copied);
  EXPECT_TRUE(c.finished);
  EXPECT_EQ(c.console, "");
  EXPECT_EQ(tree(f.out), (std::vector<std::string>{".htaccess", ".korvane-files", ".korvane-lock",
                                                   "pix", "pix/1.svg", "style.css"}));
  struct stat lock_after;
  ASSERT_EQ(stat((f.out / kLockName).c_str(), &lock_after), 0);
  EXPECT_EQ(lock_after.st_ino, lock_before.st_ino) << "the lock was replaced";
  EXPECT_EQ(read_file(f.out / kLockName), "");
  EXPECT_EQ(read_file(f.out / kRecordName),
            "korvane files 1\n.htaccess\npix/1.svg\nstyle.css\n");
}

// The template folder is read through its links (a pix folder or a script shared by
// several sites): their files are copied as files of their own.
TEST(StaticFiles, LinksInTheTemplatesAreFollowed) {
  Folders f;
  fs::create_directories(f.dir.path() / "shared" / "digits");
  f.dir.write("shared/digits/1.svg", "<svg>1</svg>");
  f.dir.write("shared/digits/2.svg", "<svg>2</svg>");
  const std::string script = f.dir.write("site.js", "// shared script\n");
  fs::create_symlink(f.dir.path() / "shared" / "digits", f.templates / "pix");
  fs::create_symlink(script, f.templates / "site.js");

  const Folders::Copied c = f.copy();
  EXPECT_TRUE(c.copied);
  EXPECT_TRUE(c.finished);
  EXPECT_EQ(c.console, "");
  EXPECT_EQ(tree(f.out), (std::vector<std::string>{".korvane-files", ".korvane-lock", "pix",
                                                   "pix/1.svg", "pix/2.svg", "site.js"}));
  EXPECT_FALSE(fs::is_symlink(f.out / "pix"));
  EXPECT_EQ(read_file(f.out / "pix" / "2.svg"), "<svg>2</svg>");
  EXPECT_EQ(read_file(f.out / "site.js"), "// shared script\n");
}

// A file or folder of the templates that cannot be read is named with the system's reason;
// the copies an earlier run made of it stay in the site, still recorded, and the run is not
// complete. A link that leads back to a folder above it would be read for ever: it is one
// of them.
TEST(StaticFiles, WhatCannotBeReadIsReportedAndKeepsItsOldCopies) {
  Folders f;
  f.put("style.css", "body {}");
  f.put("pix/1.svg", "<svg>1</svg>");
  f.put("pix/more/2.svg", "<svg>2</svg>");
  f.put("site.js", "// script\n");
  ASSERT_TRUE(f.copy().finished);
  const auto before = tree(f.out);

  struct Case {
    const char* what;
    std::string name;       // what is broken, relative to the templates
    const char* reason;
    void (*break_it)(const Folders&, const fs::path&);
  };
  const Case cases[] = {
      {"a file that is a link to nothing", "style.css", "No such file or directory",
       [](const Folders&, const fs::path& at) {
         fs::remove(at);
         fs::create_symlink("gone.css", at);
       }},
      {"a folder that is a link to nothing", "pix/more", "No such file or directory",
       [](const Folders&, const fs::path& at) {
         fs::remove_all(at);
         fs::create_symlink("gone", at);
       }},
      {"a link back to a folder above it", "pix/up", "Too many levels of symbolic links",
       [](const Folders& folders, const fs::path& at) {
         fs::create_symlink(folders.templates, at);
       }},
  };
  for (const Case& c : cases) {
    Folders g;
    fs::copy(f.templates, g.templates, fs::copy_options::recursive);
    fs::copy(f.out, g.out, fs::copy_options::recursive);
    c.break_it(g, g.templates / c.name);
    const Folders::Copied copied = g.copy();
    EXPECT_TRUE(copied.copied) << c.what;
    EXPECT_FALSE(copied.finished) << c.what;
    EXPECT_EQ(copied.console,
              "failed to copy '" + (g.templates / c.name).string() + "': " + c.reason + "\n")
        << c.what;
    EXPECT_EQ(tree(g.out), before) << c.what;
    EXPECT_EQ(read_file(g.out / kRecordName),
              "korvane files 1\npix/1.svg\npix/more/2.svg\nsite.js\nstyle.css\n")
        << c.what;
  }
}

}  // namespace
