#pragma once
// The stamps of many files of an output folder, read on a thread of their own ahead of a
// run that asks for them one by one: looking up some 20 000 names in a large folder is
// much of what a run that renders few pages costs, and the other core is idle meanwhile. A
// stamp read ahead is the one the file had as the run began; a file the run writes itself
// before asking for its stamp must not be asked for here.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "output/file_stamp.h"
#include "output/output_folder.h"

class StampsAhead {
 public:
  // Starts reading the stamps of the files names (relative to folder, which must outlive
  // this), in their order; without a thread each is read when asked for.
  StampsAhead(const OutputFolder& folder, std::vector<std::string> names);
  // Stops the thread.
  ~StampsAhead();
  StampsAhead(const StampsAhead&) = delete;
  StampsAhead& operator=(const StampsAhead&) = delete;

  size_t size() const { return names_.size(); }
  const std::string& name(size_t i) const { return names_[i]; }
  // The place of name among the names (the last, when it is there twice); none when it is
  // not among them.
  std::optional<size_t> find(std::string_view name) const;

  // The stamp of file i (OutputFolder::stamp): as read ahead, or read now when the thread
  // has not come to it. Any thread.
  std::optional<FileStamp> stamp(size_t i) const;

 private:
  struct Entry {
    std::optional<FileStamp> stamp;  // set before read
    std::atomic<bool> read{false};
  };

  const OutputFolder& folder_;
  std::vector<std::string> names_;
  std::unordered_map<std::string_view, size_t> places_;  // of names_
  std::unique_ptr<Entry[]> entries_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
