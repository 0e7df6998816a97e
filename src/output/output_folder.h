#pragma once
// The output folder of a run, and the one way into it: every file a run puts there (pages,
// charts, copied static files, the run's own records) is begun here and written whole
// (output/output_file.h). While the folder is open, it is locked against other runs
// through the hidden file ".korvane-lock" in it, so two runs never mix their sites. The
// folder itself may be a symbolic link (the admin's choice); a link inside it is never
// written through: a link in place of a file is replaced by the file, and a link in place
// of a subfolder is reported and its files skipped. The folder records the files a run
// put into it (output/file_record.h): at the end of a run that wrote its whole site, the
// files an earlier run wrote that this one did not are removed. A file new to the folder
// is named in the journal ".korvane-journal" before it is put in place, so that the files
// of a run that could not record them (killed, or stopped by a full disk) are known to the
// next. Files may be put in place together at the end, in an order (put_in_place), so
// that a run that stops before leaves the old ones.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/file_record.h"
#include "output/file_stamp.h"
#include "output/output_file.h"

inline constexpr char kLockName[] = ".korvane-lock";
// Every hidden file the run keeps for itself in the folder is named so; none is recorded.
inline constexpr char kOwnFilePrefix[] = ".korvane-";

class OutputFolder {
 public:
  ~OutputFolder();  // closes the folder and releases the lock
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // The folder's path as given, as messages show it.
  const std::string& path() const { return path_; }

  // Begins the file name, a path relative to the folder ("index.html", "pix/1.png"). Its
  // subfolders are created when missing. A subfolder that is a symbolic link is reported
  // once ("skipped '<path>': a symbolic link in place of a folder") and its files are
  // skipped (skipped()), which leaves the site incomplete (as miss()); a name with an
  // empty, "." or ".." part, or a subfolder that is no folder, fails (failure()). With an
  // order above 0 the file, once committed, waits under its temporary name to be put in
  // place by put_in_place() (those of the lowest order first); with 0 the commit puts it
  // in place. Called by one thread at a time.
  OutputFile begin(std::string_view name, int order = 0);

  // Puts the files waiting since their commit in place, the lowest order first, and in
  // the order they were committed within an order. False after printing the failure of
  // the first that cannot be: the others not yet in place are dropped (their old files
  // stay), and the site is not whole.
  [[nodiscard]] bool put_in_place();

  // Drops the files waiting to be put in place: their old files stay.
  void drop_waiting();

  // Removes the temporary files a killed run left at the folder's top (those of a
  // subfolder go when it is first opened); done once, before the first file is written, or
  // earlier by a run that makes a temporary file of its own there (a history store built
  // anew), which must not be taken for one of them.
  void tidy();

  // The stamp of the regular file name directly in the folder; none when it is missing
  // or is anything else (a symbolic link is never followed).
  std::optional<FileStamp> stamp(std::string_view name) const;

  // The whole text of the run's own file name directly in the folder (a record such as the
  // chart cache), of at most 64 MiB; none when it is missing, cannot be read, or is no
  // regular file (a link is not followed, a pipe not waited on).
  std::optional<std::string> read_own_file(const char* name) const;

  // Removes the run's own file name directly in the folder; false when it is there and
  // cannot be removed.
  bool remove_own_file(const char* name) const;

  // Writes text() into the run's own file name directly in the folder, in place: the file
  // is made first when missing, so that the folder's stamps taken by text() hold it. A file
  // cut short by a run that dies while writing it is to be told by its text. False when it
  // cannot be written.
  bool write_own_file_in_place(const char* name, const std::function<std::string()>& text) const;

  // The stamps of the folder and of every subfolder on the way to a recorded file (after
  // finish(), those of this run), subfolders opened without following links; none when one
  // cannot be examined.
  std::optional<std::vector<FolderStamp>> folder_stamps() const;

  // Whether the folder and the subfolders stamps names have those stamps still.
  bool has_stamps(const std::vector<FolderStamp>& stamps) const;

  // Tells the folder that it is as the run that took its stamps left it (has_stamps), and
  // that this run writes only files that run recorded: no temporary file of a killed run
  // lies in it, so none is looked for, and no name needs the journal.
  void as_left();

  // Counts the file name (as for begin) as one of this run's site without writing it: a
  // file kept as it stands (a chart the chart cache keeps).
  void keep(std::string_view name);

  // A file or subfolder of the site this run could not make (the reason printed by the
  // caller): the site is not whole, so finish() removes nothing and returns false, and the
  // files an earlier run recorded under the name (the file, or every file of the subfolder;
  // all of them for "") stay as they are, recorded.
  void miss(std::string_view name);

  // Ends the run's writing. Files still waiting to be put in place are dropped. When
  // complete (the whole site was written, and no file was missed), the files of the record
  // an earlier run left, and of the journal a run that ended before its record left, that
  // this run neither wrote nor kept are removed, with the note "  removed <n> files no
  // longer in the site": only files (or links) the record names, never through a link,
  // never the folder's own hidden files. Then the record is replaced, whole, by this run's
  // files (and, after a run that was not complete, the earlier record's and journal's files
  // as well, for a later run to remove), and the journal goes. False after printing the
  // failure when the record cannot be written, and when a file was missed.
  [[nodiscard]] bool finish(bool complete);

  // When this run made the folder (open_output_folder created it, or its lock) and put
  // nothing into it, removes them again: a run that writes nothing leaves the folder as it
  // was. The folder is of no further use afterwards.
  void remove_if_unused();

  // Made by open_output_folder or lock_output_folder, which hand it the folder and the
  // lock, open.
  OutputFolder(std::string path, int fd, int lock_fd);
  friend struct OpenedFolder lock_folder(std::string path, int fd, bool create_lock);
  friend struct OpenedFolder open_output_folder(const char* path);

 private:
  struct Subfolder {
    int fd = -1;         // open, or kSkipped, or kFailed
    std::string reason;  // why it failed
  };
  // The subfolder relative (a path without a trailing '/'), opened or created once.
  const Subfolder& subfolder(const std::string& relative);

  // The stamp of the subfolder name ("" for the folder), opened without following links.
  std::optional<FolderStamp> folder_stamp_of(const std::string& name) const;
  // Removes the recorded file name, found without following links; false when it stays.
  bool remove_recorded(const std::string& name) const;
  // Writes the names of files about to be put in place into the journal, those that no
  // record or journal names yet; the failure line when that fails (the journal then stays
  // as it was, and the files must not be put in place), empty otherwise. Any thread.
  std::string write_journal(const std::vector<std::string>& names);
  void record(std::string name);

  std::string path_;
  int fd_ = -1;
  int lock_fd_ = -1;
  std::map<std::string, Subfolder, std::less<>> subfolders_;
  FileNames earlier_;         // the record the last run left
  std::mutex written_mutex_;  // files are completed on the chart pool's threads too
  FileNames written_;         // this run's files, written or kept
  bool missed_ = false;       // a file of the site could not be made
  bool tidied_ = false;       // tidy() was done
  bool as_left_ = false;      // as_left() was said

  std::mutex journal_mutex_;   // the journal is written on the chart pool's threads too
  FileNames journaled_;        // names the journal holds already
  int journal_fd_ = -1;        // the journal, once written
  bool journal_kept_ = false;  // a journal found at the start is written on (not begun anew)

  // The files waiting to be put in place (dropped before the folder is closed), and their
  // names.
  PendingFiles waiting_;
  std::vector<std::string> waiting_names_;
  bool made_ = false;       // open_output_folder created the folder
  bool lock_made_ = false;  // and its lock file
};

enum class FolderOpening {
  opened,  // the folder is created when missing, open and locked for this run
  failed,  // it could not be created, opened or locked; the message says why
  busy,    // another run holds the lock: "another korvane run is writing '<folder>'"
  absent,  // lock_output_folder: no folder of an earlier run there (nothing done)
};

struct OpenedFolder {
  FolderOpening how = FolderOpening::failed;
  std::unique_ptr<OutputFolder> folder;  // when opened
};

// Opens path as the output folder of a run: creates it (with its parents) when missing and
// takes the lock. The temporary files a run that was killed left go once the first file
// is written. On failure or when busy, the message is printed; a run that finds the folder
// busy changes nothing in it.
[[nodiscard]] OpenedFolder open_output_folder(const char* path);

// Takes the lock of the output folder at path when it is the folder of an earlier run (it
// holds the lock file ".korvane-lock"), before the logs are read, so that a second run
// ends at once: opened (locked, nothing in it changed until a file is written), busy, or
// failed as open_output_folder, with its message; absent, without a message and without
// touching anything, when there is no folder or no lock file (open_output_folder then
// makes them, once there is a site to write).
[[nodiscard]] OpenedFolder lock_output_folder(const char* path);
