/*
 * Maps each name to its place, then a worker thread reads the stamps in order and publishes each
 * with a release store. stamp() uses a published value or reads the folder itself. The destructor
 * asks the worker to stop and joins it.
 */
#include "output/stamps_ahead.h"

#include <system_error>
#include <utility>

StampsAhead::StampsAhead(const OutputFolder& folder, std::vector<std::string> names)
    : folder_(folder), names_(std::move(names)), entries_(new Entry[names_.size()]) {
  places_.reserve(names_.size());
  for (size_t i = 0; i < names_.size(); ++i)
    places_.insert_or_assign(names_[i], i);
  // With no names no thread starts, and the destructor finds nothing to join.
  if (names_.empty()) return;
  try {
    thread_ = std::thread([this] {
      for (size_t i = 0; i < names_.size() && !stop_.load(std::memory_order_relaxed); ++i) {
        entries_[i].stamp = folder_.stamp(names_[i]);
        entries_[i].read.store(true, std::memory_order_release);
      }
    });
  } catch (const std::system_error&) {
    // Each stamp is read when asked for.
  }
}

StampsAhead::~StampsAhead() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::optional<FileStamp> StampsAhead::stamp(size_t i) const {
  const Entry& entry = entries_[i];
  // The acquire pairs with the worker's release store, so a true flag means the stamp beside it is
  // fully written.
  if (entry.read.load(std::memory_order_acquire)) return entry.stamp;
  return folder_.stamp(names_[i]);
}

std::optional<size_t> StampsAhead::find(std::string_view name) const {
  const auto found = places_.find(name);
  if (found == places_.end()) return std::nullopt;
  return found->second;
}
