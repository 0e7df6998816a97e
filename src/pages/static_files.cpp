#include "pages/static_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/output_file.h"
#include "tools/record_fields.h"

namespace {

// Page templates and the colour file are read by the generator, not published.
bool is_template_file(std::string_view name) {
  return name.ends_with(".html") || name == "colors.txt";
}

// korvane's own files of an output folder (its lock and records, its temporary files): a
// template folder that once was an output folder holds them, and a copy over the output's
// own would break its lock.
bool is_own_file(std::string_view name) {
  return name.starts_with(kOwnFilePrefix) || is_temporary_name(name);
}

void warn_not_copied(const std::string& from, int why) {
  std::fprintf(stderr, "failed to copy '%s': %s\n", from.c_str(), std::strerror(why));
}

// A folder of the templates by its identity, to find a link that leads back to a folder
// it lies in (which would be read for ever).
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

// What a walk over a template folder does with what it finds.
struct FolderVisit {
  // A regular file from (relative to the top: relative); top_template tells a page
  // template or the colour file at the top. False stops the walk.
  std::function<bool(const std::string& from, const std::string& relative, bool top_template)> file;
  // What cannot be read, with the system's reason.
  std::function<void(const std::string& from, const std::string& relative, int why)> failed;
};

// Walks the folder from (relative to the top: relative, "" at the top) and its subfolders,
// the names of each in sorted order (the same on every run, whatever order the file system
// lists them in), through links; a link that leads back to a folder it lies in fails with
// ELOOP. open_folders holds the folders from the top down to from's parent. False when
// visit.file stopped it.
bool walk_folder(const std::string& from, const std::string& relative, FolderId id,
                 std::vector<FolderId>& open_folders, const FolderVisit& visit) {
  DIR* dir = opendir(from.c_str());
  if (!dir) {
    // No template folder at all: opening its first page says so.
    if (!relative.empty() || errno != ENOENT) visit.failed(from, relative, errno);
    return true;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !is_own_file(name)) names.emplace_back(name);
    errno = 0;
  }
  const int listing_failed = errno;
  closedir(dir);
  if (listing_failed != 0) visit.failed(from, relative, listing_failed);
  std::sort(names.begin(), names.end());

  open_folders.push_back(id);
  for (const std::string& name : names) {
    const std::string path = from + "/" + name;
    const std::string inside = relative.empty() ? name : relative + "/" + name;
    // The templates are read through their links (only the output is never written
    // through one).
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      visit.failed(path, inside, errno);
    } else if (S_ISDIR(info.st_mode)) {
      const FolderId inner{info.st_dev, info.st_ino};
      if (std::find(open_folders.begin(), open_folders.end(), inner) != open_folders.end()) {
        visit.failed(path, inside, ELOOP);
      } else if (!walk_folder(path, inside, inner, open_folders, visit)) {
        return false;
      }
    } else if (S_ISREG(info.st_mode)) {
      if (!visit.file(path, inside, relative.empty() && is_template_file(name))) return false;
    }
    // Anything else (a pipe, a device) is no file of a site.
  }
  open_folders.pop_back();
  return true;
}

// Walks template_dir from its top.
bool walk_template_folder(const char* template_dir, const FolderVisit& visit) {
  struct stat info;
  const FolderId top =
      stat(template_dir, &info) == 0 ? FolderId{info.st_dev, info.st_ino} : FolderId{0, 0};
  std::vector<FolderId> open_folders;
  return walk_folder(template_dir, "", top, open_folders, visit);
}

// The regular file from of the templates, open for reading (without waiting on a pipe put
// in the file's place since it was looked at); -1 when it cannot be, errno saying why
// (EINVAL: no regular file).
int open_template_file(const std::string& from) {
  const int fd = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  close(fd);
  errno = EINVAL;
  return -1;
}

// Reads the open file fd to its end, each piece to piece, and closes it; 0, or the
// system's reason why a read failed.
int read_pieces(int fd, const std::function<void(std::string_view)>& piece) {
  char buffer[1 << 16];
  int failed = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = errno;
    if (got <= 0) break;
    piece(std::string_view(buffer, static_cast<size_t>(got)));
  }
  close(fd);
  return failed;
}

class StaticCopy {
 public:
  explicit StaticCopy(OutputFolder& output) : output_(output) {}

  // Copies the regular file from; false when the copy could not be written.
  bool copy_file(const std::string& from, const std::string& relative);
  // What could not be read: named with the reason; the copies an earlier run made of it
  // stay.
  void not_read(const std::string& from, const std::string& relative, int why) {
    warn_not_copied(from, why);
    output_.miss(relative);
  }

 private:
  OutputFolder& output_;
};

bool StaticCopy::copy_file(const std::string& from, const std::string& relative) {
  const int fd = open_template_file(from);
  if (fd < 0) {
    not_read(from, relative, errno);
    return true;
  }
  OutputFile out = output_.begin(relative);
  if (!out) {
    close(fd);
    if (out.skipped()) return true;
    std::fputs(out.failure(), stderr);
    return false;
  }
  const int failed = read_pieces(fd, [&out](std::string_view piece) {
    std::fwrite(piece.data(), 1, piece.size(), out.stream());
  });
  if (failed != 0) {
    out.discard();  // the old copy stays
    not_read(from, relative, failed);
    return true;
  }
  if (out.commit()) return true;
  std::fputs(out.failure(), stderr);
  return false;
}

}  // namespace

bool copy_static_files(const char* template_dir, OutputFolder& output) {
  StaticCopy copy(output);
  return walk_template_folder(
      template_dir,
      {[&copy](const std::string& from, const std::string& relative, bool top_template) {
         return top_template || copy.copy_file(from, relative);
       },
       [&copy](const std::string& from, const std::string& relative, int why) {
         copy.not_read(from, relative, why);
       }});
}

std::optional<Sha256Digest> template_folder_digest(const char* template_dir) {
  Sha256 digest;
  bool whole = true;
  const bool walked = walk_template_folder(
      template_dir, {[&](const std::string& from, const std::string& relative, bool) {
                       const int fd = open_template_file(from);
                       if (fd < 0) return whole = false;
                       std::string head;
                       put_field_text(head, relative);
                       digest.add(head);
                       uint64_t size = 0;
                       whole = read_pieces(fd, [&](std::string_view piece) {
                                 digest.add(piece);
                                 size += piece.size();
                               }) == 0;
                       std::string tail;
                       put_field_number(tail, size);
                       digest.add(tail);
                       return whole;
                     },
                     [&whole](const std::string&, const std::string&, int) { whole = false; }});
  if (!walked || !whole) return std::nullopt;
  return digest.finish();
}
