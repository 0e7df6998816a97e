#pragma once
// One file of the output being written. Its bytes go to a temporary file in the file's own
// folder, which is renamed over the old file only once every byte is in it: a reader of
// the folder (a web server during a run) sees the old file or the new one, whole, never a
// mix. When a write, the flush or the close fails, or the run ends before the file is
// complete (fatal_error; a killed run leaves the temporary file, which the next run over
// the folder removes), the temporary file goes and the old file stays as it was. A
// symbolic link in place of the file is replaced by the new file; its target is never
// written.
//
// Files are begun through an OutputFolder (output/output_folder.h), or on their own by
// path (begin_output_file) where there is no run's folder, as for a single chart.

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/file_stamp.h"

class OutputFile {
 public:
  // A file that holds nothing (false).
  OutputFile();
  // A file neither committed nor discarded is discarded.
  ~OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;

  // Whether the temporary file is open and takes the bytes.
  explicit operator bool() const;

  // Where the bytes go; owned by this object, valid until commit() or discard(). Any
  // stdio call may write to it; the first failure of the system is kept for commit().
  std::FILE* stream() const;

  // The path of the file as messages show it.
  const std::string& path() const;

  // Completes the file: writes out what is buffered, checks that every write, the flush
  // and the close succeeded, and renames the temporary file over the old one. True when
  // the file now holds the new bytes; written, when given, then receives the stamp of the
  // file as it stands. False, with the old file in place and the temporary one removed,
  // when anything failed: failure() tells why. May run on any thread, once. A file begun
  // with a PendingFiles (FileHooks) is complete under its temporary name when this returns
  // true, and goes to them: it is renamed by PendingFiles::place(), and this object holds
  // nothing any more.
  [[nodiscard]] bool commit(std::optional<FileStamp>* written = nullptr);

  // Drops the new bytes: the temporary file goes, the old file stays. When a write had
  // failed before, failure() then tells why.
  void discard();

  // After a failure to begin, to write (once discarded) or to commit: "failed to write
  // '<path>': <reason>\n", the reason from the system. Empty otherwise, and for a skipped
  // file.
  const char* failure() const;

  // The system's reason alone ("No such file or directory"), after a failure; empty
  // otherwise.
  const char* reason() const;

  // Whether the file was not begun on purpose, with a warning printed already (its
  // folder is a symbolic link, never written through). Not a failure of the run.
  bool skipped() const;

  struct State;

 private:
  explicit OutputFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  friend OutputFile begin_file_in(int folder_fd, std::string_view name, std::string path,
                                  struct FileHooks hooks);
  friend OutputFile failed_file(std::string path, const char* reason);
  friend OutputFile skipped_file(std::string path);
  friend OutputFile begin_output_file(const char* path);
};

// Begins the file at path, in a folder that must exist (its last part a folder or a link
// to one). An empty file with its failure() when the temporary file cannot be made, or
// when path names a folder or any other file that is neither a regular file nor a link
// (a device, a pipe), which is never replaced.
OutputFile begin_output_file(const char* path);

// Files complete under their temporary names whose renaming over the old files waits, so
// that a set of files (the pages of a site) is put in place together once every one of
// them is written, in an order: a run that stops before leaves the old files. The
// temporary files are removed, like those of any file not complete, when the run ends
// early.
class PendingFiles {
 public:
  PendingFiles();
  ~PendingFiles();  // drops the files still pending
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  // Renames every pending file over its old file, those of the lowest order first, and
  // within an order in the order they were completed. False at the first that fails: the
  // files not renamed yet are dropped (their old files stay), and failure() tells why.
  [[nodiscard]] bool place();

  // Drops every pending file: its temporary file goes, its old file stays.
  void drop();

  // After place() failed: "failed to write '<path>': <reason>\n".
  const std::string& failure() const { return failure_; }

  // For commit(): takes the complete file of the given order. Any thread.
  void add(int order, std::unique_ptr<OutputFile::State> file);

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, std::unique_ptr<OutputFile::State>>> files_;
  std::string failure_;
};

// What the output folder asks of a file it begins.
struct FileHooks {
  // Called once the file holds its new bytes (on the thread that commits or places it).
  std::function<void()> committed;
  // Called just before the temporary file is renamed over the old one (the file's name
  // appears): a failure line ("failed to write '<path>': <reason>\n") it returns stops the
  // rename, and the file fails with that line.
  std::function<std::string()> before_rename;
  // When given, commit() hands the complete file to these pending files, to be renamed by
  // their place() in order (a number; the lowest first).
  PendingFiles* pending = nullptr;
  int order = 0;
};

// For the output folder: begins the file name (no '/') in the folder open as folder_fd,
// which must stay open while the file lives; path is the file's path for messages.
OutputFile begin_file_in(int folder_fd, std::string_view name, std::string path,
                         FileHooks hooks = {});

// For the output folder: a file that could not be begun, failing with reason.
OutputFile failed_file(std::string path, const char* reason);

// For the output folder: a file not begun on purpose (skipped()).
OutputFile skipped_file(std::string path);

// Whether name is that of a temporary file this writer makes; such a file left in a
// folder belongs to a run that ended before it could remove it.
bool is_temporary_name(std::string_view name);
