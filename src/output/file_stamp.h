#pragma once
// The size and modification time of a file: what tells whether a file of the output still
// holds the bytes a run wrote into it, without reading it; and the stamp of a folder.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct FileStamp {
  int64_t size = 0;
  int64_t seconds = 0;      // modification time: seconds since the epoch
  int64_t nanoseconds = 0;  // and nanoseconds within that second

  bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file from its status; none for any other kind of file.
inline std::optional<FileStamp> stamp_of(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
                   static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// The stamp of the regular file at path; none when it is missing, cannot be examined, is
// no regular file or is a symbolic link (never followed).
inline std::optional<FileStamp> file_stamp(const char* path) {
  struct stat info;
  if (lstat(path, &info) != 0) return std::nullopt;
  return stamp_of(info);
}

// The stamp of the regular file name in the folder open as folder_fd, as file_stamp.
inline std::optional<FileStamp> file_stamp_at(int folder_fd, const char* name) {
  struct stat info;
  if (fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return stamp_of(info);
}

// The stamp of the open regular file fd; none as for file_stamp.
inline std::optional<FileStamp> descriptor_stamp(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return std::nullopt;
  return stamp_of(info);
}

// What tells whether a folder's entries are as a run left them: a file made, removed or
// renamed in it changes its change time (which no program can set back), and a folder put
// in its place has another identity. A file written over in place changes none of these.
struct FolderStamp {
  std::string name;  // relative to the output folder; "" for the folder itself
  int64_t device = 0;
  int64_t inode = 0;
  int64_t seconds = 0;      // change time: seconds since the epoch
  int64_t nanoseconds = 0;  // and nanoseconds within that second
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;

  bool operator==(const FolderStamp&) const = default;
};

// The stamp of the folder open as fd, named name; none when it cannot be examined.
inline std::optional<FolderStamp> folder_stamp(int fd, std::string name) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderStamp{std::move(name),
                     static_cast<int64_t>(info.st_dev),
                     static_cast<int64_t>(info.st_ino),
                     static_cast<int64_t>(info.st_ctim.tv_sec),
                     static_cast<int64_t>(info.st_ctim.tv_nsec),
                     static_cast<int64_t>(info.st_mtim.tv_sec),
                     static_cast<int64_t>(info.st_mtim.tv_nsec)};
}
